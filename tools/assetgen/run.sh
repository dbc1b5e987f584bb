#!/usr/bin/env bash
# Builds the asset generator and runs every generator program, in a fixed order,
# into the resources folder (the committed one by default):
#   tools/assetgen/run.sh [resources-dir]
# Environment: BUILD_DIR (default build-assetgen in the repository) and JOBS.
# Each program is build/bin/assetgen_<family> and takes the resources folder as
# its first argument. Known families run first in this order, then any other
# generator program the build made, sorted by name, so the order never depends
# on the file system.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$repo/resources}"
build="${BUILD_DIR:-$repo/build-assetgen}"
jobs="${JOBS:-8}"

# The look-at tools (tools/assetgen/preview/ and the armature preview) write no
# resources; they are not generators.
not_generators=(assetgen_preview assetgen_fontpreview assetgen_mockup assetgen_armature_preview)
order=(assetgen_images assetgen_moji assetgen_fonts assetgen_armature assetgen_sounds)

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFUWARIKA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target $(cd "$repo/tools/assetgen" && \
    grep -ho 'add_executable(assetgen_[A-Za-z0-9_]*' */CMakeLists.txt | sed 's/add_executable(//' | sort -u) >/dev/null

mkdir -p "$out"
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
done
