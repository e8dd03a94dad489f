#!/usr/bin/env python3
"""Download throughput of three servers side by side, and the throttle check.

Run by scripts/bench, which builds the programs and starts the Wine session
(the environment it exports reaches the Wine programs started here).

For each server and each count of parallel downloads, every client fetches
the whole test file with curl; the figures are the combined throughput and
the CPU time the server side spent per gigabyte moved (for Wine programs
their process plus the wineserver of the session).
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

from bench_servers import Server, cpu_seconds, data_folder, free_port, start_nginx, to_windows


def run_downloads(server, path, count, size, source_addresses=None):
    """count parallel curls of path; returns (seconds, cpu seconds, per-client seconds)."""
    pids = server.measured()
    cpu_before = cpu_seconds(pids)
    start = time.time()
    clients = []
    for i in range(count):
        command = ["curl", "-s", "-o", "/dev/null", "-w", "%{size_download} %{time_total}", server.url(path)]
        if source_addresses:
            command[1:1] = ["--interface", source_addresses[i % len(source_addresses)]]
        clients.append(subprocess.Popen(command, stdout=subprocess.PIPE, text=True))
    results = []
    for client in clients:
        out, _ = client.communicate()
        got, seconds = out.split()
        if int(got) != size:
            raise RuntimeError(f"{server.name}: a client received {got} of {size} bytes")
        results.append(float(seconds))
    elapsed = time.time() - start
    return elapsed, cpu_seconds(pids) - cpu_before, results


def make_file(path, size):
    if os.path.exists(path) and os.path.getsize(path) == size:
        return
    with open(path, "wb") as f:
        left = size
        chunk = os.urandom(1 << 20)
        while left > 0:
            f.write(chunk[: min(left, len(chunk))])
            left -= len(chunk)
    os.chmod(path, 0o644)


def start_server(name, args, data, port, file_name, wineserver_pid):
    wine_pids = [wineserver_pid] if wineserver_pid else []
    if name == "nimbrel":
        exe = os.path.join(args.bin, "nimbrel_bench_server.exe")
        return Server(name, ["wine", exe, str(port), to_windows(data), "-1"], port, wine_pids)
    if name == "limit":
        exe = os.path.join(args.bin, "limit_sender.exe")
        return Server(name, ["wine", exe, str(port), to_windows(os.path.join(data, file_name))], port, wine_pids)
    if name == "nginx":
        return start_nginx(args.nginx, data, port, data, "    location = /quit { return 200; }\n")
    raise ValueError(name)


def throughput(args, data, wineserver_pid):
    size = args.mb * 1024 * 1024
    file_name = "bench.bin"
    make_file(os.path.join(data, file_name), size)
    subprocess.run(["cat", os.path.join(data, file_name)], stdout=subprocess.DEVNULL, check=True)
    servers = []
    try:
        for name in args.servers:
            servers.append(start_server(name, args, data, free_port(), file_name, wineserver_pid))
        for server in servers:
            run_downloads(server, file_name, 1, size)  # warm-up
        # Runs alternate between the servers, so that a slow phase of the
        # machine touches all of them alike; each figure is the median.
        rows = []
        for count in args.parallel:
            runs = {server.name: [] for server in servers}
            for _ in range(args.repeat):
                for server in servers:
                    elapsed, cpu, _ = run_downloads(server, file_name, count, size)
                    moved = size * count
                    runs[server.name].append((moved / elapsed / 1e6, cpu / (moved / 1e9)))
            for server in servers:
                speeds = sorted(r[0] for r in runs[server.name])
                cpus = sorted(r[1] for r in runs[server.name])
                rows.append((server.name, count, speeds[len(speeds) // 2], cpus[len(cpus) // 2]))
                print(f"  {server.name:8} x{count:<3} runs: " +
                      " ".join(f"{mbs:.0f}" for mbs, _ in runs[server.name]) + " MB/s", flush=True)
    finally:
        for server in servers:
            server.stop()
    print()
    print(f"Download throughput, {args.mb} MiB per client, log on, unthrottled, median of {args.repeat} runs")
    print(f"{'server':10}{'clients':>8}{'MB/s':>12}{'CPU s/GB':>12}{'of limit':>10}")
    limits = {count: mbs for name, count, mbs, _ in rows if name == "limit"}
    for name, count, mbs, cpu in rows:
        share = f"{100 * mbs / limits[count]:.0f}%" if count in limits else "-"
        print(f"{name:10}{count:>8}{mbs:>12.1f}{cpu:>12.2f}{share:>10}")


def throttle(args, data, wineserver_pid):
    size = 2000000
    file_name = "throttle.bin"
    make_file(os.path.join(data, file_name), size)
    port = free_port()
    exe = os.path.join(args.bin, "nimbrel_bench_server.exe")
    server = Server("nimbrel", ["wine", exe, str(port), to_windows(data), "100000"], port)
    try:
        elapsed, _, each = run_downloads(server, file_name, 2, size, ["127.0.0.1", "127.0.0.2"])
    finally:
        server.stop()
    expected = 2 * size / 100000
    verdict = "within 20%" if abs(elapsed - expected) <= 0.2 * expected else "OUTSIDE 20%"
    print()
    print("Throttle: total download limit 100000 B/s, clients 127.0.0.1 and 127.0.0.2, 2,000,000 bytes each")
    print(f"  clients finished after {each[0]:.1f} s and {each[1]:.1f} s; all done after {elapsed:.1f} s "
          f"(expected about {expected:.0f} s: {verdict})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of the built programs")
    parser.add_argument("--data", help="folder for the test files (a temporary one by default)")
    parser.add_argument("--wineserver-pid", type=int, default=0)
    parser.add_argument("--mb", type=int, default=1024)
    parser.add_argument("--parallel", default="1 8 64")
    parser.add_argument("--servers", default="nimbrel limit nginx")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--throttle", type=int, default=1)
    parser.add_argument("--nginx", default=shutil.which("nginx") or "/usr/sbin/nginx")
    args = parser.parse_args()
    args.parallel = [int(n) for n in args.parallel.split()]
    args.servers = args.servers.split()
    if not args.wineserver_pid:
        print("note: the wineserver of this prefix was not started here; its CPU time is not counted")
    with data_folder(args.data) as data:
        if args.servers and args.parallel:
            throughput(args, data, args.wineserver_pid)
        if args.throttle:
            throttle(args, data, args.wineserver_pid)


if __name__ == "__main__":
    sys.exit(main())
