// route_text: a route file split into lines, and the stored lines traced back to them.
#include "check/route_text.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/route_files.hpp"

namespace {

bool same(std::string_view line, const char* stored) {
    return asText(line) == std::string_view(stored);
}

}  // namespace

void disagree(const char* what) {
    std::fprintf(stderr, "busroute-check: internal error: %s\n", what);
    std::exit(3);
}

bool loadRouteText(std::FILE* file, RouteText& text) {
    text = RouteText{};
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.bytes.append(buffer, n);
    if (std::ferror(file)) return false;

    std::string_view all(text.bytes);
    bool empty = false;
    while (!all.empty()) {
        std::size_t end = all.find('\n');
        std::string_view line = all.substr(0, end);
        text.lines.push_back(line);
        if (line.empty()) empty = true;
        if (!empty) ++text.readLines;
        if (end == std::string_view::npos) break;
        all.remove_prefix(end + 1);
    }
    return true;
}

std::string_view asText(std::string_view line) {
    return line.substr(0, line.find('\0'));
}

StoredLines mapStoredLines(const RouteText& outbound, const RouteText& ret) {
    StoredLines stored;
    // The outbound file is the first line, then each bus's route lines in their counted runs,
    // each run after its bus's name line.
    int next = 0;
    for (int b = 0; b < sizeBuses; ++b) {
        if (b == 0 && outbound.readLines == 0) {
            stored.busNames.push_back(-1);
        } else {
            stored.busNames.push_back(next++);
        }
        for (int k = 0; k < busLine[static_cast<std::size_t>(b)]; ++k)
            stored.outbound.push_back(next++);
    }
    if (static_cast<std::size_t>(next) != outbound.readLines)
        disagree("the outbound file's lines do not match the route tables");
    for (std::size_t b = 0; b < buses.size(); ++b) {
        int at = stored.busNames[b];
        if (at >= 0 && !same(outbound.lines[static_cast<std::size_t>(at)], buses[b]))
            disagree("a bus name differs from its line in the outbound file");
    }
    for (std::size_t j = 0; j < readHolder1.size(); ++j) {
        if (!same(outbound.lines[static_cast<std::size_t>(stored.outbound[j])], readHolder1[j]))
            disagree("a route line differs from its line in the outbound file");
    }

    // The return file's first line is dropped whatever it holds; of the rest, the route lines
    // are stored and the name lines dropped.
    for (std::size_t i = 0; i < ret.readLines; ++i) {
        if (i > 0 && isRouteLine(ret.lines[i])) {
            stored.returns.push_back(static_cast<int>(i));
        } else {
            stored.returnNames.push_back(static_cast<int>(i));
        }
    }
    if (stored.returns.size() != readHolder2.size())
        disagree("the return file's lines do not match the route tables");
    for (std::size_t j = 0; j < readHolder2.size(); ++j) {
        if (!same(ret.lines[static_cast<std::size_t>(stored.returns[j])], readHolder2[j]))
            disagree("a route line differs from its line in the return file");
    }
    return stored;
}
