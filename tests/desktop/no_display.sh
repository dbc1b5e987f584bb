#!/usr/bin/env bash
# With nothing to show a window on, the game says so and exits with status 2: no
# display named at all, and a display named that nobody answers at (where SDL
# would fall back to drawing offscreen and the game would run unseen).
#   no_display.sh GAME
set -uo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failed=0
check() {  # check WHAT ENV...: the game under that environment
    local what=$1; shift
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" SDL_AUDIODRIVER=dummy \
          timeout 20 "$game" --data-dir "$data" 2>&1)
    local rc=$?
    if [ $rc -ne 2 ] || ! grep -q "no display" <<<"$out"; then
        echo "FAIL $what: exit $rc"; echo "$out"; failed=1
    fi
}
check "no display named"
check "an unreachable X display" DISPLAY=:64999
check "an unreachable Wayland display" WAYLAND_DISPLAY=fuwarika-nowhere XDG_RUNTIME_DIR="$data"
exit $failed
