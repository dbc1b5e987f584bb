#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the game: the desktop
# window when there is a display, otherwise the headless runner's demo script.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/bin/fuwarika ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/bin/fuwarika "$@"
fi
if [ -x build/bin/fuwarika-headless ]; then
  out=$(mktemp -d)
  echo "No display found: running the demo script headless; screenshots go to $out"
  exec build/bin/fuwarika-headless --script frontends/headless/demo.txt --data-dir "$out" --log "$out/events.jsonl" "$@"
fi
echo "The game's front ends are not built yet; the engine and its tests are (./scripts/test.sh)."
