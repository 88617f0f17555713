#!/bin/sh
# Runs one full session of busroute on the sample network under valgrind's memcheck: listing,
# a route, refused entries, exit. Fails on any memory error, on any leak of any kind, and on a
# non-zero exit status. Usage: valgrind_session.sh VALGRIND BUSROUTE DATA_DIR
set -eu
valgrind="$1"
busroute="$2"
data="$3"
# The program's operator new and delete are malloc and free underneath, so memcheck sees only
# those; the sanitizer build's alloc-dealloc-mismatch check covers new and delete pairing.
printf '1\n2\n0\n40\n2\n99\n2\n0\nx\n2\n5\n5\n3\n' |
    "$valgrind" --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
        --error-exitcode=99 "$busroute" "$data/outbound.txt" "$data/return.txt" >/dev/null

# The one-shot answers under memcheck too: a route in text and in JSON, the stations holding a
# text, and a name that needs the nearest names, each with its own exit status; the answers go
# to a folder of the run's own.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
oneShot() {  # oneShot STATUS ARGUMENTS...
    expected="$1"
    shift
    status=0
    "$valgrind" --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
        --error-exitcode=99 "$busroute" "$@" "$data/outbound.txt" "$data/return.txt" \
        >"$scratch/out" 2>"$scratch/err" || status=$?
    if [ "$status" -ne "$expected" ]; then
        cat "$scratch/err" >&2
        echo "busroute $*: status $status, not $expected" >&2
        exit 1
    fi
}
oneShot 0 --route "harbour terminal" "Velmora Airfield"
oneShot 0 --route 0 opera --format json
oneShot 0 --stations hall --format json
oneShot 2 --route "Harbr Terminal" 3
