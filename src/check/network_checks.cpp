// network_checks: the checks on the stations and hops of the built network.
#include "check/network_checks.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "check/name_keys.hpp"
#include "check/strong_parts.hpp"
#include "route_format/route_format.hpp"
#include "text/message_text.hpp"

namespace {

// Parts of the network listed one by one; the rest are counted.
constexpr int kPartsListed = 10;

// ---- Warnings on the stations --------------------------------------------------------------
struct Stations {
    std::vector<Location> firstSeen;  // per station id, where its name first stands
    std::vector<int> lineStamp;       // per station id, the last route line it was met on
    std::vector<int> columnInLine;    // per station id, its first column on that line
    int lineSerial = 0;
    std::string scratch;
    std::vector<const char*> names;  // per station id, its name as the graph holds it
    int nextNew = 0;                 // the id the next station met for the first time has
};

// The station id of a name, found cheaply where it can be: the network builder gave ids in the
// order this walk meets the names, and kept each new name where it stands in the stored line,
// so a new station is known by its address; a return line mostly runs its outbound line
// backwards, so guess names the id to try next. Only the rest costs a lookup by name.
int stationOf(Graph g, Stations& s, const char* where, const char* name, int guess) {
    if (s.nextNew < static_cast<int>(s.names.size()) &&
        s.names[static_cast<std::size_t>(s.nextNew)] == where)
        return s.nextNew++;
    if (guess >= 0 && std::strcmp(s.names[static_cast<std::size_t>(guess)], name) == 0)
        return guess;
    return checkStationName(g, name);
}

// Cuts a route line into the program's station names, as the network builder cuts and trims
// them, and appends their station ids to sequence. Warns of what each name holds.
// stored is the line as the program holds it, cut in place; guesses, where given, the stations
// of its outbound line.
void cutRouteLine(Check& c, Graph g, Stations& s, int file, int lineIndex, const char* stored,
                  std::vector<int>& sequence, const std::vector<int>* guesses) {
    std::string_view text = asText(line(c, file, lineIndex));
    ++s.lineSerial;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && text[i] == kStationSeparator)
            ++i;
        if (i == text.size()) return;
        std::size_t start = i;
        while (i < text.size() && text[i] != kStationSeparator)
            ++i;
        std::string_view piece = text.substr(start, i - start);
        s.scratch.assign(piece);
        trim(s.scratch.data());
        std::string_view name(s.scratch.c_str());
        std::size_t k = sequence.size();
        int guess =
            guesses != nullptr && k < guesses->size() ? (*guesses)[guesses->size() - 1 - k] : -1;
        int station = stationOf(g, s, stored + start, s.scratch.c_str(), guess);
        if (station < 0) disagree("a station is not in the graph");
        sequence.push_back(station);
        // Past its leading blanks a name begins with a byte that trim does not remove, so its
        // first occurrence in the piece is where it stands.
        std::size_t column = name.empty() ? start : start + piece.find(name);
        auto id = static_cast<std::size_t>(station);
        if (s.firstSeen[id].file < 0) s.firstSeen[id] = at(file, lineIndex, column);

        if (name.empty()) {
            const char* where = start == 0         ? "before the first hyphen"
                                : i == text.size() ? "after the last hyphen"
                                                   : "between two hyphens";
            warn(c, at(file, lineIndex, column),
                 std::string("empty station name ") + where +
                     ": the blanks there make a station without a name");
            continue;
        }
        if (name[0] == '\f' || name[0] == '\r') {
            warn(c, at(file, lineIndex, column),
                 "the station name " + quotedName(name) + " begins with a " +
                     (name[0] == '\f' ? "form feed" : "carriage return") +
                     ", which busroute keeps: it is another station than one without it");
        }
        if (s.lineStamp[id] == s.lineSerial) {
            warn(c, at(file, lineIndex, column),
                 quotedName(name) + " occurs twice in this route line (first at column " +
                     std::to_string(s.columnInLine[id] + 1) + ")");
        } else {
            s.lineStamp[id] = s.lineSerial;
            s.columnInLine[id] = static_cast<int>(column);
        }
    }
}

