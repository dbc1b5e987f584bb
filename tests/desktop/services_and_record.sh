#!/usr/bin/env bash
# A whole desktop session through real clicks under Xvfb, recorded: a play at a
# high level (so its growth passes 100 % and unlocks the first achievement),
# a focus loss in the middle of it (the pause sign; the resuming click is no
# touch), the result with the unlock's banner, the leaderboard with the new
# price, the achievements; then the recording replayed headless must write the
# same event log as the desktop did (--log), line for line, and end on the final
# record the recording closes with. Pictures go to $FUWARIKA_SHOTS when it is set.
#   services_and_record.sh GAME HEADLESS
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
game=$1 headless=$2
shots=${FUWARIKA_SHOTS:-$work}
mkdir -p "$work/data"
# A version-1 profile: level 9999, every first-time help already seen.
printf 'fuwarika-store 1\nint LEVEL 9999\nbool HELP_0 true\nbool HELP_1 true\nbool HELP_2 true\nbool HELP_3 true\nend 5\n' \
    >"$work/data/profile.store"

start_x 1280x1024
start_game "$game" --scale 1 --verbose --seed 5 --record "$work/session.txt" --log "$work/desktop.jsonl" --data-dir "$work/data"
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
if [ -z "$price" ] || [ "$price" -le 0 ]; then fail "no price on the Price board"; fi
grep -q '^unlock CgkI000000000EAIQA ' "$work/data/records.txt" || fail "the first growth achievement is not recorded"
downs=$(grep -c '^down ' "$work/session.txt")
# Start, the 30 taps on the peach, the result's tap and back, the two service buttons.
[ "$downs" -eq 35 ] || fail "the game got $downs presses, not 35 (the resuming click counted?)"

# The replay does what the session did, and ends where it ended.
"$headless" --script "$work/session.txt" --data-dir "$work/replay" --log "$work/replay.jsonl" --no-draw 2>/dev/null
diff "$work/desktop.jsonl" "$work/replay.jsonl" >"$work/log.diff" || { head -20 "$work/log.diff"; fail "the replay's log differs"; }
[ "$(sed -n 's/^# final //p' "$work/session.txt")" = "$(tail -1 "$work/replay.jsonl")" ] || fail "the recording's final record is not the replay's"
echo "price $price on the board, the banner shown, the replay logs what the session did"
