#!/bin/sh
# Builds the web game into OUT_DIR/site with Debian's Emscripten:
#   frontends/web/build.sh OUT_DIR [JOBS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$1
jobs=${2:-${FUWARIKA_JOBS:-$(nproc)}}
# Debian's emcc finds Debian's acorn for its optimiser only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$out"
# FUWARIKA_WERROR=ON makes every warning an error here too (CI).
emcmake cmake -S "$here" -B "$out" -DCMAKE_BUILD_TYPE=Release -DFUWARIKA_WERROR="${FUWARIKA_WERROR:-OFF}" \
  >"$out/configure.log" 2>&1 || {
  cat "$out/configure.log"
  exit 1
}
cmake --build "$out" -j "$jobs"
