#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game in
# its data folder.
# "./run.sh bench" runs the benchmark programs and prints their tables.
# "./run.sh launcher" starts the launcher in its demo set.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

run_benchmarks() {
  for program in build/release/bench/*/bench_*; do
    [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    "$program" --benchmark_min_time=0.2
  done
}

# The demo game counts as installed in the user's registry document, as an
# installer would record it, so that the launcher can check for its updates.
register_demo_game() {
  local registry="${XDG_CONFIG_HOME:-$HOME/.config}/tolv/registry.ini"
  local key='[Software\Tolvar\Velmora\Installer]'
  if grep -qxF "$key" "$registry" 2>/dev/null; then
    return
  fi
  local version
  version=$(sed -n 's/^project(Tolvar VERSION \([0-9.]*\).*/\1.0/p' CMakeLists.txt)
  mkdir -p "$(dirname "$registry")"
  printf '%s\nVersion=%s\nUninstall=%s/\n' "$key" "$version" "$PWD/build/release/data/velmora" >>"$registry"
}

if [ "${1:-}" = "launcher" ]; then
  # The demo set that the build writes is the launcher's folder.
  shift
  register_demo_game
  cd build/release/data/launcher
  exec ../../launcher/tolvlauncher "$@"
elif [ "${1:-}" = "bench" ]; then
  run_benchmarks
elif [ ! -x build/release/game/velmora ] || [ ! -d build/release/data/velmora ]; then
  echo "run.sh: the build made no build/release/game/velmora or its demo set; see the build's output above" >&2
  exit 1
else
  # The demo set that the build writes is the game's root folder.
  cd build/release/data/velmora
  exec ../../game/velmora "$@"
fi
