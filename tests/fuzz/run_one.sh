#!/bin/sh
# Runs one fuzz target for a while on its seeds: run_one.sh BINARY SEEDS SECONDS MAX_LEN WORKDIR.
# New inputs go to WORKDIR/corpus (the seeds stay as committed); a crash is written
# to WORKDIR and fails the run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1") seeds=$(realpath "$2") seconds=$3 max_len=$4 work=$5
mkdir -p "$work/corpus"
cd "$work"
LSAN_OPTIONS=suppressions=$here/lsan.supp exec "$bin" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 "$work/corpus" "$seeds"
