#!/usr/bin/env bash
# The menu's privacy button opens the privacy page that ships with the game, the
# file in the resources folder, through the system's opener (a stand-in here that
# notes what it was given).
#   privacy_page.sh GAME RESOURCES
source "$(dirname "$0")/lib.sh"
game=$1 resources=$2
mkdir -p "$work/bin" "$work/data"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$work/opened.txt" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
start_x
start_game "$game" --scale 1 --verbose --seed 5 --data-dir "$work/data" --resources "$resources"
wait_for "scene MainMenuScene" 20
sleep 0.5
click 492 473                                   # the privacy button, right of the top row
for _ in $(seq 50); do [ -s "$work/opened.txt" ] && break; sleep 0.1; done
opened=$(cat "$work/opened.txt" 2>/dev/null || true)
[ "$opened" = "$(cd "$resources" && pwd)/privacy.html" ] || { cat "$work/out.log"; echo "FAIL: opened '$opened'"; exit 1; }
grep -q "<h1>ふわりか プライバシーポリシー</h1>" "$opened" || { echo "FAIL: $opened is not the privacy page"; exit 1; }
echo "the privacy button opened $opened"
