#!/usr/bin/env bash
# Rebuilds the seed corpus of fuzz_program (fuzz/corpus/program/) from the app tests' route file
# fixtures and the sample network in data/, each packed with a scripted standard input in the
# target's input format: outbound file, byte 0x1E, return file, byte 0x1E, standard input.
# Run it after the fixtures change; the seeds are committed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fixtures="$root/tests/app/fixtures"
out="$root/fuzz/corpus/program"
rm -rf "$out"
mkdir -p "$out"

seed() {  # seed NAME OUTBOUND_FILE RETURN_FILE STDIN_TEXT (printf escapes allowed)
    { cat "$2"; printf '\036'; cat "$3"; printf '\036'; printf "$4"; } >"$out/$1"
}

data_out="$root/data/outbound.txt"
data_ret="$root/data/return.txt"
seed sample_listing "$data_out" "$data_ret" '1\n3\n'
seed sample_route "$data_out" "$data_ret" '2\n0\n40\n3\n'
seed sample_session "$data_out" "$data_ret" '1\n2\n0\n40\n2\n99\n2\n0\nx\n2\n5\n5\n3\n'
seed sample_refused "$data_out" "$data_ret" '2\n-1\n2\n3\n999999999999999999999999999999\n2\n+\n2\n1\n--5\n'
seed sample_end_at_prompt "$data_out" "$data_ret" '2\n7\n'

pair() {  # pair NAME OUTBOUND RETURN: one seed per fixture pair, with a listing and a route
    seed "$1" "$fixtures/$2" "$fixtures/$3" '1\n2\n0\n1\n2\n1\n0\n3\n'
}
pair example example_out.txt example_ret.txt
pair shifted example_out.txt shifted_ret.txt
pair too_few example_out.txt too_few_ret.txt
pair early_empty_ret example_out.txt early_empty_ret.txt
pair early_empty_out early_empty_out.txt one_ret.txt
pair crlf crlf_out.txt crlf_ret.txt
pair blank blank_out.txt blank_ret.txt
pair two_names two_names_out.txt one_ret.txt
pair hyphen_first hyphen_first_out.txt hyphen_first_ret.txt
pair no_final_lf no_final_lf_out.txt no_final_lf_ret.txt
pair empty empty.txt empty.txt
pair begins_empty begins_empty_out.txt one_ret.txt
pair nul nul_out.txt nul_ret.txt
pair buses_100 buses_100_out.txt one_ret.txt
pair buses_101 buses_101_out.txt one_ret.txt
seed example_menu "$fixtures/example_out.txt" "$fixtures/example_ret.txt" \
    '0\n4\n-1\nx1 3\n+\n--5\n99999999999999999999999999999\n-2147483649 1 3'

# A few operation sequences for fuzz_jrb (see the format at the top of fuzz_jrb.cpp).
jrb="$root/fuzz/corpus/jrb"
rm -rf "$jrb"
mkdir -p "$jrb"
{   # int keys: 1 to 11 ascending as wide keys, a search, then deletions front, middle, back
    printf '\000'
    for k in 1 2 3 4 5 6 7 8 9 10 11; do printf "\\003\\$(printf %03o "$k")\\000\\000\\000"; done
    printf '\005\004\000\000\000\007\006\003\000\017\006\000\000'
} >"$jrb/int_ascending"
{   # int keys: narrow keys with many equal ones, searches, deletions at positions
    printf '\000'
    for b in 0 8 16 255 248 0 0 64 128 127 8 200 16 24 32 0; do printf "\\000\\$(printf %03o "$b")"; done
    printf '\004\000\004\010\004\377\006\002\000\006\005\000\007\017\006\377\377'
} >"$jrb/int_equal_keys"
{   # text keys: narrow texts, then wide ones with bytes above 0x7F, searches, deletions
    printf '\001'
    for b in 0 1 5 9 13 2 6 3 7 11 15 1; do printf "\\001\\$(printf %03o "$b")"; done
    printf '\003\003abc\003\002\377\200\003\001\177\003\000\005\002\377\200\004\005\006\001\000\007'
} >"$jrb/text_keys"
{   # double keys: the signed zeros, infinities and extremes, quarters, a NaN search
    printf '\002'
    for b in 0 1 2 3 4 5 6 7 9 250 1 0; do printf "\\000\\$(printf %03o "$b")"; done
    printf '\005\000\000\000\000\000\000\370\177\004\000\004\002\006\003\000\007\017'
} >"$jrb/double_keys"
