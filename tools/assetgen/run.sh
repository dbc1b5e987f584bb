#!/usr/bin/env bash
# Builds the asset generator and runs every generator program, in a fixed order,
# into the resources folder and the 2x pictures into the folder beside it (the
# committed resources/ and resources-2x/ by default):
#   tools/assetgen/run.sh [resources-dir [2x-dir]]
# Environment: BUILD_DIR (default build-assetgen in the repository) and JOBS.
# Each program is build/bin/assetgen_<family> and takes the resources folder as
# its first argument; the picture families also draw the 2x set with --scale 2.
# Known families run first in this order, then any other generator program the
# build made, sorted by name, so the order never depends on the file system.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$repo/resources}"
out2x="${2:-${out%/}-2x}"
build="${BUILD_DIR:-$repo/build-assetgen}"
jobs="${JOBS:-8}"

# The look-at tools (tools/assetgen/preview/ and the armature preview) write no
# resources; they are not generators.
not_generators=(assetgen_preview assetgen_fontpreview assetgen_mockup assetgen_armature_preview)
order=(assetgen_images assetgen_moji assetgen_fonts assetgen_armature assetgen_sounds)
# The families that draw pictures, and so a 2x set too.
pictures=(assetgen_images assetgen_moji assetgen_fonts assetgen_armature)

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFUWARIKA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target $(cd "$repo/tools/assetgen" && \
    grep -ho 'add_executable(assetgen_[A-Za-z0-9_]*' */CMakeLists.txt | sed 's/add_executable(//' | sort -u) >/dev/null

mkdir -p "$out" "$out2x"
programs=()
for p in "${order[@]}"; do
  [ -x "$build/bin/$p" ] && programs+=("$p")
done
while IFS= read -r p; do
  name="$(basename "$p")"
  skip=0
  for q in "${order[@]}" "${not_generators[@]}"; do [ "$q" = "$name" ] && skip=1; done
  [ $skip -eq 0 ] && programs+=("$name")
done < <(find "$build/bin" -maxdepth 1 -type f -name 'assetgen_*' -perm -u+x | LC_ALL=C sort)

for p in "${programs[@]}"; do
  echo "assetgen: $p"
  "$build/bin/$p" "$out"
  for q in "${pictures[@]}"; do
    if [ "$q" = "$p" ]; then
      echo "assetgen: $p --scale 2"
      "$build/bin/$p" "$out2x" --scale 2
    fi
  done
done
