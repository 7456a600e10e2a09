#!/usr/bin/env python3
"""A small telnet server for the terminal tests.

It listens on 127.0.0.1 (port given or chosen), prints the port on stdout,
negotiates a few options, asks for a login and a password and then runs a
tiny line shell, or /bin/sh on a pseudo terminal with --sh. Everything it
receives is written to the log file: "ttype <name>", "naws <cols>x<rows>",
"location <text>", "line <text>" per input line.
"""

import argparse
import atexit
import os
import pty
import select
import shutil
import signal
import socket
import sys
import tempfile
import threading
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, TTYPE, NAWS, LOCATION, NEW_ENVIRON = 1, 3, 24, 31, 23, 39


class Connection:
    def __init__(self, sock, args, log):
        self.sock = sock
        self.args = args
        self.log = log
        self.pending = bytearray()
        self.state = "data"
        self.sub = bytearray()
        self.last_cr = False
        self.lines = []
        self.partial = bytearray()
        self.raw = bytearray()

    def write_log(self, text):
        with self.log_lock:
            with open(self.args.log, "a", encoding="utf-8") as f:
                f.write(text + "\n")

    def send(self, data):
        self.sock.sendall(data)

    def feed(self, data):
        """Strips telnet commands; returns the plain data bytes."""
        out = bytearray()
        for b in data:
            if self.state == "data":
                if b == IAC:
                    self.state = "iac"
                else:
                    out.append(b)
            elif self.state == "iac":
                if b == IAC:
                    out.append(b)
                    self.state = "data"
                elif b in (DO, DONT, WILL, WONT):
                    self.state = "opt"
                elif b == SB:
                    self.sub = bytearray()
                    self.state = "sub"
                else:
                    self.state = "data"
            elif self.state == "opt":
                self.state = "data"
            elif self.state == "sub":
                if b == IAC:
                    self.state = "subiac"
                else:
                    self.sub.append(b)
            elif self.state == "subiac":
                if b == SE:
                    self.subnegotiation(bytes(self.sub))
                    self.state = "data"
                else:
                    self.sub.append(b)
                    self.state = "sub"
        return bytes(out)

    def subnegotiation(self, sub):
        if sub[:2] == bytes([TTYPE, 0]):
            self.write_log("ttype " + sub[2:].decode("latin-1"))
        elif sub[:1] == bytes([NAWS]) and len(sub) == 5:
            self.write_log("naws %dx%d" % (sub[1] * 256 + sub[2], sub[3] * 256 + sub[4]))
        elif sub[:1] == bytes([LOCATION]):
            self.write_log("location " + sub[1:].decode("latin-1"))

    def receive(self):
        data = self.sock.recv(4096)
        if not data:
            raise EOFError
        return self.feed(data)

    def read_line(self):
        while True:
            while self.pending:
                b = self.pending.pop(0)
                if b == 0 and self.last_cr:
                    self.last_cr = False
                    continue
                if b == 10 and self.last_cr:
                    self.last_cr = False
                    continue
                self.last_cr = b == 13
                if b in (10, 13):
                    line = self.partial.decode("utf-8", "replace")
                    self.partial = bytearray()
                    self.write_log("line " + line)
                    return line
                self.partial.append(b)
            self.pending += self.receive()

    def negotiate(self):
        self.send(bytes([IAC, DO, TTYPE, IAC, DO, NAWS, IAC, DO, NEW_ENVIRON, IAC, DO, LOCATION,
                         IAC, WILL, ECHO, IAC, WILL, SGA]))
        self.send(bytes([IAC, SB, TTYPE, 1, IAC, SE]))

    def login(self):
        prompt = self.args.prompt.encode()
        if self.args.big_chunk:
            chunk = bytearray(b"x" * 2000)
            for i in range(0, 2000, 100):
                chunk[i + 98:i + 100] = b"\r\n"
            chunk[600:600 + len(prompt)] = prompt
            self.send(bytes(chunk))
            return self.read_line() and False
        attempts = 0
        while True:
            if not self.args.password_only:
                if self.args.prompt_delay:
                    time.sleep(self.args.prompt_delay)
                self.send(prompt)
                user = self.read_line()
            else:
                user = self.args.user
            self.send(b"Password: ")
            password = self.read_line()
            attempts += 1
            if user == self.args.user and password == self.args.password and attempts > self.args.reject:
                self.send(b"\r\n")
                return True
            self.send(b"\r\nLogin incorrect\r\n")
            if attempts >= 3:
                return False

    def tiny_shell(self):
        while True:
            self.send(b"root@dreambox:~# ")
            line = self.read_line()
            self.send(b"\r\n")
            if line == "exit":
                return
            if line == "passwd":
                self.send(b"Changing password for root\r\nNew password: ")
                continue
            self.send(("you typed: %s\r\n" % line).encode())

    def real_shell(self):
        folder = tempfile.mkdtemp(dir=self.args.work)
        for name in ("hello.txt", "notes.txt"):
            with open(os.path.join(folder, name), "w") as f:
                f.write("sample\n")
        os.mkdir(os.path.join(folder, "movie"))
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(folder)
            env = {"PATH": "/usr/bin:/bin", "TERM": "vt100", "HOME": folder,
                   "PS1": "root@dreambox:\\w# ", "LANG": "C.UTF-8"}
            os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"], env)
        try:
            while True:
                readable, _, _ = select.select([self.sock, fd], [], [])
                if self.sock in readable:
                    data = self.receive()
                    os.write(fd, data.replace(b"\r\x00", b"\r").replace(b"\r\n", b"\r"))
                if fd in readable:
                    try:
                        data = os.read(fd, 4096)
                    except OSError:
                        return
                    if not data:
                        return
                    self.send(data.replace(bytes([IAC]), bytes([IAC, IAC])))
        finally:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            shutil.rmtree(folder, ignore_errors=True)

    def run(self):
        try:
            self.negotiate()
            if self.args.greeting:
                self.send(self.args.greeting.encode().replace(b"\\n", b"\r\n"))
            if not self.login():
                return
            if self.args.sh:
                self.real_shell()
            else:
                self.tiny_shell()
        except (EOFError, ConnectionError, OSError):
            pass
        finally:
            self.sock.close()


def stop(*_):
    # Once only: a second request must not cut the clean-up short.
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    sys.exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log", required=True)
    parser.add_argument("--prompt", default="dreambox login: ")
    parser.add_argument("--user", default="root")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--password-only", action="store_true")
    parser.add_argument("--reject", type=int, default=0, help="reject this many correct logins")
    parser.add_argument("--prompt-delay", type=float, default=0)
    parser.add_argument("--big-chunk", action="store_true")
    parser.add_argument("--greeting", default="")
    parser.add_argument("--sh", action="store_true")
    args = parser.parse_args()

    # Shell folders live in one temporary folder that goes when we do: on
    # SIGTERM, and when our stdin ends (the test holds it open; it ends
    # with the test, even by a crash).
    if args.sh:
        args.work = tempfile.mkdtemp(prefix="tavrel-telnet-")
        atexit.register(shutil.rmtree, args.work, True)
    signal.signal(signal.SIGTERM, stop)
    threading.Thread(target=lambda: (sys.stdin.read(), os.kill(os.getpid(), signal.SIGTERM)),
                     daemon=True).start()
    Connection.log_lock = threading.Lock()
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(4)
    print(server.getsockname()[1], flush=True)
    while True:
        sock, _ = server.accept()
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=Connection(sock, args, None).run, daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
