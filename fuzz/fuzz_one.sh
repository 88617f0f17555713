#!/usr/bin/env bash
# Runs one fuzz target for a given time on a working copy of its corpus, with a given number of
# parallel workers, and fails on any crash, leak, timeout or out-of-memory. Inputs the fuzzer
# finds go to WORKDIR/corpus, never into the repository; a failing input is kept in
# WORKDIR/artifacts. Prints the executions of all workers together.
# Usage: fuzz_one.sh [--fresh] TARGET BINARY WORKDIR WORKERS SECONDS
#   TARGET   fuzz_program, fuzz_route_files, fuzz_check, fuzz_jrb or fuzz_gtfs_feed (picks the
#            seeds, regressions, options)
#   WORKERS  fuzzing processes side by side, sharing the corpus
#   --fresh  start from the seeds alone, dropping what earlier runs found in WORKDIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
fresh=0
if [ "${1:-}" = "--fresh" ]; then fresh=1; shift; fi
[ $# -eq 5 ] || { echo "usage: fuzz_one.sh [--fresh] TARGET BINARY WORKDIR WORKERS SECONDS" >&2; exit 2; }
target="$1" binary="$2" work="$3" workers="$4" seconds="$5"

case "$target" in
    fuzz_program)
        corpus=program
        # Room for the sample network with a session; every input runs the program twice.
        options=(-max_len=4096 -dict="$here/program.dict")
        ;;
    fuzz_route_files)
        corpus=route_files
        options=(-max_len=4096 -dict="$here/program.dict")
        ;;
    fuzz_check)
        corpus=check
        options=(-max_len=4096 -dict="$here/program.dict")
        ;;
    fuzz_jrb)
        corpus=jrb
        options=(-max_len=2048)
        ;;
    fuzz_gtfs_feed)
        corpus=gtfs_feed
        # Room for the example feed of the tests; every input is imported twice.
        options=(-max_len=8192 -dict="$here/gtfs.dict")
        ;;
    fuzz_serve)
        corpus=serve
        # Room for a target and headers past the server's limits.
        options=(-max_len=20000)
        ;;
    *) echo "fuzz_one.sh: unknown target $target" >&2; exit 2 ;;
esac

[ "$fresh" -eq 1 ] && rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
rm -f "$work/artifacts/"* "$work/"fuzz-*.log
cp "$here/corpus/$corpus/"* "$work/corpus/"
# Every earlier finding runs first, with the seeds.
if compgen -G "$here/regressions/$corpus/*" >/dev/null; then
    cp "$here/regressions/$corpus/"* "$work/corpus/"
fi

options+=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$work/artifacts/")
# fuzz_gtfs_feed writes its feeds in a folder under TMPDIR, which libFuzzer's way of ending a
# run leaves behind: it goes in WORKDIR/tmp, removed after the run.
rm -rf "$work/tmp"
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
status=0
if [ "$workers" -eq 1 ]; then
    "$binary" "${options[@]}" "$work/corpus" >"$work/fuzz-0.log" 2>&1 || status=$?
else
    # Each worker is a process of its own on the shared corpus, logging to fuzz-N.log in the
    # folder it starts in.
    (cd "$work" && "$binary" "${options[@]}" -jobs="$workers" -workers="$workers" \
        "$work/corpus" >"$work/fuzz.log" 2>&1) || status=$?
fi

rm -rf "$work/tmp"
executions=0
for log in "$work"/fuzz-*.log; do
    n="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    executions=$((executions + ${n:-0}))
done
echo "$target: $executions executions in ${seconds} s by $workers worker(s)," \
    "corpus $(ls "$work/corpus" | wc -l) inputs"
if [ "$status" -ne 0 ] || compgen -G "$work/artifacts/*" >/dev/null; then
    echo "$target: FAILED (libFuzzer exit status $status); logs: $work/fuzz-*.log" >&2
    grep -hE 'ERROR|SUMMARY|fuzz_[a-z_]+:|Test unit written' "$work"/fuzz-*.log | head -n 20 >&2 ||
        true
    ls "$work/artifacts/" >&2
    exit 1
fi
