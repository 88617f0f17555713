// check_state: one check's state, shared by the checker's modules, and the places it reports
// at.
//
// Contract: a Check holds the findings, both files' raw lines, the map from the route tables'
// lines to them, and what the build found; the check modules read and add to it. File numbers
// index Diagnostics::files: the outbound file, the return file, the drawing and its positions
// file. Line indexes are 0-based, as RouteText holds the lines; a Location is 1-based.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "check/diagnostics.hpp"
#include "check/route_text.hpp"

constexpr int kOutboundFile = 0;
constexpr int kReturnFile = 1;
constexpr int kDotFile = 2;
constexpr int kPositionsFile = 3;

struct Check {
    Diagnostics diagnostics;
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

// A raw line of a file.
std::string_view line(const Check& c, int file, int lineIndex);
// Where a bus's name stands (the whole file for bus 0 of a file without a first line), and
// the name, empty there.
Location busAt(const Check& c, int bus);
std::string_view busName(const Check& c, int bus);
// "FILE:LINE", for a message that names a line of the other file.
std::string position(const Check& c, int file, int lineIndex);
