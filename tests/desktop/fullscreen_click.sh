#!/usr/bin/env bash
# --fullscreen drawn on the CPU (--renderer cpu) on a landscape X screen with no
# window manager: the whole game is shown, letterboxed (a 512x768 picture in the
# middle of 1024x768, black at the sides); then a click on the main menu's Start
# through X's own input path, and one more to close the first-time help, begin
# the play.
#   fullscreen_click.sh GAME
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
start_x 1024x768
start_game "$1" --fullscreen --renderer cpu --verbose --frames 1800 --data-dir "$work/data"
wait_for "scene MainMenuScene" 20
sleep 0.3
box=$(lit_box)
[ "$box" = "256 0 768 768" ] || { echo "the picture covers $box, not 256 0 768 768"; shot "$work/fullscreen.png"; exit 1; }
view_x=256 view_percent=80
click 170 380                                   # Start
wait_for "scene HelpScene" 20
click 320 480
wait_for "scene GameScene" 20
echo "the whole game shown letterboxed, and the play began"
