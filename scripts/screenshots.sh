#!/usr/bin/env bash
# Remakes the README's pictures (docs/screenshots/*.jpg): the tour in
# tools/screenshots/tour.txt played by the headless runner, each screenshot kept
# at half size. The same game makes the same files, byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${FUWARIKA_JOBS:-$(nproc)}" --target fuwarika-screenshots
build/bin/fuwarika-screenshots resources tools/screenshots/tour.txt docs/screenshots
