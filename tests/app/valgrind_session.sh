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