std::string partText(Graph g, const StrongPart& part, int number, int count) {
    std::string text = "part " + std::to_string(number + 1) + " of " + std::to_string(count) +
                       ": " + quotedName(getVertex(g, part.firstStation));
    text += part.stations == 1
                ? " alone"
                : " and " + counted(part.stations - 1, "other station", "other stations");
    if (!part.entered && !part.left) return text + "; no hop enters or leaves it";
    if (!part.entered) return text + "; no hop enters it";
    if (!part.left) return text + "; no hop leaves it";
    return text + "; hops enter and leave it";
}

void checkReachability(Check& c, Graph g, const Stations& s) {
    StrongParts found = findStrongParts(g, c.stations);
    c.hops = found.hops;
    auto count = static_cast<int>(found.parts.size());
    if (count <= 1) return;
    // The parts form an acyclic graph of their own, so one has no hop out of it: nothing
    // outside that part can be reached from its stations.
    int sink = 0;
    while (found.parts[static_cast<std::size_t>(sink)].left)
        ++sink;
    int from = found.parts[static_cast<std::size_t>(sink)].firstStation;
    int to = sink == 0 ? found.parts[1].firstStation : 0;
    Diagnostic& d = warn(c, s.firstSeen[static_cast<std::size_t>(from)],
                         "no route leads from " + quotedName(getVertex(g, from)) + " to " +
                             quotedName(getVertex(g, to)) + ": the network falls into " +
                             std::to_string(count) +
                             " strongly connected parts (sets of stations that all reach each "
                             "other)");
    for (int p = 0; p < std::min(count, kPartsListed); ++p) {
        const StrongPart& part = found.parts[static_cast<std::size_t>(p)];
        addNote(d, s.firstSeen[static_cast<std::size_t>(part.firstStation)],
                partText(g, part, p, count));
    }
    if (count > kPartsListed)
        addNote(d, s.firstSeen[static_cast<std::size_t>(from)],
                "and " + std::to_string(count - kPartsListed) + " more parts");
}

}  // namespace

void checkNetwork(Check& c, Graph g) {
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next)
        ++c.stations;
    if (c.stations == 0) {
        // busroute starts, but has no station to list and no route to find.
        bool nul = c.text[kOutboundFile].bytes.find('\0') != std::string::npos ||
                   c.text[kReturnFile].bytes.find('\0') != std::string::npos;
        fail(c, whole(kOutboundFile),
             std::string("no station: no route line of the files names one, so busroute has no "
                         "route to find") +
                 (nul ? "; NUL bytes as these are in every other byte of a file in UTF-16, "
                        "which busroute cannot read"
                      : ""));
        return;
    }
    auto n = static_cast<std::size_t>(c.stations);
    Stations s{std::vector<Location>(n, Location{-1, 0, 0}),
               std::vector<int>(n, 0),
               std::vector<int>(n, 0),
               0,
               {},
               std::vector<const char*>(n, nullptr),
               0};
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next)
        s.names[static_cast<std::size_t>(jval_i(e->key))] = jval_s(e->val);

    std::vector<int> outbound;
    std::vector<int> back;
    for (std::size_t j = 0; j < readHolder1.size(); ++j) {
        outbound.clear();
        back.clear();
        cutRouteLine(c, g, s, kOutboundFile, c.stored.outbound[j], readHolder1[j], outbound,
                     nullptr);
        cutRouteLine(c, g, s, kReturnFile, c.stored.returns[j], readHolder2[j], back, &outbound);
        if (!std::equal(outbound.rbegin(), outbound.rend(), back.begin(), back.end())) {
            addDiagnostic(c.diagnostics, at(kReturnFile, c.stored.returns[j], 0), Severity::Note,
                          "this return line is not its outbound line (" +
                              position(c, kOutboundFile, c.stored.outbound[j]) + ") reversed");
        }
    }
    checkAlikeNames(c, s.names, s.firstSeen);
    checkReachability(c, g, s);
}
