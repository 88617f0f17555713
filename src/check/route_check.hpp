// route_check: checks a pair of route files for what busroute refuses (errors) and for what it
// accepts but a person rarely means (warnings, notes), and draws the network.
//
// Contract: checkRouteFiles reads both files with the program's own route file reader and
// builds the network with its own network builder, so that the checker sees the files exactly
// as busroute does; a second pass over the raw bytes only supplies line and column numbers.
// It prints every finding (see diagnostics.hpp for the form) and then one summary line to out,
// writes the DOT drawing when dotPath is set and the network could be built (findings about
// what the drawing was asked to show come first; see dot_output.hpp), and returns the
// exit status: 1 when there is an error (with werror, a warning too), otherwise 0. Where the
// files have errors the network is not built, and the checks that need it are skipped. Uses the
// program's global route tables, leaves them empty, and releases everything it allocated, so it
// may run any number of times in one process. Linear in the size of the files, but for the
// logarithmic look-ups of the program's own trees.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "check/dot_output.hpp"

struct CheckRequest {
    const char* outboundPath;
    const char* returnPath;
    const char* dotPath;  // null: no drawing
    bool werror;
    DrawingRequest drawing = {};  // what the drawing shows
};

// The drawing goes through the safe writer (safe_files/safe_writer.hpp), its target checked
// before the files are read; a target that cannot be written is an error finding, told with
// the others. A FIFO is written only after the summary line, so that the findings never wait
// for its reader (a failure to write it then goes to standard error, and the status is 1).
int checkRouteFiles(const CheckRequest& request, std::FILE* out);

// The files the request reads: the two route files, and the positions file when it is given.
std::vector<std::string> inputsOf(const CheckRequest& request);
