// route_text: the bytes of a route file as lines, and where each line that the route file
// reader stored stands in its file.
//
// Contract: loadRouteText reads a whole stream to its end and splits it at its line feeds: every
// line, those after the first empty line included, without its line feed; a last line without a
// line feed is a line. readLines counts the lines before the first empty line, which are the ones
// the reader takes. mapStoredLines runs after readFile has filled the route tables from the same
// two files (whatever its result, short of Unreadable) and gives, for each stored bus name,
// outbound route line and return route line, the index of its file line (0 for line 1). It reads
// the tables' shape only (bus count, route line counts per bus, return route line count); a file
// that does not match that shape is a fault of the checker and ends the program with a message
// and exit status 3, since the checker must never report positions the program does not share.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct RouteText {
    std::string bytes;
    std::vector<std::string_view> lines;  // views into bytes
    std::size_t readLines = 0;            // the lines before the first empty line
};

// Fills text from file, read to its end. On a read error gives false and leaves errno set.
bool loadRouteText(std::FILE* file, RouteText& text);

// Ends the checker where it and the program disagree about the files, which is a fault of the
// checker: "busroute-check: internal error: WHAT" on standard error, exit status 3.
[[noreturn]] void disagree(const char* what);

// The text of a line as the program sees it: up to its first NUL byte.
std::string_view asText(std::string_view line);

struct StoredLines {
    std::vector<int> busNames;     // per bus; -1 for bus 0 of a file that yields no first line
    std::vector<int> outbound;     // per outbound route line
    std::vector<int> returns;      // per return route line (extra ones included)
    std::vector<int> returnNames;  // the return file's first line, then its name lines, in order
};

StoredLines mapStoredLines(const RouteText& outbound, const RouteText& ret);
