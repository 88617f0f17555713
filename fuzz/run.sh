#!/usr/bin/env bash
# Builds the fuzz build (build/fuzz) when needed and runs each fuzz target for the given time,
# the targets side by side, each with the given number of workers on its working corpus in
# build/fuzz/work/TARGET (kept between runs, so long runs build on earlier ones; the seeds in
# fuzz/corpus are never written). Fails on any crash, leak, timeout or out-of-memory; a failing
# input is kept in build/fuzz/work/TARGET/artifacts. Prints the executions of each target.
# Usage: fuzz/run.sh [-j WORKERS] SECONDS [TARGET...]
#   TARGET: fuzz_program, fuzz_route_files, fuzz_check, fuzz_jrb, fuzz_gtfs_feed; default all
#   five. WORKERS: processes per target (default 1), so the run takes WORKERS times the number of
#   targets cores.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { echo "usage: fuzz/run.sh [-j WORKERS] SECONDS [TARGET...]" >&2; exit 2; }
workers=1
if [ "${1:-}" = "-j" ]; then
    [ $# -ge 2 ] || usage
    workers="$2"
    shift 2
fi
[ $# -ge 1 ] || usage
[[ "$workers" =~ ^[1-9][0-9]*$ ]] || usage
seconds="$1"
shift
if [ $# -ge 1 ]; then targets=("$@"); else targets=(fuzz_program fuzz_route_files fuzz_check fuzz_jrb fuzz_gtfs_feed); fi

if ! command -v clang++ >/dev/null; then
    echo "fuzz/run.sh: clang++ not found: install the Debian packages clang and" \
        "libclang-rt-14-dev (tools/deps does it)" >&2
    exit 1
fi
build="$root/build/fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUSROUTE_FUZZ=ON -DBUSROUTE_TESTS=OFF -DBUSROUTE_WERROR=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

pids=()
for t in "${targets[@]}"; do
    bash "$root/fuzz/fuzz_one.sh" "$t" "$build/fuzz/$t" "$build/work/$t" "$workers" "$seconds" &
    pids+=($!)
done
failed=0
for p in "${pids[@]}"; do
    wait "$p" || failed=1
done
[ "$failed" -eq 0 ] && echo "fuzz/run.sh: no finding" || echo "fuzz/run.sh: FAILED" >&2
exit "$failed"
