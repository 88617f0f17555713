#!/usr/bin/env bash
# Rebuilds the seed corpora of fuzz/corpus/. Those of fuzz_program come from route files of the
# app tests' end-to-end tables and the sample network in data/, each packed with a scripted
# standard input in the target's input format: outbound file, byte 0x1E, return file, byte 0x1E,
# standard input; those of fuzz_route_files are their route file pairs, and those of fuzz_check
# the same pairs and a few more behind a byte of options; those of fuzz_jrb are a few operation
# sequences; those of fuzz_gtfs_feed the example feed of the gtfs tests and a few small feeds.
# The seeds are committed. What a campaign merged into the corpora (the files named by the SHA-1
# of their bytes) is kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# The seeds of this script in a corpus folder: every file not named by a SHA-1.
named() {  # named FOLDER
    find "$1" -maxdepth 1 -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' | sort
}
fresh() {  # fresh FOLDER: drops the seeds of an earlier run of this script
    mkdir -p "$1"
    named "$1" | xargs -r rm --
}

out="$root/fuzz/corpus/program"
fresh "$out"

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

pair() {  # pair NAME OUTBOUND RETURN (printf formats): one seed with a listing and a route
    seed "$1" <(printf "$2") <(printf "$3") '1\n2\n0\n1\n2\n1\n0\n3\n'
}
buses() {  # buses COUNT: the printf format of COUNT bus names, the first with one route line
    local text='Bus 1\nA - B\n'
    for ((i = 2; i <= $1; i++)); do text+="Bus $i\\n"; done
    printf '%s' "$text"
}
sample_out='Bus A\nNorth Gate - Market - Harbour\nBus B\nHarbour - Airport\nMarket-Airport\n'
sample_ret='Bus A\nHarbour - Market - North Gate\nBus B\nAirport - Harbour\nAirport-Market\n'
one_ret='Bus A\nB - A\n'
pair example "$sample_out" "$sample_ret"
pair shifted "$sample_out" 'Harbour - North Gate\nHarbour - Market - North Gate\nAirport - Harbour\nBus B\nBus C\nAirport-Market\nAirport - Nowhere\n'
pair too_few "$sample_out" 'Bus A\nHarbour - Market - North Gate\nBus B\nAirport - Harbour\n'
pair early_empty_ret "$sample_out" 'Bus A\nHarbour - Market - North Gate\n\nBus B\nAirport - Harbour\nAirport-Market\n'
pair early_empty_out 'Bus A\nA - B\n\nBus B\nC - D\n' "$one_ret"
pair crlf 'Bus A\r\nA - B\r\nBus B\r\nB - C\r\n' 'Bus A\r\nB - A\r\nBus B\r\nC - B\r\n'
pair blank 'Bus A\nA - B\n   \nC - D\n' 'Bus A\nB - A\n   \nD - C\n'
pair two_names 'Bus A\nBus B\nA - B\n' "$one_ret"
pair hyphen_first 'Night-Owl\nA - B\n' 'A - B\nB - A\n'
pair no_final_lf 'Bus A\nA - B' 'Bus A\nB - A'
pair empty '' ''
pair begins_empty '\nBus A\nA - B\n' "$one_ret"
pair nul 'Bus\000A\nA - B\000junk\n' 'Bus A\nB - A\000junk\n'
pair buses_100 "$(buses 100)" "$one_ret"
pair buses_101 "$(buses 101)" "$one_ret"
seed example_menu <(printf "$sample_out") <(printf "$sample_ret") \
    '0\n4\n-1\nx1 3\n+\n--5\n99999999999999999999999999999\n-2147483649 1 3'

# The seeds of fuzz_route_files: the route file pair of each fuzz_program seed (everything before
# its second 0x1E), without repeats.
files="$root/fuzz/corpus/route_files"
fresh "$files"
named "$out" | while IFS= read -r s; do
    end="$(LC_ALL=C grep -obUaP '\x1e' "$s" | sed -n '2s/:.*//p')"
    head -c "${end:-$(stat -c %s "$s")}" "$s" >"$files/$(basename "$s")"
done
named "$files" | while IFS= read -r s; do
    while IFS= read -r t; do
        if [[ "$t" < "$s" ]] && cmp -s "$s" "$t"; then
            rm "$s"
            break
        fi
    done < <(named "$files")
done

# The seeds of fuzz_check: each route file pair of fuzz_route_files with the drawing, and a few
# pairs of what the checker warns of, some without the drawing or with --werror (the first byte
# of an input: bit 0 draws, bit 1 is --werror).
checks="$root/fuzz/corpus/check"
fresh "$checks"
named "$files" | while IFS= read -r s; do
    { printf '\001'; cat "$s"; } >"$checks/$(basename "$s")"
