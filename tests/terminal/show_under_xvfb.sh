#!/usr/bin/env bash
# Takes a picture of the terminal on a shell session of the test server:
#   tests/terminal/show_under_xvfb.sh <build folder> <picture.png> [page]
# With "page" the main window's telnet page is shown, logged in by the
# automatic login; without it the terminal alone.
# Runs itself again inside xvfb-run; everything stays on 127.0.0.1.
set -euo pipefail
build=$(cd "$1" && pwd)
picture=$(realpath -m "$2")
mode=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$picture" "$mode"
fi
work=$(mktemp -d)
# The server ends when its stdin does.
exec 3< <(sleep 60)
holder=$!
python3 "$here/../support/telnet_server.py" --sh --log "$work/server.log" --password demo <&3 >"$work/port" &
server=$!
while [ ! -s "$work/port" ]; do sleep 0.1; done
if [ "$mode" = page ]; then
    XDG_CONFIG_HOME=$work/config "$build/tests/control/tavrel_telnet_page_show" "$(cat "$work/port")" demo &
    show=$!
    sleep 14
else
    "$build/tests/terminal/tavrel_terminal_show" "$(cat "$work/port")" demo &
    show=$!
    sleep 8
fi
import -window root "$picture"
kill "$show" "$server" "$holder"
wait "$show" "$server" 2>/dev/null || true
rm -rf "$work"
