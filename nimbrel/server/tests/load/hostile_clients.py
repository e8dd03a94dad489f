#!/usr/bin/env python3
"""Hostile clients against a share server on 127.0.0.1, for the load tests.

Each scenario opens its connections from 127.0.0.1, asks one or more probe
requests while they are held (from 127.0.0.2 unless said otherwise) and
prints what it saw as "name=value" lines. Every socket is closed when the
scenario ends; the test runs this script under a time limit of its own.
"""

import argparse
import socket
import time

SMALL_FILE = "/docs/a.txt"  # 1000 bytes
PROBE_TIMEOUT = 5.0


def connect(port, source="127.0.0.1", receive_buffer=None):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if receive_buffer:
        # A small window: the server's sends stall after a few kilobytes.
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    sock.bind((source, 0))
    sock.settimeout(10)
    sock.connect(("127.0.0.1", port))
    return sock


def request(target, extra=""):
    return ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n" % (target, extra)).encode()


def probe(port, source, target=SMALL_FILE, extra=""):
    """One request on a new connection, read to its end within PROBE_TIMEOUT:
    the status line ("" when the server closed without one), the bytes and
    the seconds taken, or the error."""
    start = time.monotonic()
    data = b""
    error = ""
    sock = None
    try:
        sock = connect(port, source)
        sock.sendall(request(target, extra))
        while True:
            left = PROBE_TIMEOUT - (time.monotonic() - start)
            if left <= 0:
                error = "timed out"
                break
            sock.settimeout(left)
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    except OSError as failure:
        error = type(failure).__name__
    finally:
        if sock is not None:
            sock.close()
    status = data.split(b"\r\n", 1)[0].decode("latin-1") if data else ""
    return {"status": status, "bytes": len(data), "seconds": round(time.monotonic() - start, 3), "error": error}


def report(name, values):
    for key, value in values.items():
        print("%s_%s=%s" % (name, key, value))


def closed_by_server(sock):
    """Reads what is there without waiting: True once the server's end of the
    stream (or a reset) arrived."""
    try:
        while True:
            chunk = sock.recv(1 << 20)
            if not chunk:
                return True
    except BlockingIOError:
        return False
    except OSError:
        return True


def stalled(port, count, body_timeout):
    """Downloads of a large file whose clients never read."""
    socks = []
    try:
        for _ in range(count):
            sock = connect(port, receive_buffer=4096)
            sock.sendall(request("/docs/big.bin"))
            socks.append(sock)
        time.sleep(1.0)
        report("probe", probe(port, "127.0.0.2"))
        # No byte is read before the body timeout has passed for all of them.
        time.sleep(body_timeout + 3.0)
        for sock in socks:
            sock.setblocking(False)
        still_open = set(socks)
        deadline = time.monotonic() + 20.0
        while still_open and time.monotonic() < deadline:
            still_open = {sock for sock in still_open if not closed_by_server(sock)}
            time.sleep(0.05)
        print("stalled=%d" % len(socks))
        print("still_open=%d" % len(still_open))
    finally:
        for sock in socks:
            sock.close()


def slow_headers(port, count, hold_seconds):
    """Headers that grow by a line now and then and never end."""
    socks = []
    closed = set()
    try:
        for _ in range(count):
            sock = connect(port)
            sock.sendall(b"GET /docs/a.txt HTTP/1.1\r\n")
            socks.append(sock)
        start = time.monotonic()
        probed = False
        line = 0
        while time.monotonic() - start < hold_seconds:
            line += 1
            for sock in socks:
                if sock in closed:
                    continue
                try:
                    sock.sendall(b"X-Slow-%d: still coming\r\n" % line)
                except OSError:
                    closed.add(sock)
            if not probed and time.monotonic() - start >= 1.0:
                report("probe", probe(port, "127.0.0.2"))
                probed = True
            time.sleep(1.0)
        for sock in socks:
            sock.setblocking(False)
            if sock not in closed and closed_by_server(sock):
                closed.add(sock)
        print("slow=%d" % len(socks))
        print("closed_by_server=%d" % len(closed))
    finally:
        for sock in socks:
            sock.close()


def silent(port, count):
    """Connections that send nothing at all."""
    socks = []
    try:
        for _ in range(count):
            socks.append(connect(port))
        time.sleep(1.0)
        report("fresh", probe(port, "127.0.0.1"))
        report("other", probe(port, "127.0.0.2"))
        print("silent=%d" % len(socks))
    finally:
        for sock in socks:
            sock.close()


def holders(port, count, kind):
    """Requests that hold their thread: the upload progress page of an
    upload that never comes, or a login that waits out its delay."""
    extra = ""
    target = "/?action=UploadStatus&key=never"
    if kind == "login":
        # Failed logins from one address make its further attempts wait.
        target = "/docs/"
        extra = "Authorization: Basic Ym9iOndyb25n\r\n"  # bob:wrong
        for _ in range(5):
            probe(port, "127.0.0.1", target, extra)
    socks = []
    try:
        for _ in range(count):
            sock = connect(port)
            sock.sendall(request(target, extra))
            socks.append(sock)
        time.sleep(0.3)
        report("same", probe(port, "127.0.0.1"))
        report("other", probe(port, "127.0.0.2"))
        answered = 0
        for sock in socks:
            sock.settimeout(30)
            try:
                if sock.recv(12).startswith(b"HTTP/1.1 "):
                    answered += 1
            except OSError:
                pass
        print("holders=%d" % len(socks))
        print("answered=%d" % answered)
    finally:
        for sock in socks:
            sock.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("scenario", choices=["stalled", "slow-headers", "silent", "upload-status", "login"])
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--count", type=int, required=True)
    parser.add_argument("--body-timeout", type=float, default=3.0)
    parser.add_argument("--hold", type=float, default=6.0)
    arguments = parser.parse_args()
    if arguments.scenario == "stalled":
        stalled(arguments.port, arguments.count, arguments.body_timeout)
    elif arguments.scenario == "slow-headers":
        slow_headers(arguments.port, arguments.count, arguments.hold)
    elif arguments.scenario == "silent":
        silent(arguments.port, arguments.count)
    else:
        holders(arguments.port, arguments.count, "login" if arguments.scenario == "login" else "status")
    print("done=1")


if __name__ == "__main__":
    main()
