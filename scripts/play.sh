#!/usr/bin/env bash
# Installs what is missing, builds the game into build/ and starts it: the desktop
# window when there is a display, otherwise the headless runner's demo script.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what it runs: the game's two programs (the tests, fuzzers and benchmarks are test.sh's).
targets=(fuwarika-headless)
if cmake --build build --target help | grep -qx '\.\.\. fuwarika'; then targets+=(fuwarika); fi
cmake --build build -j "$(nproc)" --target "${targets[@]}"
if [ -x build/bin/fuwarika ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/bin/fuwarika "$@"
fi
if [ -x build/bin/fuwarika-headless ]; then
  out=$(mktemp -d)
  echo "No display found: running the demo script headless; screenshots go to $out"
  exec build/bin/fuwarika-headless --script frontends/headless/demo.txt --data-dir "$out" --log "$out/events.jsonl" "$@"
fi
echo "The game's front ends are not built yet; the engine and its tests are (./scripts/test.sh)."
