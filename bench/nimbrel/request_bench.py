#!/usr/bin/env python3
"""Requests per second and latency of the share server beside the floor
under Wine and nginx.

Run by scripts/bench, which builds the programs, installs wrk and starts
the Wine session (the environment it exports reaches the Wine programs
started here).

The servers serve the same generated folders: one holding a 1 KiB file,
and folders of 10, 1,000 and 10,000 entries. The share server runs from a
program folder of its own that shares them with list and download rights
for anonymous requests, answering through its real request dispatch (the
listings rendered through the built-in skin) with log writing on. The
floor is the bare closing responder (closing_responder.exe) in the same
Wine session: a thread per connection, the header read, the fixed 1 KiB
answer in one send, close; a folder enumerated, sorted once and written as
one bare page. nginx lists the folders with autoindex, natively. For each
request and each count of open connections wrk runs for a few seconds
against each server in turn, for a number of interleaved rounds; the
figures are the median of the rounds: requests per second, the median and
99th percentile of the latency of the answers that completed, and the CPU
time per request of the server's process and of the wineserver. One
request of each alone, timed, comes first; a request that takes longer
alone than a run is not run with wrk.

With --count-trace the script only counts wineserver requests: the Wine
session's wineserver then traces every request into that file (scripts/bench
starts it so), and each request is made a few times, one after the other,
on a quiet server; the lines the requests added to the trace, divided by
the number of requests, are written to --count-out as JSON (also by call
and split between the accepting thread and the others) and shown beside
the figures of the measuring run (--counts). An answer that only its close
ends (a listing) is counted a second time with the extra connection that
wrk opens and closes after each such answer.

Last, one client makes the 1 KiB file's and the small listing's requests
one after the other, each on a connection of its own read to the close,
without wrk's extra connection: the listing's rate over the file's there.
"""

import argparse
import collections
import http.client
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import time

from bench_servers import Server, cpu_seconds, data_folder, free_port, start_nginx, to_windows

LISTINGS = (10, 1000, 10000)
FILE_FOLDER = "file"
FILE_NAME = "1k.bin"


def entry_name(number):
    return f"entry-{number:05d}.txt"


def listing_folder(count):
    return f"list{count}"


def make_fixture(root):
    """The shared folders below root; kept ones of the right shape stay."""
    folder = os.path.join(root, FILE_FOLDER)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, FILE_NAME)
    if not os.path.exists(path) or os.path.getsize(path) != 1024:
        with open(path, "wb") as f:
            f.write(os.urandom(1024))
    for count in LISTINGS:
        folder = os.path.join(root, listing_folder(count))
        os.makedirs(folder, exist_ok=True)
        if len(os.listdir(folder)) == count:
            continue
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        for number in range(1, count + 1):
            with open(os.path.join(folder, entry_name(number)), "w") as f:
                f.write(f"entry {number}\n")
    for current, _, files in os.walk(root):
        os.chmod(current, 0o755)  # nginx's workers read the files under another user
        for name in files:
            os.chmod(os.path.join(current, name), 0o644)


def targets():
    """(label, request path, marker) for every measured request; the marker
    is the entry name a listing must show, None for the file."""
    with_file = ("1 KiB file", f"{FILE_FOLDER}/{FILE_NAME}", None)
    listings = [(f"listing {count:,}", f"{listing_folder(count)}/", entry_name(count)) for count in LISTINGS]
    return [with_file] + listings


def start_nimbrel(args, data, root, name="nimbrel", built=None):
    """The request server, copied into its program folder and started there."""
    program = os.path.join(data, f"{name}-program")
    os.makedirs(program, exist_ok=True)
    exe = os.path.join(program, "nimbrel_request_bench_server.exe")
    shutil.copyfile(built or os.path.join(args.bin, "nimbrel_request_bench_server.exe"), exe)
    port = free_port()
    shares = [to_windows(os.path.join(root, FILE_FOLDER))]
    shares += [to_windows(os.path.join(root, listing_folder(count))) for count in LISTINGS]
    return Server(name, ["wine", exe, str(port)] + shares, port, stop="input", cwd=program)


def start_floor(args, root):
    """The bare closing responder: the 1 KiB file read once, the folders below root."""
    exe = os.path.join(args.bin, "closing_responder.exe")
    port = free_port()
    command = ["wine", exe, str(port), to_windows(os.path.join(root, FILE_FOLDER, FILE_NAME)), to_windows(root)]
    return Server("floor", command, port, stop="quit")


