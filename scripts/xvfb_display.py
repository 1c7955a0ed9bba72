"""An X server of a script's own: Xvfb on a display it picks itself."""

import os
import subprocess
import sys


def start_xvfb(size="1280x720x24"):
    """Starts Xvfb on a free display (-displayfd): the process and ":N".
    -noreset keeps a client that connects again from meeting the server in
    its reset. End it by its PID."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as displays:
        display = displays.readline().strip()
    if not display:
        xvfb.kill()
        xvfb.wait()
        sys.exit("the X server did not start")
    return xvfb, ":" + display
