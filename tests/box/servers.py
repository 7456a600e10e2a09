#!/usr/bin/python3
"""The simulated box's services: FTP (21), telnet (23) and HTTP (80).

Run inside the box's network namespace by tests/box/box:
    servers.py ftp|telnet|http <statedir>
Each service serves <statedir>/root as the box's file system, logs what it
was asked into <statedir>/<service>.log and touches <statedir>/<service>.ready
once it listens.
"""

import http.server
import json
import logging
import os
import pathlib
import posixpath
import shlex
import socket
import socketserver
import sys
import threading
import time

LOGIN = "root"
PASSWORD = "quilnest"
RELOAD_PATHS = (
    "/cgi-bin/reloadSettings",
    "/cgi-bin/reloadUserBouquets",
    "/cgi-bin/reloadRecordings",
)


class Box:
    def __init__(self, statedir):
        self.statedir = pathlib.Path(statedir)
        self.root = self.statedir / "root"
        self.lock = threading.Lock()

    def log(self, service, line):
        with self.lock, open(self.statedir / f"{service}.log", "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def ready(self, service):
        (self.statedir / f"{service}.ready").touch()


# --- FTP --------------------------------------------------------------------

# Faults a test can switch on while the box runs, by writing this file into the
# state folder (tests/box/box fault). Read at every command, so a change takes
# effect with the next one. Keys:
#   refuse          {"CMD": "550 text"}: these commands get this reply instead
#   readonly        ["/box/path", ...]: commands that write under these folders
#                   (STOR, APPE, DELE, RNFR, RNTO, MKD, RMD, SITE) get 550
#   retr_cut_after  N: a RETR sends at most N bytes, closes the data connection
#                   and replies 226, as if the file had ended there
#   stor_cut_after  N: a STOR or APPE takes N bytes, then the server cuts the
#                   data connection and replies 426
#   retr_fail_after N: a RETR sends N bytes or a little more, then the server
#                   cuts the data connection and replies 426
#   stor_drop_after N: a STOR or APPE takes N bytes or a little more, then the
#                   server drops the session: data and control connection
#                   close without a reply, and what arrived stays stored
FAULTS_FILE = "ftp-faults.json"
WRITE_COMMANDS = ("STOR", "APPE", "DELE", "RNFR", "RNTO", "MKD", "RMD", "SITE")


def ftp_faults(box):
    try:
        return json.loads((box.statedir / FAULTS_FILE).read_text())
    except (OSError, ValueError):
        return {}


def serve_ftp(box):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import DTPHandler, FTPHandler
    from pyftpdlib.servers import FTPServer

    class CutProducer:
        """Hands on a file's data up to a limit, then reports its end."""

        def __init__(self, inner, limit):
            self.inner = inner
            self.file = inner.file
            self.left = limit

        def more(self):
            if self.left <= 0:
                return b""
            data = self.inner.more()[:self.left]
            self.left -= len(data)
            return data

    class CuttingDTPHandler(DTPHandler):
        def handle_read(self):
            super().handle_read()
            faults = ftp_faults(box)
            limit = faults.get("stor_cut_after")
            if limit is not None and self.receive and not self._closed \
                    and self.tot_bytes_received >= int(limit):
                self._resp = ("426 Connection closed; transfer aborted.", logging.info)
                self.close()
            drop = faults.get("stor_drop_after")
            if drop is not None and self.receive and not self._closed \
                    and self.tot_bytes_received >= int(drop):
                session = self.cmd_channel
                self.close()
                session.log("session dropped")
                session.close()

        # The base class binds its read event to its own reader.
        handle_read_event = handle_read

        def send(self, data):
            sent = super().send(data)
            if not hasattr(self, "fail_after"):
                self.fail_after = ftp_faults(box).get("retr_fail_after")
            limit = self.fail_after
            if limit is not None and not self.receive and not self._closed \
                    and self.tot_bytes_sent >= int(limit):
                self._resp = ("426 Connection closed; transfer aborted.", logging.info)
                self.close()
            return sent

    logging.basicConfig(filename=str(box.statedir / "ftp.log"), level=logging.INFO,
                        format="%(message)s", errors="surrogateescape")
    authorizer = DummyAuthorizer()
    authorizer.add_user(LOGIN, PASSWORD, str(box.root), perm="elradfmwMT")

    class Handler(FTPHandler):
        banner = "dreambox FTP server ready."
        # The box listens on one address; data connections go back to the PC.
        permit_foreign_addresses = False
        # Names that are not UTF-8 (older images write Latin-1) go through
        # byte for byte, in commands, listings and replies.
        unicode_errors = "surrogateescape"

        def push(self, s):
            super(FTPHandler, self).push(s.encode("utf8", self.unicode_errors))

        # The log shows when a session was ended by the client, written before
        # the reply, so that the log has it once the client has its answer.
        def ftp_QUIT(self, line):
            self.log("QUIT")
            super().ftp_QUIT(line)

        def pre_process_command(self, line, cmd, arg):
            # Every command as it arrived, so that a test can tell what was
            # sent to the box at all; the password is not written.
            self.log("command: " + ("PASS ***" if cmd == "PASS" else line))
            faults = ftp_faults(box)
            reply = faults.get("refuse", {}).get(cmd)
            if reply:
                self.respond(reply)
                return
            if cmd in WRITE_COMMANDS and self.under_readonly(arg, faults.get("readonly", [])):
                self.respond("550 Permission denied.")
                return
            super().pre_process_command(line, cmd, arg)

        def under_readonly(self, arg, folders):
            if not folders:
                return False
            target = arg or ""
            if self.fs is not None and target:
                words = target.split(None, 2)
                # SITE CHMOD mode path: the path is the last word group.
                if words and words[0].upper() == "CHMOD" and len(words) == 3:
                    target = words[2]
                target = self.fs.ftpnorm(target)
            return any(target == f or target.startswith(f.rstrip("/") + "/") for f in folders)

        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            faults = ftp_faults(box)
            limit = faults.get("retr_cut_after")
            fail_after = faults.get("retr_fail_after")
            # The cuts need the producer: no sendfile for this transfer.
            self.use_sendfile = limit is None and fail_after is None \
                and type(self).use_sendfile
            if cmd == "RETR" and isproducer and limit is not None:
                data = CutProducer(data, int(limit))
            super().push_dtp_data(data, isproducer, file, cmd)

    Handler.dtp_handler = CuttingDTPHandler
    Handler.authorizer = authorizer
    server = FTPServer(("0.0.0.0", 21), Handler)
    box.ready("ftp")
    server.serve_forever()


# --- telnet -------------------------------------------------------------------

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, TTYPE = 1, 3, 24


class ConfinedShell:
    """A few shell commands on the box's folder; nothing reaches the host.

    Every line is logged; commands it does not know (mount, umount, mkfs...)
    are logged and answered with nothing, as a successful command would be.
    """

    def __init__(self, root):
        self.root = root.resolve()
        self.cwd = "/"

    def host_path(self, path):
        virtual = posixpath.normpath(posixpath.join(self.cwd, path or "."))
        if not virtual.startswith("/"):
            virtual = "/" + virtual
        resolved = (self.root / virtual.lstrip("/")).resolve()
        if resolved != self.root and self.root not in resolved.parents:
            return virtual, None
        return virtual, resolved

    def prompt(self):
        return f"root@dreambox:{self.cwd}# "

    def run(self, line):
        try:
            words = shlex.split(line)
        except ValueError:
            return "sh: syntax error\r\n"
        if not words:
            return ""
        command, args = words[0], words[1:]
        handler = getattr(self, "cmd_" + command, None)
        return handler(args) if handler else ""

    def cmd_pwd(self, args):
        return self.cwd + "\r\n"

    def cmd_echo(self, args):
        return " ".join(args) + "\r\n"

    def cmd_cd(self, args):
        virtual, path = self.host_path(args[0] if args else "/")
        if path is None or not path.is_dir():
            return f"sh: cd: can't cd to {args[0] if args else '/'}\r\n"
        self.cwd = virtual
        return ""

    def cmd_ls(self, args):
        _, path = self.host_path(args[0] if args else ".")
        if path is None or not path.exists():
            return "ls: no such file or directory\r\n"
        if path.is_file():
            return path.name + "\r\n"
        return "".join(name + "\r\n" for name in sorted(os.listdir(path)))

    def cmd_cat(self, args):
        out = []
        for arg in args:
            _, path = self.host_path(arg)
            if path is None or not path.is_file():
                out.append(f"cat: {arg}: No such file or directory\r\n")
            else:
                out.append(path.read_text(errors="replace").replace("\n", "\r\n"))
        return "".join(out)

    def cmd_mkdir(self, args):
        for arg in args:
            if arg.startswith("-"):
                continue
            _, path = self.host_path(arg)
            if path is not None:
                path.mkdir(parents=True, exist_ok=True)
        return ""

    def cmd_touch(self, args):
        for arg in args:
            _, path = self.host_path(arg)
            if path is not None and path.parent.is_dir():
                path.touch()
        return ""

    def cmd_rm(self, args):
        for arg in args:
            if arg.startswith("-"):
                continue
            _, path = self.host_path(arg)
            if path is not None and path.is_file():
                path.unlink()
        return ""


class TelnetConnection:
    def __init__(self, box, conn):
        self.box = box
        self.conn = conn
        self.pending = bytearray()
        self.line = bytearray()
        self.last_was_cr = False
        self.echo = True
        self.lines = []
        self.queue = []

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        self.conn.sendall(data.replace(bytes([IAC]), bytes([IAC, IAC])))

    def negotiate(self):
        self.conn.sendall(bytes([IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, TTYPE]))

    def handle_command(self, data, i):
        """Handles the telnet command at data[i] (an IAC); returns the next index."""
        if i + 1 >= len(data):
            return None
        verb = data[i + 1]
        if verb == IAC:
            self.take_byte(IAC)
            return i + 2
        if verb in (DO, DONT, WILL, WONT):
            if i + 2 >= len(data):
                return None
            self.answer_option(verb, data[i + 2])
            return i + 3
        if verb == SB:
            end = data.find(bytes([IAC, SE]), i + 2)
            if end < 0:
                return None
            self.subnegotiation(bytes(data[i + 2:end]))
            return end + 2
        return i + 2

    def answer_option(self, verb, option):
        if verb == DO and option not in (ECHO, SGA):
            self.conn.sendall(bytes([IAC, WONT, option]))
        elif verb == WILL and option == TTYPE:
            self.conn.sendall(bytes([IAC, SB, TTYPE, 1, IAC, SE]))
        elif verb == WILL and option != SGA:
            self.conn.sendall(bytes([IAC, DONT, option]))

    def subnegotiation(self, body):
        if len(body) >= 2 and body[0] == TTYPE and body[1] == 0:
            self.box.log("telnet", "ttype: " + body[2:].decode("ascii", "replace"))

    def take_byte(self, byte):
        if byte == 0 and self.last_was_cr:
            self.last_was_cr = False
            return
        if byte == 10 and self.last_was_cr:
            self.last_was_cr = False
            return
        if byte in (13, 10):
            self.last_was_cr = byte == 13
            self.lines.append(self.line.decode("utf-8", "replace"))
            self.line = bytearray()
            if self.echo:
                self.send("\r\n")
            return
        self.last_was_cr = False
        if byte in (8, 127):
            if self.line:
                self.line.pop()
                if self.echo:
                    self.send("\b \b")
            return
        self.line.append(byte)
        if self.echo:
            self.send(bytes([byte]))

    def read_lines(self):
        data = self.conn.recv(4096)
        if not data:
            raise ConnectionError("closed")
        self.pending += data
        self.lines = []
        i = 0
        while i < len(self.pending):
            if self.pending[i] == IAC:
                nxt = self.handle_command(self.pending, i)
                if nxt is None:
                    break
                i = nxt
            else:
                self.take_byte(self.pending[i])
                i += 1
        del self.pending[:i]
        return self.lines

    def next_line(self):
        while not self.queue:
            self.queue = self.read_lines()
        return self.queue.pop(0)

    def login(self):
        while True:
            self.send("dreambox login: ")
            name = self.next_line()
            self.box.log("telnet", "login: " + name)
            self.send("Password: ")
            self.echo = False
            password = self.next_line()
            self.echo = True
            self.send("\r\n")
            if name == LOGIN and password == PASSWORD:
                self.box.log("telnet", "password: accepted")
                return
            self.box.log("telnet", "password: refused")
            self.send("Login incorrect\r\n")

    def serve(self):
        try:
            self.negotiate()
            self.send("\r\nDreambox\r\n\r\n")
            self.login()
            shell = ConfinedShell(self.box.root)
            self.send(shell.prompt())
            while True:
                line = self.next_line()
                self.box.log("telnet", "cmd: " + line)
                if line.strip() == "exit":
                    break
                self.send(shell.run(line))
                self.send(shell.prompt())
        except (ConnectionError, OSError):
            pass
        finally:
            self.conn.close()
            self.box.log("telnet", "disconnect")


def serve_telnet(box):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("0.0.0.0", 23))
    listener.listen(8)
    box.ready("telnet")
    while True:
        conn, peer = listener.accept()
        box.log("telnet", f"connect: {peer[0]}")
        threading.Thread(target=TelnetConnection(box, conn).serve, daemon=True).start()


