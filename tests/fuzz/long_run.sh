#!/bin/bash
# A longer fuzzing session over every target: long_run.sh BUILD_DIR SECONDS JOBS [TARGET...]
# Each target runs in libFuzzer's fork mode for SECONDS on one core, going on past
# a crash so one session lists every distinct finding; at most JOBS run at once.
# Work (grown corpus, crash-*/leak-*/oom-*/timeout-* files, log) goes to
# BUILD_DIR/long/TARGET; the summary at the end lists executions and findings.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1") seconds=$2 jobs=$3
shift 3
targets=("$@")
declare -A max_len
while read -r t len; do
    case $t in ''|'#'*) continue ;; esac
    max_len[$t]=$len
    [ $# -eq 0 ] && targets+=("$t")
done <"$here/targets.txt"

run() {
    local t=$1 work=$build/long/$1
    mkdir -p "$work/corpus" && cp "$build/bin/fuzz_$t" "$work/"  # a rebuild must not swap it mid-run
    cd "$work"
    LSAN_OPTIONS=suppressions=$here/lsan.supp ./"fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 -max_total_time="$seconds" \
        -max_len="${max_len[$t]}" -timeout=10 -rss_limit_mb=2048 corpus "$here/$t/corpus" > log.txt 2>&1 || true
}
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 2; done
    run "$t" &
done
wait
for t in "${targets[@]}"; do
    work=$build/long/$t
    execs=$(grep -o 'exec/s: [0-9]*' "$work/log.txt" | tail -1 || true)
    last=$(grep -E '^#[0-9]+' "$work/log.txt" | tail -1 | cut -c1-120 || true)
    findings=0
    for f in "$work"/crash-* "$work"/leak-* "$work"/oom-* "$work"/timeout-* "$work"/slow-unit-*; do
        if [ -e "$f" ]; then findings=$((findings + 1)); fi
    done
    echo "$t: ${execs:-no exec/s line}, $findings findings; last: $last"
done
