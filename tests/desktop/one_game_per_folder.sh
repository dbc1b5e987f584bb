#!/usr/bin/env bash
# One game per data folder, under Xvfb: a second desktop game on the folder of a
# first one exits with status 2, saying why, and brings the first to the front
# (which says so over its screen); the headless runner is refused the same way;
# once the first has gone the folder is free.
#   one_game_per_folder.sh GAME HEADLESS
source "$(dirname "$0")/lib.sh"
game=$1 headless=$2
start_x 1280x1024
start_game "$game" --scale 0.5 --verbose --data-dir "$work/data"
wait_for "playing" 20

set +e
second=$(SDL_AUDIODRIVER=dummy timeout 30 "$game" --renderer cpu --data-dir "$work/data" 2>&1)
rc=$?
set -e
[ $rc -eq 2 ] || { echo "FAIL the second game: exit $rc"; echo "$second"; exit 1; }
grep -q "another game is using the data folder $work/data (process $game_pid); it is brought to the front" <<<"$second" \
    || { echo "FAIL the second game said: $second"; exit 1; }
wait_for "raised by a second game on this folder" 20

set +e
runner=$("$headless" --no-draw --data-dir "$work/data" --frames 10 2>&1)
rc=$?
set -e
if [ $rc -ne 2 ] || ! grep -q "another game is using the data folder" <<<"$runner"; then
    echo "FAIL the runner beside the game: exit $rc: $runner"; exit 1
fi

kill "$game_pid"
wait "$game_pid" || true
game_pid=""
"$headless" --no-draw --data-dir "$work/data" --frames 10 2>/dev/null || { echo "FAIL the folder stayed locked"; exit 1; }
echo "the second game was refused and raised the first; the folder is free once the first has gone"
