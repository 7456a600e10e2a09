#!/usr/bin/python3
"""Local FTP server for the tests: serves ROOT to one user on 127.0.0.1.

Usage: ftp_server.py ROOT USER PASSWORD [--endless-listing NAME_LENGTH | --refuse-append]
Prints the listening port on the first line of stdout, then serves until
killed or until its standard input closes. With --endless-listing, every LIST
sends file lines without end, each name NAME_LENGTH characters long, as a
hostile server would. With --refuse-append, APPE is refused and every other
command served.
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler
from pyftpdlib.servers import FTPServer


def endless_listing(name_length):
    number = 0
    while True:
        name = ("f%d-" % number).ljust(name_length, "x")
        yield ("-rw-r--r--    1 root     root         1234 Dec 21 13:07 %s\r\n"
               % name).encode()
        number += 1


class ByteNamesHandler(FTPHandler):
    """Names that are not UTF-8 go through byte for byte, in commands,
    listings and replies (a reply to CWD or PWD holds the folder)."""
    unicode_errors = "surrogateescape"

    def push(self, s):
        super(FTPHandler, self).push(s.encode("utf8", self.unicode_errors))


class EndlessListingHandler(ByteNamesHandler):
    name_length = 8

    def ftp_LIST(self, path):
        producer = BufferedIteratorProducer(endless_listing(self.name_length))
        self.push_dtp_data(producer, isproducer=True, cmd="LIST")
        return path


def exit_with_parent():
    """Standard input closes when the test process ends, even by a crash."""
    sys.stdin.read()
    os._exit(0)


def main():
    logging.basicConfig(level=logging.WARNING)
    root, user, password = sys.argv[1:4]
    options = sys.argv[4:]
    authorizer = DummyAuthorizer()
    perm = "elrdfmwMT" if options[:1] == ["--refuse-append"] else "elradfmwMT"
    authorizer.add_user(user, password, root, perm=perm)
    handler = ByteNamesHandler
    if options[:1] == ["--endless-listing"]:
        handler = EndlessListingHandler
        handler.name_length = int(options[1])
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
