#!/usr/bin/env bash
# fuwarika --transfer CODE against the real server: a profile played online on
# one device (the headless runner, a roulette turn) is asked for a transfer code,
# the desktop game takes it before its game starts and plays on with the carried
# profile (its profile.store the old device's, byte for byte), the old device hears
# at its next start that it is read-only now, and the desktop's next session is
# the chain's next piece.
#   online_transfer.sh GAME HEADLESS SERVER RESOURCES
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
game=$1 headless=$2 server=$3 resources=$4
mkdir -p "$work/db" "$work/old" "$work/new"
"$server" --db "sqlite:$work/db/fuwarika.db" --resources "$resources" --port 0 --replay-workers 1 --quiet \
    >"$work/server.log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; cleanup' EXIT
url=""
for _ in $(seq 100); do
    url=$(sed -n 's|^fuwarika-server: listening at \(http://[0-9.]*:[0-9]*\)/.*|\1|p' "$work/server.log")
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { echo "the server did not start"; cat "$work/server.log"; exit 1; }

cat >"$work/roulette.txt" <<'SCRIPT'
until MainMenuScene
press NODE_MENU/2
until HelpScene
tap 320 480
until MatingScene
wait 30
press LEVEL_BTN/0
wait 120
down 0 320 105.6
up 0 320 105.6
wait 150
SCRIPT
"$headless" --data-dir "$work/old" --server "$url" --script "$work/roulette.txt" --no-draw 2>"$work/old.log" \
    || { cat "$work/old.log"; exit 1; }
grep -q "0 piece(s) waiting" "$work/old.log" || { echo "the old device's piece did not go up"; cat "$work/old.log"; exit 1; }
code=$(curl -sf -X POST -H "Authorization: Bearer $(cat "$work/old/online.secret")" \
    -H 'Content-Type: application/json' -d '{}' "$url/api/v1/transfer" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["code"])')

start_x 1280x1024
start_game "$game" --scale 1 --verbose --data-dir "$work/new" --server "$url" --transfer "$code" --frames 150
wait_for "transfer taken" 20
game_exits 30
cmp "$work/old/profile.store" "$work/new/profile.store" || { echo "the carried profile differs"; exit 1; }

"$headless" --data-dir "$work/old" --server "$url" --script "$work/roulette.txt" --no-draw 2>"$work/old2.log" || true
grep -q "read-only (carried to another device)" "$work/old2.log" || { echo "the old device is not read-only"; cat "$work/old2.log"; exit 1; }
[ ! -e "$work/old/journal/piece-2.json" ] || { echo "the old device recorded on"; exit 1; }

# The desktop's own next session (here through the runner on its data) is piece 2 of the chain.
sed -i '3,4d' "$work/roulette.txt"   # the roulette's help was seen on the old device
"$headless" --data-dir "$work/new" --server "$url" --script "$work/roulette.txt" --no-draw 2>"$work/new.log" \
    || { cat "$work/new.log"; exit 1; }
grep -q "0 piece(s) waiting" "$work/new.log" || { cat "$work/new.log"; exit 1; }
seq=$(curl -sf -H "Authorization: Bearer $(cat "$work/new/online.secret")" "$url/api/v1/me" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["chain"]["seq"])')
[ "$seq" = 2 ] || { echo "the chain stands at $seq, not 2"; exit 1; }
echo "transfer to the desktop: ok"
