"""Servers of the benchmarks: starting them on a free loopback port,
measuring their CPU time and stopping them again by their own process.

Used by download_bench.py and request_bench.py; the Wine programs started
here run in the Wine session that scripts/bench exported.
"""

import contextlib
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

TICKS = os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / TICKS


def children(pid):
    try:
        out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout
    except OSError:
        return []
    return [int(p) for p in out.split()]


def wait_for_port(port, process, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"server ended with {process.returncode} before listening")
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.2)
    raise RuntimeError(f"nothing listens on port {port}")


@contextlib.contextmanager
def data_folder(kept):
    """The folder of the test files: kept when named, otherwise a temporary
    one that is removed afterwards."""
    data = kept or tempfile.mkdtemp(prefix="nimbrel-bench-")
    os.makedirs(data, exist_ok=True)
    os.chmod(data, 0o755)  # nginx's workers read the files under another user
    try:
        yield data
    finally:
        if not kept:
            shutil.rmtree(data, ignore_errors=True)


def to_windows(path):
    return "Z:" + path.replace("/", "\\")


class Server:
    """A server process; measured() lists the PIDs whose CPU time counts.

    stop says how it is asked to end: "quit" requests /quit, "input" ends
    its standard input, "signal" sends SIGTERM.
    """

    def __init__(self, name, command, port, extra_pids=(), stop="quit", cwd=None):
        self.name = name
        self.port = port
        self.stop_by = stop
        self.extra_pids = list(extra_pids)
        stdin = subprocess.PIPE if stop == "input" else subprocess.DEVNULL
        self.process = subprocess.Popen(command, cwd=cwd, stdin=stdin,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for_port(port, self.process)
        except RuntimeError:
            self.stop()
            raise

    def measured(self):
        return [self.process.pid] + children(self.process.pid) + self.extra_pids

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def stop(self, wait=15):
        """Asks the server to end; after wait seconds it is killed."""
        if self.process.poll() is None:
            if self.stop_by == "quit":
                try:
                    urllib.request.urlopen(self.url("quit"), timeout=5).read()
                except OSError:
                    pass
            elif self.stop_by == "input":
                self.process.stdin.close()
            else:
                self.process.terminate()
        try:
            self.process.wait(timeout=wait)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def start_nginx(nginx, data, port, root, server_lines=""):
    """Debian's nginx on port with root as its document root; its
    configuration, logs and temporary files lie in data; server_lines are
    added to the server block."""
    conf = os.path.join(data, "nginx.conf")
    with open(conf, "w") as f:
        f.write(f"""worker_processes auto;
error_log {data}/nginx-error.log;
pid {data}/nginx.pid;
events {{ worker_connections 1024; }}
http {{
  access_log {data}/nginx-access.log;
  client_body_temp_path {data}/nginx-tmp;
  proxy_temp_path {data}/nginx-tmp;
  fastcgi_temp_path {data}/nginx-tmp;
  uwsgi_temp_path {data}/nginx-tmp;
  scgi_temp_path {data}/nginx-tmp;
  sendfile on;
  server {{
    listen 127.0.0.1:{port};
    root {root};
{server_lines}  }}
}}
""")
    os.makedirs(os.path.join(data, "nginx-tmp"), exist_ok=True)
    return Server("nginx", [nginx, "-p", data, "-c", conf, "-g", "daemon off;"], port, stop="signal")
