#!/usr/bin/env python3
"""Starts the launcher again and again and times its update check.

launcher-start-loop.py [--runs N] [--cores LIST] [--late SECONDS] [--keep FOLDER] LAUNCHER SET

Each run starts a loopback update server of its own, a moment later the
launcher (the program LAUNCHER in a copy of its demo set SET, with a fresh
HOME, pinned to the cores LIST with taskset) on an X server of this script's
own, waits for the server to see the update file's request, and ends the
launcher by its PID. A run is late when the server saw no request or saw it
more than --late seconds (1 by default) after the launcher started. Prints
one line per late run, with how long the launcher's main thread had run and
how long it had waited for a core by then (the kernel's schedstat), and a
summary that also counts the late runs that would not have been late had
the main thread not waited for a core; --keep copies each late run's
launcher log into FOLDER. Ends with status 1 when any run was late.
"""

import argparse
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb_display import start_xvfb  # noqa: E402

REGISTRY_KEY = "Software\\Tolvar\\Velmora\\Installer"
# Linux's option for arrival times in nanoseconds, which Python does not name.
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)
# How long a run waits for the request at most.
WAIT_SECONDS = 15.0


class CheckServer:
    """An update server on 127.0.0.1 that notes when the first request came.

    The time is the kernel's, of the request's arrival at the socket, so a
    server that waits for a processor on a loaded machine still tells when
    the launcher sent it."""

    def __init__(self):
        self.first_request = None
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        # Accepted connections take the option over from the listener.
        self.listener.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.stopping = False
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while not self.stopping:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            with client:
                self.answer(client)

    def answer(self, client):
        request = b""
        while b"\r\n\r\n" not in request:
            data, ancillary, _, _ = client.recvmsg(4096, socket.CMSG_SPACE(16))
            if not data:
                return
            for level, kind, payload in ancillary:
                if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and self.first_request is None:
                    seconds, nanoseconds = struct.unpack("qq", payload[:16])
                    self.first_request = seconds + nanoseconds / 1e9
            request += data
        body = b"1.0.0.0\n"
        client.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s" % (len(body), body))

    def address(self):
        return f"http://127.0.0.1:{self.listener.getsockname()[1]}/tools/update.dat"

    def close(self):
        self.stopping = True
        # Wakes the accept the thread waits in.
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()


def main_thread_times(pid):
    """Seconds the process's main thread ran and waited for a core so far."""
    try:
        with open(f"/proc/{pid}/task/{pid}/schedstat") as stat:
            ran, waited = stat.read().split()[:2]
        return int(ran) / 1e9, int(waited) / 1e9
    except (OSError, ValueError):
        return None


def run_once(launcher, set_folder, cores, display, root):
    home = tempfile.mkdtemp(dir=root)
    machine = os.path.join(home, "machine", "tolv")
    os.makedirs(machine)
    with open(os.path.join(machine, "registry.ini"), "w") as registry:
        registry.write(f"[{REGISTRY_KEY}]\nVersion=1.0.0.0\nUninstall={set_folder}/\n")
    server = CheckServer()
    with open(os.path.join(set_folder, "Scripts", "Settings.lns"), "w") as settings:
        settings.write(f"setregpath Software\\Tolvar\\Velmora\nsetupdatepath {server.address()}\n")
    environment = dict(os.environ, HOME=home, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                       XDG_STATE_HOME=os.path.join(home, "state"),
                       XDG_CONFIG_DIRS=os.path.join(home, "machine"))
    # The server listens a moment before the launcher starts.
    time.sleep(0.1)
    # Wall-clock time, which the kernel's arrival times are in.
    started = time.time()
    program = subprocess.Popen(["taskset", "-c", cores, launcher], cwd=set_folder, env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while server.first_request is None and time.time() - started < WAIT_SECONDS:
        if program.poll() is not None:
            break
        time.sleep(0.005)
    delay = None if server.first_request is None else server.first_request - started
    times = main_thread_times(program.pid)
    program.send_signal(signal.SIGTERM)
    try:
        program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
    server.close()
    return delay, times, home


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--late", type=float, default=1.0)
    parser.add_argument("--keep")
    parser.add_argument("launcher")
    parser.add_argument("set")
    arguments = parser.parse_args()

    root = tempfile.mkdtemp(prefix="launcher-start-loop.")
    set_folder = os.path.join(root, "launcher")
    shutil.copytree(arguments.set, set_folder)
    xvfb, display = start_xvfb()
    late = 0
    late_with_a_core = 0
    delays = []
    try:
        for run in range(1, arguments.runs + 1):
            delay, times, home = run_once(os.path.abspath(arguments.launcher), set_folder, arguments.cores, display,
                                          root)
            if delay is None or delay > arguments.late:
                late += 1
                said = "no request" if delay is None else f"request after {delay:.2f} s"
                if times is not None:
                    said += f" (main thread ran {times[0]:.2f} s, waited {times[1]:.2f} s for a core)"
                if delay is None or times is None or delay - times[1] > arguments.late:
                    late_with_a_core += 1
                print(f"run {run}: {said}", flush=True)
                if arguments.keep:
                    os.makedirs(arguments.keep, exist_ok=True)
                    log = os.path.join(home, "data", "TolvLauncher", "TolvLauncher.log")
                    if os.path.exists(log):
                        shutil.copy(log, os.path.join(arguments.keep, f"run{run}.log"))
            if delay is not None:
                delays.append(delay)
            shutil.rmtree(home, ignore_errors=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)
    delays.sort()
    if delays:
        median = delays[len(delays) // 2]
        print(f"requests seen: {len(delays)} of {arguments.runs}; median {median:.2f} s, "
              f"longest {delays[-1]:.2f} s")
    print(f"late or missing: {late} of {arguments.runs}; "
          f"late even without the main thread's waits for a core: {late_with_a_core} of {arguments.runs}")
    sys.exit(1 if late else 0)


if __name__ == "__main__":
    main()
