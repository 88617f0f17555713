// route_format: the facts of the route file format that busroute, busroute-check and
// busroute-gtfs all rely on, so that the readers, the checker and the writer agree on them.
//
// Contract: constants and constexpr functions only, with no state and nothing to link; every
// layer and every tool may include it. A route line holds station names separated by hyphens (a
// run of hyphens is one separator); blanks around a name are no part of it, so a writer puts
// one blank on each side of the hyphen for people to read. The buses of a pair of files are
// numbered by their name lines from 0 (the bus index); each bus has a one-byte code, and the
// codes stay distinct for at most kMaxBuses buses. busCode and busIndexOf are each other's
// inverse for the indices 0 to kMaxBuses - 1; any other index is misuse and gives a code that
// another bus may have.
#pragma once

#include <string_view>

// The most buses a pair of route files may name.
constexpr int kMaxBuses = 100;

// The code of bus index 0; bus index i has the code kFirstBusCode + i.
constexpr int kFirstBusCode = 0x31;

// The station separator of a route line; a line that holds it is a route line.
constexpr char kStationSeparator = '-';

// The separator as written between two station names, with its blanks.
constexpr std::string_view kWrittenSeparator = " - ";

// The code byte of a bus. Unsigned arithmetic keeps the indices from 79 on, whose codes lie
// above 0x7F, well defined; the byte is stored in a plain char all the same.
constexpr char busCode(int busIndex) {
    return static_cast<char>(static_cast<unsigned char>(kFirstBusCode + busIndex));
}

// The bus index of a code byte.
constexpr int busIndexOf(char code) {
    return static_cast<unsigned char>(code) - kFirstBusCode;
}

static_assert(busIndexOf(busCode(kMaxBuses - 1)) == kMaxBuses - 1,
              "every bus code fits in one byte");
static_assert(busCode(0) == '1' && busCode(9) == ':', "the first codes are the digits from 1");
