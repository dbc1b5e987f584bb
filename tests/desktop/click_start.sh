#!/usr/bin/env bash
# Starts the desktop game in a real X server (Xvfb), clicks the main menu's Start
# button through X's own input path, closes the first-time help with a second
# click, and checks from the game's output that the play began.
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'kill $game_pid $xvfb_pid 2>/dev/null || true; wait 2>/dev/null || true' EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&"$fd" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"

SDL_AUDIODRIVER=dummy "$game" --scale 1 --verbose --frames 1800 --data-dir "$work/data" >"$work/out.log" 2>&1 &
game_pid=$!

wait_for() {  # wait_for PATTERN SECONDS
    for _ in $(seq $(( $2 * 10 ))); do
        grep -q "$1" "$work/out.log" && return 0
        kill -0 $game_pid 2>/dev/null || break
        sleep 0.1
    done
    echo "never saw: $1"; cat "$work/out.log"; return 1
}

wait_for "scene MainMenuScene" 20
win=$(xdotool search --sync --name '^fuwarika$' | head -1)
# Start sits at design point (170, 380); the window is 640x960, y down.
xdotool mousemove --window "$win" 170 580 click 1
wait_for "scene HelpScene" 20
xdotool mousemove --window "$win" 320 480 click 1
wait_for "scene GameScene" 20
echo "the play began"