def check(server, path, expected_body, marker):
    """Fetches path once, alone, on a connection the client would keep: a
    200 answer with the file, or a listing naming its last entry. Returns
    (seconds, bytes, whether the server kept the connection open)."""
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=300)
    try:
        start = time.time()
        connection.request("GET", "/" + path)
        answer = connection.getresponse()
        body = answer.read()
        seconds = time.time() - start
        kept = not answer.will_close
    finally:
        connection.close()
    if answer.status != 200:
        raise RuntimeError(f"{server.name}: /{path} answered {answer.status}")
    if marker is None and body != expected_body:
        raise RuntimeError(f"{server.name}: /{path} answered other bytes than the file")
    if marker is not None and marker.encode() not in body:
        raise RuntimeError(f"{server.name}: the listing /{path} does not name {marker}")
    return seconds, len(body), kept


def fetch_closing(port, path, extra_connection):
    """One request on a connection of its own, read until the server closes
    it; with extra_connection, first a connection opened and closed at once,
    as wrk does after an answer that ends with its connection. Returns the
    bytes received."""
    if extra_connection:
        socket.create_connection(("127.0.0.1", port)).close()
    with socket.create_connection(("127.0.0.1", port)) as connection:
        connection.sendall(f"GET /{path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n".encode())
        size = 0
        while True:
            block = connection.recv(65536)
            if not block:
                return size
            size += len(block)


def ends_with_connection(server, path):
    """Whether the answer has no length, so that only the close ends it."""
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=300)
    try:
        connection.request("GET", "/" + path)
        answer = connection.getresponse()
        answer.read()
        return answer.getheader("Content-Length") is None and answer.getheader("Transfer-Encoding") is None
    finally:
        connection.close()


def settle(server, seconds=10):
    """Waits until the server's processes stop using the CPU (answers that
    wrk gave up on may still be in the making); false when they still do
    after the given time."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        before = cpu_seconds(server.measured())
        time.sleep(0.25)
        if cpu_seconds(server.measured()) - before < 0.02:
            return True
    return False


UNITS = {"us": 0.001, "ms": 1.0, "s": 1000.0, "m": 60000.0}


def milliseconds(text):
    number, unit = re.fullmatch(r"([\d.]+)(us|ms|s|m)", text).groups()
    return float(number) * UNITS[unit]


def run_wrk(args, server, path, connections):
    """One wrk run; returns (requests per second, p50 ms, p99 ms, errors,
    server CPU ms per request, wineserver CPU ms per request)."""
    threads = min(connections, args.wrk_threads)
    pids = server.measured()
    wine_pids = [args.wineserver_pid] if args.wineserver_pid and server.name != "nginx" else []
    cpu_before = cpu_seconds(pids)
    wine_before = cpu_seconds(wine_pids)
    # A slow answer that still arrives within the run counts, instead of
    # being cut off at wrk's default timeout of 2 s.
    command = [args.wrk, "-t", str(threads), "-c", str(connections), "-d", f"{args.seconds}s",
               "--timeout", f"{args.seconds + 10}s", "--latency", server.url(path)]
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    cpu = cpu_seconds(pids) - cpu_before
    wine_cpu = cpu_seconds(wine_pids) - wine_before
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    percentiles = dict(re.findall(r"^\s+(50|99)%\s+(\S+)\s*$", out, re.M))
    p50 = milliseconds(percentiles["50"]) if rate and "50" in percentiles else None
    p99 = milliseconds(percentiles["99"]) if rate and "99" in percentiles else None
    # wrk counts a read error for every body that ends with the connection
    # (a page without Content-Length), so read errors are left out; the
    # answers themselves were checked before.
    errors = 0
    found = re.search(r"Socket errors: connect (\d+), read \d+, write (\d+), timeout (\d+)", out)
    if found:
        errors += sum(int(n) for n in found.groups())
    found = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    if found:
        errors += int(found.group(1))
    requests = rate * args.seconds
    cpu_ms = cpu * 1000 / requests if requests else None
    wine_ms = wine_cpu * 1000 / requests if requests and wine_pids else None
    return rate, p50, p99, errors, cpu_ms, wine_ms


def median(values):
    values = sorted(v for v in values if v is not None)
    return values[len(values) // 2] if values else None


def figure(value, digits):
    return "-" if value is None else f"{value:.{digits}f}"


def starters(args, data, root):
    return {
        "nimbrel": lambda: start_nimbrel(args, data, root),
        "before": lambda: start_nimbrel(args, data, root, "before", args.before),
        "floor": lambda: start_floor(args, root),
        "nginx": lambda: start_nginx(args.nginx, data, free_port(), root, "    autoindex on;\n"),
    }


def prepare(data):
    """The fixture below data and the 1 KiB file's bytes."""
    root = os.path.join(data, "requests")
    make_fixture(root)
    with open(os.path.join(root, FILE_FOLDER, FILE_NAME), "rb") as f:
        return root, f.read()


