#!/usr/bin/env bash
# busroute-serve's figures with wrk on 127.0.0.1: route answers per second at 1 and 4 server
# threads (the server on cores of its own, wrk's 2 threads and 64 connections on 2 other
# cores), the latency percentiles, the resident memory after 10^3 and 10^5 requests, and the
# latency of plain requests while 200 slow clients hold connections; on the sample network,
# on Plzeň from ../shared/feeds (imported with busroute-gtfs) and on the bench's network of
# 1,000 route pairs (30,861 stations). Needs a build with -DBUSROUTE_BENCH=ON (tools/test's
# build/plain) and wrk (tools/deps).
#
#     bench/serve_bench.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/plain}"
seconds="${2:-5}"
work="$(mktemp -d "${TMPDIR:-/tmp}/busroute-serve-bench-XXXXXX")"
server_pid=""
stop_server() {
    if [ -n "$server_pid" ]; then
        kill -TERM "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=""
    fi
}
trap 'stop_server; rm -rf "$work"' EXIT
cores="$(nproc)"
echo "machine: $cores cores"
[ "$cores" -ge 6 ] || echo "note: fewer than 6 cores; the goals assume at least 6"

serve="$build/src/serve/busroute-serve"
networks=(sample "$root/data/outbound.txt" "$root/data/return.txt")
feed="$root/../shared/feeds/plzen.zip"
if [ -f "$feed" ]; then
    "$build/src/gtfs/busroute-gtfs" "$feed" "$work/plzen-out.txt" "$work/plzen-ret.txt" 2>/dev/null
    networks+=(plzen "$work/plzen-out.txt" "$work/plzen-ret.txt")
fi
"$build/bench/write_network" 1000 2024 "$work/bench-out.txt" "$work/bench-ret.txt" >/dev/null
networks+=(pairs_1000 "$work/bench-out.txt" "$work/bench-ret.txt")

start_server() {  # start_server THREADS CORES OUTBOUND RETURN
    taskset -c "$2" "$serve" --listen 127.0.0.1:0 --threads "$1" "$3" "$4" 2>"$work/serve.err" &
    server_pid=$!
    for _ in $(seq 100); do
        grep -q serving "$work/serve.err" && break
        sleep 0.1
    done
    port="$(sed -n 's#.*127.0.0.1:\([0-9]*\)/#\1#p' "$work/serve.err")"
}

rss() { awk '/VmRSS/ {print $2 " kB"}' "/proc/$server_pid/status"; }

for ((i = 0; i < ${#networks[@]}; i += 3)); do
    name="${networks[i]}" out="${networks[i + 1]}" ret="${networks[i + 2]}"
    start_server 1 0 "$out" "$ret"
    stations="$(curl -s "http://127.0.0.1:$port/api/v1/network" |
        python3 -c 'import json,sys; print(len(json.load(sys.stdin)["stations"]))')"
    stop_server
    echo
    echo "== $name: $stations stations"
    for threads in 1 4; do
        server_cores="0-$((threads - 1))"
        wrk_cores="$threads-$((threads + 1))"
        start_server "$threads" "$server_cores" "$out" "$ret"
        BENCH_STATIONS="$stations" taskset -c "$wrk_cores" wrk -t2 -c64 -d"${seconds}s" --latency \
            -s "$root/bench/serve_route.lua" "http://127.0.0.1:$port/" >"$work/wrk.txt"
        rate="$(awk '/Requests\/sec/ {print $2}' "$work/wrk.txt")"
        latency="$(awk '/Latency Distribution/ {on = 1; next} on && NF == 2 {printf "p%s %s  ", $1, $2} /99%/ {on = 0}' "$work/wrk.txt")"
        errors="$(grep -E 'Non-2xx|Socket errors' "$work/wrk.txt" || true)"
        echo "$threads server thread(s), 64 connections: $rate answers/s; latency $latency${errors:+; $errors}"
        stop_server
    done
    start_server 4 0-3 "$out" "$ret"
    taskset -c 4-5 python3 "$root/bench/serve_requests.py" "$port" "$stations" 1000 1
    after_thousand="$(rss)"
    taskset -c 4-5 python3 "$root/bench/serve_requests.py" "$port" "$stations" 99000 2
    echo "resident memory: $after_thousand after 10^3 requests, $(rss) after 10^5"
    taskset -c 4-5 python3 "$root/bench/serve_slow_clients.py" "$port" "$stations"
    stop_server
done
