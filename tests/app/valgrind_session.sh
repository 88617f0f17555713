#!/bin/sh
# Runs one full session of busroute on the sample network under valgrind's memcheck: listing,
# a route, refused entries, exit. Fails on any memory error, on any leak of any kind, and on a
# non-zero exit status. Usage: valgrind_session.sh VALGRIND BUSROUTE DATA_DIR
set -eu
valgrind="$1"
busroute="$2"
data="$3"
# mimalloc gives free, delete and delete[] one address, so memcheck cannot tell which of them a
# block went back through and would call every release a mismatch; with mimalloc linked in, the
# sanitizer build's alloc-dealloc-mismatch check stands in for that one test.
mismatched=""
if ldd "$busroute" 2>/dev/null | grep -q mimalloc; then
    mismatched="--show-mismatched-frees=no"
fi
printf '1\n2\n0\n40\n2\n99\n2\n0\nx\n2\n5\n5\n3\n' |
    "$valgrind" --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
        $mismatched --error-exitcode=99 "$busroute" "$data/outbound.txt" "$data/return.txt" >/dev/null