TRACED_REQUEST = re.compile(rb"^([0-9a-f]{4}): ([a-z_]+)\((?!\) = )(.{0,16})", re.M)
# The request of an accept, which tells the accept thread apart.
ACCEPT_IOCTL = b" code=00120324"


def traced_requests(trace, offset):
    """The wineserver requests traced after the byte offset, by name and by
    the accepting thread or another, and the end."""
    with open(trace, "rb") as f:
        f.seek(offset)
        text = f.read()
    found = TRACED_REQUEST.findall(text)
    accepting = {thread for thread, name, start in found if name == b"ioctl" and start.startswith(ACCEPT_IOCTL)}
    calls = collections.Counter(name.decode() for _, name, _ in found)
    threads = collections.Counter("accept" if thread in accepting else "other" for thread, _, _ in found)
    return calls, threads, offset + len(text)


def per_request(counter, idle, idle_seconds, repeat):
    """Counts per request, what a quiet second makes taken off; the largest
    first."""
    values = {}
    for key, count in counter.items():
        value = (count - idle.get(key, 0) * idle_seconds) / repeat
        if value >= 0.05:
            values[key] = round(value, 2)
    return dict(sorted(values.items(), key=lambda item: -item[1]))


def count_requests(args, run, repeat):
    """Wineserver requests per run() while nothing else happens: the
    total, by call and by thread (the accepting one or another)."""
    time.sleep(0.5)
    # What the session does on its own in a quiet second is taken off.
    _, _, offset = traced_requests(args.count_trace, 0)
    time.sleep(1)
    idle, idle_threads, offset = traced_requests(args.count_trace, offset)
    start = time.time()
    for _ in range(repeat):
        run()
    time.sleep(0.5)  # the connection threads end after the close
    calls, threads, _ = traced_requests(args.count_trace, offset)
    seconds = time.time() - start
    total = max(0.0, sum(calls.values()) - sum(idle.values()) * seconds) / repeat
    return total, per_request(calls, idle, seconds, repeat), per_request(threads, idle_threads, seconds, repeat), \
        sum(idle.values())


