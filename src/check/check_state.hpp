// check_state: one check's state, shared by the checker's modules, and the places it reports
// at.
//
// Contract: a Check holds the findings, both files' raw lines, the map from the route tables'
// lines to them, and what the build found; the check modules read and add to it. File numbers
// index Diagnostics::files: the outbound file, the return file, the drawing and its positions
// file. Line indexes are 0-based, as RouteText holds the lines; a Location is 1-based.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "check/diagnostics.hpp"
#include "check/route_text.hpp"

constexpr int kOutboundFile = 0;
constexpr int kReturnFile = 1;
constexpr int kDotFile = 2;
constexpr int kPositionsFile = 3;

// A finding that repeats for one cause (on one line, say) is given a few times, then counted.
constexpr int kRepeatsGiven = 3;
struct Repeats {
    std::size_t last = 0;  // the index in Diagnostics::found of the last one given
    long long count = 0;   // how many there were, given or not
    std::string scope;     // what the count says: "on this line"
};

struct Check {
    Diagnostics diagnostics;
    std::map<std::tuple<int, int, int>, Repeats> repeats;  // by (kind, file, line index)
    RouteText text[2];
    StoredLines stored;
    bool read = false;
    bool built = false;
    int stations = 0;
    std::size_t hops = 0;
};

// The byte at offset of a line, and the whole file.
Location at(int file, int lineIndex, std::size_t offset);
Location whole(int file);

Diagnostic& warn(Check& c, Location where, std::string message);
Diagnostic& fail(Check& c, Location where, std::string message);
// A warning of a kind that may repeat for one cause, the cause told by file and line index (-1
// for a cause that is no line): the first kRepeatsGiven are given, and null for the rest, which
// countRepeats counts in a note on the last one given: "and 199,993 more on this line".
Diagnostic* warnRepeated(Check& c, int kind, int file, int lineIndex, Location where,
                         std::string message, const char* scope = "on this line");
void countRepeats(Check& c);

// A raw line of a file.
std::string_view line(const Check& c, int file, int lineIndex);
// Where a bus's name stands (the whole file for bus 0 of a file without a first line), and
// the name, empty there.
Location busAt(const Check& c, int bus);
std::string_view busName(const Check& c, int bus);
// "FILE:LINE", for a message that names a line of the other file.
std::string position(const Check& c, int file, int lineIndex);
