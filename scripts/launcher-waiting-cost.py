#!/usr/bin/env python3
"""Measures what the launcher costs while it waits for its update server.

launcher-waiting-cost.py [--core N] LAUNCHER SET [SCREEN...]

For each screen named (all by default) it starts scripts/update-server.py
misbehaving as that screen needs, then the launcher (the program LAUNCHER in
a copy of its demo set SET, fresh HOME, pinned to one core) on an X server of
its own, leaves it alone until the screen shows, and prints the processor
time the launcher used over the span (all its threads, user and system), as
scripts/idle-cost.sh does:

  checking  "Checking for updates..." while the server takes the request and
            never answers (6 s, before the check gives up at 10 s)
  refused   "Server has no installer" and "Asking again in N s" while the
            server answers the installer's request with 404 (60 s)
  stalled   the download after the server sent a quarter of the installer
            and nothing more (20 s, before it gives up at 30 s)

The download starts without a click: the copy's "Scripts/update.lns" asks
for it as the Download button's script does. Everything started is ended by
its PID.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xvfb_display import start_xvfb  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REGISTRY_KEY = "Software\\Tolvar\\Velmora\\Installer"
# Screen: (server behaviour, installer refusal, seconds to settle, seconds measured, download started).
SCREENS = {
    "checking": ("silent", None, 2, 6, False),
    "refused": ("refusing", "404", 5, 60, True),
    "stalled": ("stalled", None, 5, 20, True),
}


def processor_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(launcher, set_folder, core, screen):
    behaviour, refusal, settle, span, download = SCREENS[screen]
    root = tempfile.mkdtemp(prefix="launcher-waiting-cost.")
    started = []
    try:
        served = os.path.join(root, "served")
        os.makedirs(served)
        if refusal:
            with open(os.path.join(served, "refusal"), "w") as control:
                control.write(refusal)
        server = subprocess.Popen([sys.executable, "-u", os.path.join(HERE, "update-server.py"), "--port", "0",
                                   "--from", "1.0.0.0", "--to", "1.0.1.0", "--behaviour", behaviour, served],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        started.append(server)
        address = server.stdout.readline().strip()
        copy = os.path.join(root, "launcher")
        shutil.copytree(set_folder, copy)
        with open(os.path.join(copy, "Scripts", "Settings.lns"), "w") as settings:
            settings.write(f"setregpath Software\\Tolvar\\Velmora\nsetupdatepath {address}\n")
        if download:
            with open(os.path.join(copy, "Scripts", "update.lns"), "a") as update:
                update.write("showwindow downloading\ndownload progress install skip\n")
        machine = os.path.join(root, "machine")
        os.makedirs(os.path.join(machine, "tolv"))
        with open(os.path.join(machine, "tolv", "registry.ini"), "w") as registry:
            registry.write(f"[{REGISTRY_KEY}]\nVersion=1.0.0.0\nUninstall={copy}/\n")
        xvfb, display = start_xvfb("1280x1024x24")
        started.append(xvfb)
        home = os.path.join(root, "home")
        environment = dict(os.environ, HOME=home, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(home, "config"),
                           XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                           XDG_CONFIG_DIRS=machine)
        program = subprocess.Popen(["taskset", "-c", str(core), launcher], cwd=copy, env=environment,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started.append(program)
        time.sleep(settle)
        before = processor_seconds(program.pid)
        time.sleep(span)
        used = processor_seconds(program.pid) - before
        print(f"{screen}: {used * 60 / span:.2f} s of processor time per minute ({used * 100 / span:.1f}% of a core)"
              f" over {span} s", flush=True)
    finally:
        for process in reversed(started):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--core", type=int, default=7)
    parser.add_argument("launcher")
    parser.add_argument("set")
    parser.add_argument("screens", nargs="*")
    arguments = parser.parse_args()
    unknown = [screen for screen in arguments.screens if screen not in SCREENS]
    if unknown:
        parser.error("no such screen: " + ", ".join(unknown))
    for screen in arguments.screens or list(SCREENS):
        measure(os.path.abspath(arguments.launcher), os.path.abspath(arguments.set), arguments.core, screen)


if __name__ == "__main__":
    main()
