#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and benchmarks with.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config mold
  # The test preset compiles with clang: it builds sanitized code about twice
  # as fast as GCC.
  clang
  # scripts/check-format.sh checks changed lines against .clang-format.
  clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev libtinyxml-dev
  libogg-dev libvorbis-dev libtheora-dev libmp3lame-dev libopenal-dev libfaudio-dev libswscale-dev
  # FFmpeg demuxes and decodes the "wmv" and "avi" videos behind the filter graph.
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libsqlite3-dev libcurl4-openssl-dev libenet-dev libglew-dev libmuparser-dev
  angelscript-dev libsdl2-dev libegl-dev libgles-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  xvfb fonts-dejavu-core locales
  # The play tests send key and mouse events through the X server's XTEST extension.
  libxtst-dev
  # XCB: the game hears from the X server when its window is wholly covered.
  libxcb1-dev
  # libxxhash: the XXH3-64 digest that ends each save slot, and a peer of the hash benchmark.
  libmimalloc-dev libxxhash-dev libconcurrentqueue-dev libpugixml-dev
  libtinyxml2-dev libdeflate-dev glslang-dev spirv-tools libspirv-cross-c-shared-dev
  # ISA-L's inflater decompresses the packs' sequential entries, over twice as fast as zlib.
  libisal-dev
  # SHA-256 of downloaded installers (libcrypto).
  libssl-dev
  # scripts/update-server.py serves the launcher's demo updates and those of its play test.
  python3
  # Debian's OpenGL ES 2.0 programs (es2_info, es2gears_x11), run on vitrel
  # by its tests; Xlib, which vitrel measures X11 windows with.
  mesa-utils-bin libx11-dev
  # SDL2's test programs: testgles2 runs on vitrel in its tests.
  libsdl2-tests
  # The animation benchmark compares bone blending with the same arithmetic on GLM.
  libglm-dev
  # The queue benchmark's peer that keeps first-in first-out order across
  # producers (Boost.Lockfree).
  libboost-dev
)

# A decimal-comma locale, so the tests can show that number text ignores it.
ensure_test_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

ensure_test_locale