done
check() {  # check NAME OPTIONS_BYTE OUTBOUND RETURN (printf formats)
    { printf "$2"; printf "$3"; printf '\036'; printf "$4"; } >"$checks/$1"
}
check utf16 '\001' 'B\000u\000s\000\n\000A\000 \000-\000 \000B\000\n\000' 'B\000u\000s\000\n\000B\000 \000-\000 \000A\000\n\000'
check nul_before_hyphen '\001' 'Bus A\nA - B\nNight Bus\000 - late\n' 'Bus A\nB - A\nNight Bus\000 - late\n'
check name_like '\003' 'Bus A\nA - B\nHarbour-Airport\nB - A\n' 'Bus A\nB - A\nHarbour-Airport\nA - B\n'
check dashes '\001' 'Bus A\nA \342\200\223 B - C\nSouth \342\210\222 North\n' 'Bus A\nC - A \342\200\223 B\nSouth \342\210\222 North\n'
check twins '\001' 'Bus A\n\303\204rzte - \303\244rzte - Central\302\240Square - Central Square\nBus B\nCafe\314\201 - Caf\303\251\n' 'Bus A\nCentral Square - \303\244rzte\nBus B\nCaf\351 - Cafe\314\201\n'
check blanks '\000' 'Bus A\nA - B\n\f\nB - A\n\302\240 \nA - B\n' 'Bus A\r\nB - A\n\f\nA - B\n\302\240 \nB - A\n'
check bidi_and_quotes '\001' 'Bus "<&>"\nA\342\200\256B - C\\\\D - E&amp;F\n' 'Bus "<&>"\nE&amp;F - C\\\\D - A\342\200\256B\n'
check invisible_confusable_typo '\001' 'Bus A\nHarbour - Airport - Market\n' 'Bus A\nMar\302\255ket - Airport - H\320\260rbuor\n'
check bom_swapped_stray '\001' '\357\273\277Bus A\nA - B\nB - C\nBus A\nC - D\n' 'Bus A\nC - B\nB - A\n\f\nBus A\nD - C\n'
check cr_line_ends '\001' 'Bus A\rA - B\r' 'Bus A\rB - A\r'

# A few operation sequences for fuzz_jrb (see the format at the top of fuzz_jrb.cpp).
jrb="$root/fuzz/corpus/jrb"
fresh "$jrb"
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

# fuzz_gtfs_feed: the example feed of the gtfs tests, a smallest feed, and small feeds that
# reach the refusals (a loop of parent stations, a stop_sequence twice, a field count that
# differs), each file ended by the separator.
out="$root/fuzz/corpus/gtfs_feed"
fresh "$out"
feed="$root/tests/gtfs/feed"
{ for f in stops routes trips stop_times agency; do cat "$feed/$f.txt"; printf '\036'; done; } \
    >"$out/example"
gtfs_seed() {  # gtfs_seed NAME STOPS ROUTES TRIPS STOP_TIMES (printf formats)
    { printf "$2"; printf '\036'; printf "$3"; printf '\036'; printf "$4"; printf '\036'
      printf "$5"; printf '\036'; } >"$out/$1"
}
gtfs_seed smallest 'stop_id,stop_name\nA,Alpha\nB,Beta\n' 'route_id,route_type\nR,3\n' \
    'route_id,trip_id\nR,t\n' 'trip_id,stop_id,stop_sequence\nt,A,1\nt,B,2\n'
gtfs_seed parents 'stop_id,stop_name,parent_station\nA,Alpha,B\nB,Beta,C\nC,Gamma,\n' \
    'route_id,route_short_name,route_long_name,route_type\nR,9,9,700\nS,9,Back,3\n' \
    'route_id,trip_id,direction_id\nR,t,0\nS,u,1\n' \
    'trip_id,stop_id,stop_sequence\nt,A,1\nt,C,2\nu,C,1\nu,B,2\n'
# Further stop patterns make further route pairs; a route of one direction returns as its last
# station alone.
gtfs_seed patterns 'stop_id,stop_name\nW,West\nM,Mid\nE,East\nF,Far\n' \
    'route_id,route_type\nR,3\nS,3\n' \
    'route_id,trip_id,direction_id\nR,a,0\nR,b,0\nR,c,0\nR,d,1\nS,e,\n' \
    'trip_id,stop_id,stop_sequence\na,W,1\na,M,2\na,F,3\nb,W,1\nb,M,2\nb,F,3\nc,W,1\nc,E,2\nc,F,3\nd,F,1\nd,M,2\nd,W,3\ne,E,1\ne,M,2\n'
gtfs_seed loop 'stop_id,stop_name,parent_station\nA,Alpha,B\nB,Beta,A\n' \
    'route_id,route_type\nR,3\n' 'route_id,trip_id\nR,t\n' \
    'trip_id,stop_id,stop_sequence\nt,A,1\nt,B,1\n'
gtfs_seed quoted '\xef\xbb\xbf"stop_id","stop_name"\r\n"A","Al-""pha"""\r\n"B","Be\nta"\r\n' \
    'route_id,route_type,route_short_name\r\nR,3,\xff\r\n' 'route_id,trip_id,x\nR,t\n' \
    'trip_id,stop_id,stop_sequence\nt,A,1\nt,B,2\n'
