#!/bin/sh
# Installs the build into a fresh temporary prefix and checks what a user gets there: the
# installed busroute answers a route query on the installed sample network, the installed
# busroute-check finds that network clean, busroute-gtfs is installed beside them, and man
# renders each installed manual page (busroute's and its companion tools') without a single
# warning.
# Usage: install_test.sh CMAKE BUILD_DIR VERSION MAN   (MAN empty: man-db is missing, a failure)
set -eu
cmake="$1"
build="$2"
version="$3"
man="$4"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/busroute_install_XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
busroute="$prefix/bin/busroute"
share="$prefix/share/busroute"
page="$prefix/share/man/man1/busroute.1"
for f in "$busroute" "$share/outbound.txt" "$share/return.txt" "$page"; do
    [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done

out="$(printf '2\n1\n22\n3\n' | "$busroute" "$share/outbound.txt" "$share/return.txt")" ||
    fail "the installed busroute failed on the installed sample network"
printf '%s\n' "$out" | grep -qxF 'Fishmarket (Line 1 Harbour Crosstown) --> Merchants Row (Line 10 Night Owl) --> Opera House' ||
    fail "the installed busroute did not print the route from 1 to 22"
[ "$("$busroute" --version)" = "busroute $version" ] ||
    fail "the installed busroute --version is not the project's version"
[ -x "$prefix/bin/busroute-gtfs" ] || fail "not installed: bin/busroute-gtfs"
[ "$("$prefix/bin/busroute-gtfs" --version)" = "busroute-gtfs $version" ] ||
    fail "the installed busroute-gtfs --version is not the project's version"

check="$prefix/bin/busroute-check"
[ -f "$check" ] || fail "not installed: bin/busroute-check"
"$check" --werror "$share/outbound.txt" "$share/return.txt" >/dev/null ||
    fail "the installed busroute-check does not find the installed sample network clean"

[ -n "$man" ] || fail "man not found: install the Debian package man-db (tools/deps does it)"
# man-db's seccomp sandbox can be refused inside a container; the page needs no sandbox.
export MAN_DISABLE_SECCOMP=1
export LC_ALL=C  # plain ASCII pages, so that the names below match byte for byte
serve="$prefix/bin/busroute-serve"
[ -x "$serve" ] || fail "not installed: bin/busroute-serve"
[ "$("$serve" --version)" = "busroute-serve $version" ] ||
    fail "the installed busroute-serve --version is not the project's version"
for name in busroute busroute-check busroute-gtfs busroute-serve; do
    page="$prefix/share/man/man1/$name.1"
    [ -f "$page" ] || fail "not installed: share/man/man1/$name.1"
    warnings="$(MANWIDTH=80 "$man" --warnings -l "$page" 2>&1 >/dev/null)" ||
        fail "man failed on $name.1: $warnings"
    [ -z "$warnings" ] || fail "the manual page $name.1 renders with warnings:
$warnings"
    rendered="$(MANWIDTH=80 "$man" -l "$page" 2>/dev/null)"
    printf '%s\n' "$rendered" | grep -q 'EXIT STATUS' ||
        fail "the manual page $name.1 renders without its sections"
    [ "$name" = busroute ] || printf '%s\n' "$rendered" | grep -q 'busroute(1)' ||
        fail "the manual page $name.1 does not name busroute(1)"
done
printf '%s\n' "$(MANWIDTH=80 "$man" -l "$prefix/share/man/man1/busroute.1" 2>/dev/null)" |
    grep -q 'busroute-gtfs(1)' || fail "busroute(1) does not name busroute-gtfs(1) under SEE ALSO"
