#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: in build/, or
# in build-sanitize/ when the arguments ask for the sanitizers
# (./scripts/test.sh -DFUWARIKA_SANITIZE=ON), so build/ never keeps their flags.
# Other arguments go to cmake; FUWARIKA_CTEST_ARGS to ctest (e.g. "-LE web").
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=${FUWARIKA_JOBS:-$(nproc)}  # several checkouts building at once share the cores
dir=build
sanitize=OFF
for a in "$@"; do
  case $a in -DFUWARIKA_SANITIZE=ON | -DFUWARIKA_SANITIZE:BOOL=ON) dir=build-sanitize sanitize=ON ;; esac
done
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUWARIKA_SANITIZE="$sanitize" "$@"
cmake --build "$dir" -j "$jobs"
# shellcheck disable=SC2086  # the ctest arguments are words
ctest --test-dir "$dir" --output-on-failure -j "$jobs" ${FUWARIKA_CTEST_ARGS:-}
