#!/usr/bin/env bash
# --fullscreen drawn by the GPU (OpenGL ES 2 through Mesa under Xvfb) on a
# landscape X screen: the design area at the screen's own pixels in the middle
# (512x768 from x = 256), the bands beside it not black but the menu's backdrop
# carried on to the screen's edges by its edge texels; then a click on Start
# through X's own input path reaches the game through the same transform, and
# one more closes the first-time help and begins the play; the game ends by
# itself (--frames) with status 0.
#   gl_fullscreen.sh GAME
source "$(dirname "$0")/lib.sh"
start_x 1024x768
start_game "$1" --fullscreen --renderer gl --verbose --frames 1200 --data-dir "$work/data"
wait_for "renderer gl" 20
wait_for "scene MainMenuScene" 20
sleep 0.3
box=$(lit_box)
[ "$box" = "0 0 1024 768" ] || { echo "the picture covers $box, not the whole screen"; shot "$work/gl.png"; exit 1; }
xwd -root -silent >"$work/shot.xwd"
python3 - "$here" "$work/shot.xwd" <<'PY' || { shot "${FUWARIKA_SHOTS:-$work}/gl-fullscreen.png"; exit 1; }
import sys
sys.path.insert(0, sys.argv[1])
from xwd2png import read
width, height, rows = read(sys.argv[2])
def at(x, y):
    return rows[y][3 * x:3 * x + 3]
# Rows where only the backdrop meets the design area's edges: each band's row
# is the backdrop's edge texel all the way to the screen's edge, not black.
bad = [(x, y) for y in (100, 300, 620) for x0, x1 in ((0, 256), (768, 1024)) for x in range(x0, x1)
       if at(x, y) != at(x0, y) or at(x, y) == b"\0\0\0"]
if bad:
    sys.exit("the bands do not carry the backdrop on at %s" % bad[:5])
PY
view_x=256 view_percent=80
click 170 380                                   # Start
wait_for "scene HelpScene" 20
click 320 480
wait_for "scene GameScene" 20
game_exits 40
echo "the whole game drawn by the GPU with its bands filled, and the play began"
