#!/usr/bin/env bash
# A whole desktop session through real clicks under Xvfb, recorded: a play at a
# high level (so its growth passes 100 % and unlocks the first achievement),
# a focus loss in the middle of it (the pause sign; the resuming click is no
# touch), the result with the unlock's banner, the leaderboard with the new
# price, the achievements; then the recording replayed headless must end with
# the same final record. Pictures go to $FUWARIKA_SHOTS when it is set.
#   services_and_record.sh GAME HEADLESS
source "$(dirname "$0")/lib.sh"
game=$1 headless=$2
shots=${FUWARIKA_SHOTS:-$work}
mkdir -p "$work/data"
# A version-1 profile: level 9999, every first-time help already seen.
printf 'fuwarika-store 1\nint LEVEL 9999\nbool HELP_0 true\nbool HELP_1 true\nbool HELP_2 true\nbool HELP_3 true\nend 5\n' \
    >"$work/data/profile.store"

start_x
start_game "$game" --scale 1 --verbose --seed 5 --record "$work/session.txt" --data-dir "$work/data"
wait_for "scene MainMenuScene" 20
click 170 380                                   # Start
wait_for "scene GameScene" 20
sleep 3.5                                       # the ready sequence
xdotool mousemove --window "$win" 330 660 click --repeat 30 --delay 60 1

# Another window takes the focus: the game pauses and shows it.
xmessage -geometry +0+0 "elsewhere" &
other=$!
other_win=$(xdotool search --sync --name '^xmessage$' | head -1)
xdotool windowfocus --sync "$other_win"
wait_for "background (paused)" 10
shot "$shots/pause.png"
click 330 300                                   # on the peach: only resumes
wait_for "foreground" 10
kill $other

wait_for "scene ResultScene" 40
wait_for "banner すくすく育った!" 5
sleep 0.3
shot "$shots/banner.png"
sleep 2.5
click 320 480                                   # the first accepted tap: the finish buttons
sleep 1
click 544 96                                    # back
wait_for "scene MainMenuScene" 20
sleep 1
click 470 204                                   # the leaderboards
wait_for "background (service screen)" 5
sleep 0.3
shot "$shots/ranking.png"
click 320 480
click 160 473                                   # the achievements
sleep 0.5
shot "$shots/achievements.png"
click 320 480
sleep 0.3
kill -TERM "$game_pid"
game_exits 10

fail() { echo "FAIL: $*"; cat "$work/session.txt"; exit 1; }
price=$(awk '$1 == "score" && $2 == "com.tarnvex.fuwarika.Price" {print $3; exit}' "$work/data/records.txt")
[ -n "$price" ] && [ "$price" -gt 0 ] || fail "no price on the Price board"
grep -q '^unlock CgkI000000000EAIQA ' "$work/data/records.txt" || fail "the first growth achievement is not recorded"
downs=$(grep -c '^down ' "$work/session.txt")
# Start, the 30 taps on the peach, the result's tap and back, the two service buttons.
[ "$downs" -eq 35 ] || fail "the game got $downs presses, not 35 (the resuming click counted?)"

# The replay ends where the session ended.
"$headless" --script "$work/session.txt" --data-dir "$work/replay" --log "$work/replay.jsonl" --no-draw 2>/dev/null
python3 - "$work/session.txt" "$work/replay.jsonl" <<'PY' || fail "the replay ended elsewhere"
import json, sys
recorded = [l[len("# final "):] for l in open(sys.argv[1]) if l.startswith("# final ")]
replayed = [json.loads(l) for l in open(sys.argv[2]) if '"type":"final"' in l]
a, b = json.loads(recorded[-1]), replayed[-1]
for key in ("frame", "gameData", "gameStatus"):
    if a[key] != b[key]:
        sys.exit("%s: desktop %s, replay %s" % (key, a[key], b[key]))
PY
echo "price $price on the board, the banner shown, the replay ends on the same record"
