#!/usr/bin/env bash
# idle-cost.sh <settle seconds> <measured seconds> <core> <command...>:
# starts the command on an X server of its own (scripts/with-xvfb.sh),
# pinned to one core, leaves it alone for the settle time, then prints the
# processor time it used over the measured span (all its threads, user and
# system) as seconds per minute and as a share of the core, and ends it.
set -u
if [ $# -lt 4 ]; then
  echo "usage: $0 <settle seconds> <measured seconds> <core> <command...>" >&2
  exit 2
fi
settle=$1 span=$2 core=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)

measure() {
  taskset -c "$core" "$@" >/dev/null 2>&1 &
  local program=$! ticks
  ticks=$(getconf CLK_TCK)
  cpu() { awk '{ print $14 + $15 }' "/proc/$program/stat" 2>/dev/null; }
  sleep "$settle"
  local before after
  before=$(cpu)
  sleep "$span"
  after=$(cpu)
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  if [ -z "$before" ] || [ -z "$after" ]; then
    echo "idle-cost.sh: the program ended before the measurement did" >&2
    return 1
  fi
  awk -v used=$((after - before)) -v ticks="$ticks" -v span="$span" 'BEGIN {
    seconds = used / ticks
    printf "%.2f s of processor time per minute (%.1f%% of a core)\n", seconds * 60 / span, seconds * 100 / span
  }'
}

export -f measure
export settle span core
exec "$here/with-xvfb.sh" bash -c 'measure "$@"' measure "$@"