# --- HTTP ---------------------------------------------------------------------

# The web interface's mode, switched while the box runs (tests/box/box http):
# {"status": CODE} answers every reload request with CODE, {"silent": true}
# reads requests and never answers. Read at every request.
HTTP_MODE_FILE = "http-mode.json"


def http_mode(box):
    try:
        return json.loads((box.statedir / HTTP_MODE_FILE).read_text())
    except (OSError, ValueError):
        return {}


def serve_http(box):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            box.log("http", self.path)
            mode = http_mode(box)
            if mode.get("silent"):
                time.sleep(600)
                return
            if self.path in RELOAD_PATHS and "status" in mode:
                self.reply(int(mode["status"]), "text/plain", "refused\n")
            elif self.path in RELOAD_PATHS:
                self.reply(200, "text/plain", "ok\n")
            elif self.path == "/":
                self.reply(200, "text/html",
                           "<html><body><h1>Dreambox</h1><p>Web interface</p></body></html>\n")
            else:
                self.reply(404, "text/plain", "not found\n")

        def reply(self, code, kind, body):
            data = body.encode("utf-8")
            self.send_response(code)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def log_message(self, *args):
            pass

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("0.0.0.0", 80), Handler)
    box.ready("http")
    server.serve_forever()


def main():
    service, statedir = sys.argv[1], sys.argv[2]
    box = Box(statedir)
    {"ftp": serve_ftp, "telnet": serve_telnet, "http": serve_http}[service](box)


if __name__ == "__main__":
    main()
