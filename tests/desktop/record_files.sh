#!/usr/bin/env bash
# A bug report's files (--record, --log) under Xvfb: a file that is there is kept
# unless --force, a link is never followed, the two options may not name one file,
# and a write that fails (a file size limit standing in for a full disk) is said
# at once while the game goes on, and the game ends with status 1.
#   record_files.sh GAME
source "$(dirname "$0")/lib.sh"
game=$1
start_x 1280x1024
failed=0
run() {  # run WANT_STATUS SAID ARGS...: the game for 120 frames
    local want=$1 said=$2; shift 2
    SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
        timeout 60 "$game" --renderer cpu --scale 0.5 --frames 120 --data-dir "$work/data" "$@" >"$work/out.log" 2>&1
    local rc=$?
    if [ $rc -ne "$want" ] || ! grep -q -- "$said" "$work/out.log"; then
        echo "FAIL $*: exit $rc, wanted $want and \"$said\""; cat "$work/out.log"; failed=1
        return 1
    fi
}
echo "kept" >"$work/there.txt"
echo "not yours" >"$work/target"
ln -s "$work/target" "$work/link.txt"

set +e
run 0 "playing" --record "$work/new.txt" --log "$work/new.jsonl"
run 2 "is there already (--force replaces it)" --record "$work/there.txt"
run 2 "a link, which is never followed" --force --log "$work/link.txt"
run 2 "name the same file" --record "$work/same.txt" --log "$work/same.txt"
run 2 "name the same file" --force --record "$work/same.txt" --log "$work/./same.txt"
run 0 "playing" --force --record "$work/there.txt"
# 1 KiB blocks: the log passes 2 KiB within the first two seconds.
if ! (ulimit -f 2; trap '' XFSZ; run 1 "cannot write the log .*the session goes on without it" \
    --record "$work/full.txt" --log "$work/full.jsonl"); then
    failed=1
fi
set -e

[ "$(cat "$work/target")" = "not yours" ] || { echo "FAIL the link was followed"; failed=1; }
grep -q '^# final ' "$work/new.txt" || { echo "FAIL the new recording has no final record"; failed=1; }
grep -q '^# final ' "$work/there.txt" || { echo "FAIL --force did not replace the file"; failed=1; }
grep -q '^# final ' "$work/full.txt" || { echo "FAIL the recording beside the full log was not kept"; failed=1; }
exit $failed