def count_server_requests(args, data):
    """Wineserver requests per request of every Wine server and request,
    written to args.count_out. An answer that only its close ends is
    counted a second time with the extra connection that wrk opens and
    closes after each such answer."""
    root, file_bytes = prepare(data)
    counts = {}
    for name in args.servers:
        if name == "nginx":
            continue
        server = starters(args, data, root)[name]()
        try:
            for label, path, marker in targets():
                check(server, path, file_bytes, marker)  # warms the server up
                repeat = args.count_requests if marker != entry_name(10000) else max(2, args.count_requests // 5)
                runs = [(label, lambda: check(server, path, file_bytes, marker))]
                if ends_with_connection(server, path):
                    runs.append((f"{label} +wrk", lambda: fetch_closing(server.port, path, True)))
                for key, run in runs:
                    total, calls, threads, idle = count_requests(args, run, repeat)
                    counts[f"{name} {key}"] = total
                    counts[f"{name} {key} by call"] = calls
                    counts[f"{name} {key} by thread"] = threads
                    print(f"  {key:20} {name:8} {total:8.1f} wineserver requests per request "
                          f"({repeat} requests, {idle} in a quiet second); "
                          + ", ".join(f"{thread} thread {value:g}" for thread, value in threads.items()), flush=True)
                    print("    " + ", ".join(f"{call} {value:g}" for call, value in calls.items()), flush=True)
        finally:
            server.stop()
    with open(args.count_out, "w") as f:
        json.dump(counts, f, indent=1)


def serial_rates(args, servers, file_bytes):
    """Requests per second of one client that makes each request on a
    connection of its own and reads it to the close, without the extra
    connection of wrk: the 1 KiB file and the listing of 10, the median of
    interleaved rounds per Wine server."""
    cells = [("1 KiB file", f"{FILE_FOLDER}/{FILE_NAME}"), (f"listing {10:,}", f"{listing_folder(10)}/")]
    rates = {}
    for _ in range(args.rounds):
        for label, path in cells:
            for server in servers:
                if server.name == "nginx":
                    continue
                for _ in range(20):
                    fetch_closing(server.port, path, False)
                start = time.time()
                for _ in range(args.serial_requests):
                    size = fetch_closing(server.port, path, False)
                rates.setdefault((label, server.name), []).append(args.serial_requests / (time.time() - start))
                if label == "1 KiB file" and size < len(file_bytes):
                    raise RuntimeError(f"{server.name}: /{path} answered too few bytes")
    return {key: median(values) for key, values in rates.items()}


def measure(args, data):
    root, file_bytes = prepare(data)
    start = starters(args, data, root)
    counts = {}
    if args.counts and os.path.exists(args.counts):
        with open(args.counts) as f:
            counts = json.load(f)
    servers = []
    alone = {}
    kept = {}
    runs = {}
    restarts = 0
    try:
        for name in args.servers:
            servers.append(start[name]())
        # One request of each alone, which also checks the answers and warms
        # the servers up.
        for _, path, marker in targets():
            for server in servers:
                seconds, size, keeps = check(server, path, file_bytes, marker)
                alone[path, server.name] = (seconds, size)
                kept[server.name] = kept.get(server.name, True) and keeps
        # The servers take turns cell by cell and round by round, so that a
        # slow phase of the machine touches all alike. A request that takes
        # longer alone than a whole run is not run; a server still busy with
        # abandoned answers after its run is started anew, so that it does
        # not slow the next.
        for round_number in range(1, args.rounds + 1):
            for label, path, _ in targets():
                for connections in args.connections:
                    for i, server in enumerate(servers):
                        cell = runs.setdefault((label, connections, server.name), [])
                        if alone[path, server.name][0] > args.seconds:
                            if round_number == 1:
                                print(f"  {label:15} x{connections:<3} {server.name:8} not run", flush=True)
                            continue
                        cell.append(run_wrk(args, server, path, connections))
                        print(f"  round {round_number} {label:15} x{connections:<3} {server.name:8} "
                              f"{cell[-1][0]:10.1f} req/s", flush=True)
                        if not settle(server):
                            server.stop(wait=5)
                            servers[i] = start[server.name]()
                            restarts += 1
        serial = serial_rates(args, servers, file_bytes)
    finally:
        for server in servers:
            server.stop()
    print()
    print("One request alone (listings: the share server through its built-in skin, the floor as a bare "
          "table, nginx with autoindex)")
    print(f"{'request':16}{'server':9}{'ms':>10}{'bytes':>12}")
    for label, path, _ in targets():
        for name in args.servers:
            seconds, size = alone[path, name]
            print(f"{label:16}{name:9}{seconds * 1000:>10.1f}{size:>12,}")
    for name, keeps in kept.items():
        print(f"  {name} {'keeps the connection open' if keeps else 'closes the connection after each answer'}")
    print()
    print(f"Requests, wrk for {args.seconds} s per figure (at most {args.wrk_threads} threads), median of "
          f"{args.rounds} interleaved rounds, log on; '-': not run, as one request alone takes longer than a "
          "run, or no answer completed")
    print("  CPU: ms per request of the server's process, and of the wineserver (Wine servers only); "
          "of floor: requests per second over the floor's for the same request and connections; "
          "ws req: wineserver requests per request (a traced run, one request at a time; in brackets with the "
          "extra connection that wrk opens and closes after an answer that only its close ends)")
    if restarts:
        print(f"  servers started anew after a run, still busy with abandoned answers: {restarts}")
    print(f"{'request':16}{'conns':>6}  {'server':9}{'req/s':>10}{'p50 ms':>10}{'p99 ms':>10}{'errors':>8}"
          f"{'CPU':>9}{'ws CPU':>8}{'of floor':>10}{'ws req':>10}")
    medians = {}
    for label, _, _ in targets():
        for connections in args.connections:
            for name in args.servers:
                cell = runs.get((label, connections, name), [])
                values = [median([run[k] for run in cell]) for k in range(6)] if cell else [None] * 6
                if cell:
                    values[3] = max(run[3] for run in cell)
                medians[label, connections, name] = values
    for label, _, _ in targets():
        for connections in args.connections:
            floor = medians.get((label, connections, "floor"), [None])[0]
            for name in args.servers:
                rate, p50, p99, errors, cpu, wine = medians[label, connections, name]
                share = f"{rate / floor:.2f}" if rate and floor and name != "floor" else "-"
                count = figure(counts.get(f"{name} {label}"), 0)
                if f"{name} {label} +wrk" in counts:
                    count += f" ({figure(counts[f'{name} {label} +wrk'], 0)})"
                print(f"{label:16}{connections:>6}  {name:9}{figure(rate, 1):>10}{figure(p50, 2):>10}"
                      f"{figure(p99, 2):>10}{'-' if errors is None else errors:>8}{figure(cpu, 2):>9}"
                      f"{figure(wine, 2):>8}{share:>10}{count:>10}")
    print()
    print(f"One client, each request on a connection of its own read to the close, without wrk's extra "
          f"connection after an answer that only its close ends; {args.serial_requests} requests, median of "
          f"{args.rounds} interleaved rounds")
    print(f"{'server':9}{'1 KiB req/s':>13}{'listing 10 req/s':>18}{'listing 10/file':>17}")
    for name in args.servers:
        file_rate = serial.get(("1 KiB file", name))
        small = serial.get((f"listing {10:,}", name))
        if file_rate is None:
            continue
        print(f"{name:9}{file_rate:>13.1f}{small:>18.1f}{small / file_rate:>17.2f}")
    for name in ("before", "nimbrel"):
        if name not in args.servers:
            continue
        print()
        print(f"{name}: the listing of 10 entries over the 1 KiB file, and each listing's total throughput "
              "at several connections over one connection")
        shares = []
        for connections in args.connections:
            small = medians.get((f"listing {10:,}", connections, name), [None])[0]
            file_rate = medians.get(("1 KiB file", connections, name), [None])[0]
            shares.append(f"x{connections} {small / file_rate:.2f}" if small and file_rate else f"x{connections} -")
        print(f"  {'listing 10/file':15} " + "  ".join(shares))
        for count in LISTINGS:
            label = f"listing {count:,}"
            one = medians.get((label, 1, name), [None])[0]
            shares = []
            for connections in args.connections:
                rate = medians.get((label, connections, name), [None])[0]
                shares.append(f"x{connections} {rate / one:.2f}" if rate and one else f"x{connections} -")
            print(f"  {label:15} " + "  ".join(shares))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of the built programs")
    parser.add_argument("--data", help="folder for the test files (a temporary one by default)")
    parser.add_argument("--connections", default="1 16 64")
    parser.add_argument("--servers", default="nimbrel floor nginx")
    parser.add_argument("--seconds", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--wrk-threads", type=int, default=4)
    parser.add_argument("--wrk", default=shutil.which("wrk") or "/usr/bin/wrk")
    parser.add_argument("--nginx", default=shutil.which("nginx") or "/usr/sbin/nginx")
    parser.add_argument("--wineserver-pid", type=int, default=0)
    parser.add_argument("--counts", help="JSON file of wineserver requests per request (from --count-out)")
    parser.add_argument("--count-trace", help="the traced wineserver's output: count requests only")
    parser.add_argument("--count-out", help="where the counts go (JSON)")
    parser.add_argument("--count-requests", type=int, default=20)
    parser.add_argument("--serial-requests", type=int, default=300)
    parser.add_argument("--before", help="another build of nimbrel_request_bench_server.exe, run beside as 'before'")
    args = parser.parse_args()
    args.connections = [int(n) for n in args.connections.split()]
    args.servers = args.servers.split()
    if args.before and "before" not in args.servers:
        args.servers.insert(1, "before")
    with data_folder(args.data) as data:
        if args.count_trace:
            count_server_requests(args, data)
        else:
            measure(args, data)


if __name__ == "__main__":
    sys.exit(main())
