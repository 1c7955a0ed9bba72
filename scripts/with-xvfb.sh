#!/usr/bin/env bash
# with-xvfb.sh <command...>: runs the command on an X server of its own.
# Xvfb picks a free display itself (-displayfd), so runs side by side never
# take each other's display, and the server is ended by its PID afterwards.
# -noreset: a client that connects, disconnects and connects again (SDL does
# at start) would otherwise meet the server in its reset and be refused.
set -u

fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
server=$!
display=""
if read -r -t 60 display <"$fifo_dir/display" && [ -n "$display" ]; then
  DISPLAY=":$display" "$@"
  status=$?
else
  echo "with-xvfb.sh: the X server did not start:" >&2
  cat "$fifo_dir/xvfb.log" >&2
  status=1
fi
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$fifo_dir"
exit $status
