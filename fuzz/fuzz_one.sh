#!/usr/bin/env bash
# Runs one fuzz target for a given time on a working copy of its corpus and fails on any crash,
# leak, timeout or out-of-memory. Inputs the fuzzer finds go to WORKDIR/corpus, never into the
# repository; a failing input is kept in WORKDIR/artifacts. Prints the number of executions.
# Usage: fuzz_one.sh [--fresh] TARGET BINARY WORKDIR SECONDS
#   TARGET   fuzz_program or fuzz_jrb (picks the seed corpus, regressions and options)
#   --fresh  start from the seeds alone, dropping what earlier runs found in WORKDIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
fresh=0
if [ "${1:-}" = "--fresh" ]; then fresh=1; shift; fi
[ $# -eq 4 ] || { echo "usage: fuzz_one.sh [--fresh] TARGET BINARY WORKDIR SECONDS" >&2; exit 2; }
target="$1" binary="$2" work="$3" seconds="$4"

case "$target" in
    fuzz_program)
        corpus=program
        # Room for the sample network with a session; every input runs the program twice.
        options=(-max_len=4096 -dict="$here/program.dict")
        ;;
    fuzz_jrb)
        corpus=jrb
        options=(-max_len=2048)
        ;;
    *) echo "fuzz_one.sh: unknown target $target" >&2; exit 2 ;;
esac

[ "$fresh" -eq 1 ] && rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
rm -f "$work/artifacts/"*
cp "$here/corpus/$corpus/"* "$work/corpus/"
# Every earlier finding runs first, with the seeds.
if compgen -G "$here/regressions/$corpus/*" >/dev/null; then
    cp "$here/regressions/$corpus/"* "$work/corpus/"
fi

log="$work/fuzz.log"
status=0
"$binary" "${options[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$log" 2>&1 ||
    status=$?

executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
echo "$target: ${executions:-unknown} executions in ${seconds} s, corpus $(ls "$work/corpus" | wc -l) inputs"
if [ "$status" -ne 0 ]; then
    echo "$target: FAILED (libFuzzer exit status $status); log: $log" >&2
    grep -E 'ERROR|SUMMARY|fuzz_program:|fuzz_jrb:|Test unit written' "$log" | head -n 20 >&2 || true
    ls "$work/artifacts/" >&2
    exit 1
fi
