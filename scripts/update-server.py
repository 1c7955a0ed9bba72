#!/usr/bin/env python3
"""Serves an update of the demo game to the launcher on 127.0.0.1.

update-server.py [--port N] [--from VERSION] [--to VERSION] [--behaviour B] FOLDER

Writes into FOLDER/tools the update file "update.dat" (the offered version,
the installer's address and its SHA-256) and the installer
"install_<from>-<to>.exe", a shell script of about a megabyte that records
the new version as the installed one in the user's "tolv/registry.ini", then
serves FOLDER until it is ended. --from is the installed version (the
build's, as "./run.sh launcher" records it, by default), --to the offered
one (one more in the third part by default). --port 0 takes a free port; the
first line printed is the update file's address, once the server listens:
start a launcher after it, not a while after starting the server.

--behaviour lets the server misbehave the way real ones do:
  good       serves both files (the default)
  silent     takes every request and never answers
  stalled    sends the installer's headers and a quarter of it, then nothing
  truncated  sends half the installer and closes the connection
  baddigest  the update file names a digest the installer does not have
  refusing   answers the installer's requests as FOLDER/refusal says at each
             request: "404", "500", "loop" (a redirect to itself) or, when
             the file is missing or empty, with the installer
  endless    the update file's answer declares 10^12 bytes and never ends
  huge       the installer's answer declares 10^18 bytes, more than the
             launcher downloads, and sends nothing more than its start
"""

import argparse
import hashlib
import http.server
import os
import re
import sys
import threading
import time

REGISTRY_KEY = "Software\\Tolvar\\Velmora\\Installer"


def build_version():
    # The project's version in the four parts the launcher compares.
    lists = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "CMakeLists.txt")
    with open(lists) as source:
        match = re.search(r"project\(Tolvar VERSION ([0-9.]+)", source.read())
    parts = (match.group(1).split(".") + ["0"] * 4)[:4]
    return ".".join(parts)


def next_version(version):
    parts = version.split(".")
    parts[2] = str(int(parts[2]) + 1)
    return ".".join(parts)
INSTALLER_SIZE = 1 << 20


def installer_script(version):
    # Rewrites the installer's key in the user's registry document with the
    # new version, keeping every other line.
    body = f"""#!/bin/sh
# The demo game's patch installer: the game is now at version {version}.
config="${{XDG_CONFIG_HOME:-$HOME/.config}}/tolv"
mkdir -p "$config"
registry="$config/registry.ini"
touch "$registry"
awk -v key='[{REGISTRY_KEY.replace(chr(92), chr(92) * 2)}]' -v version='{version}' '
  $0 == key {{ print; print "Version=" version; inside = 1; next }}
  /^\\[/ {{ inside = 0 }}
  inside && /^Version=/ {{ next }}
  {{ print }}
' "$registry" > "$registry.new" && mv "$registry.new" "$registry"
echo "Velmora is now at version {version}"
exit 0
"""
    padding = "# " + "-" * 76 + "\n"
    return (body + padding * ((INSTALLER_SIZE - len(body)) // len(padding))).encode()


def write_update(folder, port, installed, offered, bad_digest):
    tools = os.path.join(folder, "tools")
    os.makedirs(tools, exist_ok=True)
    installer = installer_script(offered)
    with open(os.path.join(tools, f"install_{installed}-{offered}.exe"), "wb") as out:
        out.write(installer)
    digest = hashlib.sha256(installer + (b"changed" if bad_digest else b"")).hexdigest()
    with open(os.path.join(tools, "update.dat"), "w", newline="\n") as out:
        out.write(f"{offered}\nhttp://127.0.0.1:{port}/tools/install.exe\n{digest}\n")


class UpdateHandler(http.server.SimpleHTTPRequestHandler):
    behaviour = "good"
    stop = threading.Event()

    def log_message(self, format, *args):
        sys.stderr.write("update-server: " + (format % args) + "\n")

    def do_GET(self):
        installer = self.path.endswith(".exe")
        if self.behaviour == "endless" and not installer:
            self.endless()
            return
        if installer and self.behaviour == "refusing" and self.refuse():
            return
        if self.behaviour == "silent" or (installer and self.behaviour in ("stalled", "truncated", "huge")):
            self.misbehave(installer)
            return
        super().do_GET()

    def refuse(self):
        try:
            with open(os.path.join(self.directory, "refusal")) as control:
                refusal = control.read().strip()
        except OSError:
            refusal = ""
        if refusal == "loop":
            self.send_response(302)
            self.send_header("Location", self.path)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        if refusal in ("404", "500"):
            self.send_error(int(refusal))
            return True
        return False

    def endless(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(10 ** 12))
        self.end_headers()
        line = b"1.0.1.0 and more and more\n" * 2048
        try:
            while not self.stop.is_set():
                self.wfile.write(line)
        except OSError:
            pass
        self.close_connection = True

    def misbehave(self, installer):
        if self.behaviour == "silent":
            self.stop.wait()
            return
        path = self.translate_path(self.path)
        try:
            with open(path, "rb") as source:
                content = source.read()
        except OSError:
            self.send_error(404)
            return
        huge = self.behaviour == "huge"
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(10 ** 18 if huge else len(content)))
        self.end_headers()
        share = 1024 if huge else len(content) // (4 if self.behaviour == "stalled" else 2)
        self.wfile.write(content[:share])
        self.wfile.flush()
        if self.behaviour in ("stalled", "huge"):
            self.stop.wait()
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--from", dest="installed", default=build_version())
    parser.add_argument("--to", dest="offered")
    parser.add_argument("--behaviour", default="good",
                        choices=["good", "silent", "stalled", "truncated", "baddigest", "refusing", "endless", "huge"])
    arguments = parser.parse_args()

    offered = arguments.offered or next_version(arguments.installed)
    UpdateHandler.behaviour = arguments.behaviour
    folder = os.path.abspath(arguments.folder)
    handler = lambda *args, **kwargs: UpdateHandler(*args, directory=folder, **kwargs)
    # Bound first, for the port the update file names, but listening only
    # once the files are written: a launcher that connects sooner is told
    # at once that no server is there, instead of waiting unanswered while a
    # busy machine writes the installer. The address is printed once it
    # listens.
    server = http.server.ThreadingHTTPServer(("127.0.0.1", arguments.port), handler, bind_and_activate=False)
    server.daemon_threads = True
    try:
        server.server_bind()
        port = server.server_address[1]
        write_update(folder, port, arguments.installed, offered, arguments.behaviour == "baddigest")
        server.server_activate()
    except OSError:
        server.server_close()
        raise
    print(f"http://127.0.0.1:{port}/tools/update.dat", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        UpdateHandler.stop.set()
        server.server_close()


if __name__ == "__main__":
    main()
