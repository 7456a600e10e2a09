#!/usr/bin/python3
"""Local FTP server for the tests: serves ROOT to one user on 127.0.0.1.

Usage: ftp_server.py ROOT USER PASSWORD
Prints the listening port on the first line of stdout, then serves until
killed or until its standard input closes.
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def exit_with_parent():
    """Standard input closes when the test process ends, even by a crash."""
    sys.stdin.read()
    os._exit(0)


def main():
    logging.basicConfig(level=logging.WARNING)
    root, user, password = sys.argv[1:4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    # Names that are not UTF-8 go through byte for byte.
    handler.unicode_errors = "surrogateescape"
    handler.authorizer = authorizer
    handler.banner = "Test server ready"
    handler.auth_failed_timeout = 0.05
    handler.timeout = 600
    server = FTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=exit_with_parent, daemon=True).start()
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
