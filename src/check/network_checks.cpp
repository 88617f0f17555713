// network_checks: the checks on the stations and hops of the built network.
#include "check/network_checks.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "check/line_checks.hpp"
#include "check/name_keys.hpp"
#include "check/strong_parts.hpp"
#include "route_format/route_format.hpp"
#include "text/confusable.hpp"
#include "text/message_text.hpp"
#include "text/name_key.hpp"
#include "text/utf8.hpp"

namespace {

// Parts of the network listed one by one; the rest are counted.
constexpr int kPartsListed = 10;

// ---- Warnings on the stations --------------------------------------------------------------
// The kinds of findings that may repeat for one cause (warnRepeated).
enum RepeatedKind { kTwiceInLine, kEmptyName };

struct Stations {
    std::vector<Location> firstSeen;  // per station id, where its name first stands
    std::vector<int> uses;            // per station id, how often the route lines name it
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

// A name as it shows: without its invisible characters.
std::string withoutInvisible(std::string_view name) {
    std::string shown;
    for (std::size_t i = 0; i < name.size();) {
        Decoded d = decodeUtf8At(name, i);
        std::size_t n = std::max<std::size_t>(1, d.length);
        if (d.length == 0 || !isInvisible(d.codepoint)) shown.append(name.substr(i, n));
        i += n;
    }
    return shown;
}

// Cuts a route line into the program's station names, as the network builder cuts and trims
// them, and appends their station ids to sequence. Warns of what each name holds.
// stored is the line as the program holds it, cut in place; guesses, where given, the stations
// of its outbound line.
void cutRouteLine(Check& c, Graph g, Stations& s, int file, int lineIndex, const char* stored,
                  std::vector<int>& sequence, std::vector<int>* columns, const int* guesses,
                  std::size_t guessCount) {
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
        int guess = guesses != nullptr && k < guessCount ? guesses[guessCount - 1 - k] : -1;
        int station = stationOf(g, s, stored + start, s.scratch.c_str(), guess);
        if (station < 0) disagree("a station is not in the graph");
        sequence.push_back(station);
        // Past its leading blanks a name begins with a byte that trim does not remove, so its
        // first occurrence in the piece is where it stands.
        std::size_t column = name.empty() ? start : start + piece.find(name);
        if (columns != nullptr) columns->push_back(static_cast<int>(column));
        auto id = static_cast<std::size_t>(station);
        ++s.uses[id];
        bool first = s.firstSeen[id].file < 0;
        if (first) s.firstSeen[id] = at(file, lineIndex, column);

        if (name.empty()) {
            const char* where = start == 0         ? "before the first hyphen"
                                : i == text.size() ? "after the last hyphen"
                                                   : "between two hyphens";
            warnRepeated(c, kEmptyName, file, lineIndex, at(file, lineIndex, column),
                         std::string("empty station name ") + where +
                             ": the blanks there make a station without a name");
            continue;
        }
        // Told once, where the station first stands.
        std::string invisible = first ? invisibleText(name, 0, column) : std::string();
        if (!invisible.empty()) {
            std::size_t shown = 0;
            while (shown < name.size() && !isInvisible(decodeUtf8At(name, shown).codepoint))
                shown += std::max<std::size_t>(1, decodeUtf8At(name, shown).length);
            warn(c, at(file, lineIndex, column + shown),
                 "the station name " + quotedName(name) + " holds " + invisible +
                     ", which busroute keeps in the name: it is another station than " +
                     quotedName(withoutInvisible(name)));
        }
        if (name[0] == '\f' || name[0] == '\r') {
            warn(c, at(file, lineIndex, column),
                 "the station name " + quotedName(name) + " begins with a " +
                     (name[0] == '\f' ? "form feed" : "carriage return") +
                     ", which busroute keeps: it is another station than one without it");
        }
        if (s.lineStamp[id] == s.lineSerial) {
            warnRepeated(c, kTwiceInLine, file, lineIndex, at(file, lineIndex, column),
                         quotedName(name) + " occurs twice in this route line (first at column " +
                             std::to_string(s.columnInLine[id] + 1) + ")");
        } else {
            s.lineStamp[id] = s.lineSerial;
            s.columnInLine[id] = static_cast<int>(column);
        }
    }
}

// The stations of every route pair's two lines, end to end: pair j's outbound line is
// outbound[outboundEnd[j], outboundEnd[j + 1]), its return line back[returnEnd[j], ...), and
// returnColumns the column of each return station.
struct Pairs {
    std::vector<int> outbound;
    std::vector<std::size_t> outboundEnd;
    std::vector<int> back;
    std::vector<int> returnColumns;
    std::vector<std::size_t> returnEnd;
};

std::span<const int> outboundOf(const Pairs& p, std::size_t j) {
    return {p.outbound.data() + p.outboundEnd[j], p.outboundEnd[j + 1] - p.outboundEnd[j]};
}
std::span<const int> returnOf(const Pairs& p, std::size_t j) {
    return {p.back.data() + p.returnEnd[j], p.returnEnd[j + 1] - p.returnEnd[j]};
}

bool isReversed(std::span<const int> outbound, std::span<const int> back) {
    return std::equal(outbound.rbegin(), outbound.rend(), back.begin(), back.end());
}

std::uint64_t hashOf(std::span<const int> stations, bool reversed) {
    std::uint64_t h = 1469598103934665603ULL;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        int id = reversed ? stations[stations.size() - 1 - i] : stations[i];
        h = (h ^ static_cast<std::uint64_t>(static_cast<unsigned>(id))) * 1099511628211ULL;
    }
    return h;
}

// Whether a person reads two names as one, which another finding then tells of: alike but for
// invisible characters, case, spacing or form, or confusable to the eye.
bool readAlike(Skeletons& skeletons, const char* a, const char* b) {
    std::string shownA = withoutInvisible(a);
    std::string shownB = withoutInvisible(b);
    if (shownA == shownB || nameKey(shownA, kStoredName) == nameKey(shownB, kStoredName))
        return true;
    std::string x;
    std::string y;
    return skeletonOf(skeletons, shownA, x) && skeletonOf(skeletons, shownB, y) && x == y;
}

std::string pairText(const Check& c, std::size_t j) {
    return "route pair " + std::to_string(j + 1) + " (" +
           position(c, kOutboundFile, c.stored.outbound[j]) + ")";
}

// A return line that is not its outbound line reversed: another pair's way back (two return
// lines in each other's place), a name typed wrong, a name that reads as the outbound one, or
// else a line that truly returns by another way, which only a note tells.
void checkReturnLines(Check& c, const Stations& s, const Pairs& p) {
    std::size_t pairs = p.outboundEnd.size() - 1;
    std::unordered_map<std::uint64_t, std::size_t> wayBack;  // first pair of each reversed hash
    bool built = false;
    std::vector<bool> told(pairs, false);
    Skeletons skeletons;
    std::vector<int> busOf;  // per route pair
    for (int b = 0; b < static_cast<int>(busLine.size()); ++b)
        busOf.insert(busOf.end(), static_cast<std::size_t>(busLine[static_cast<std::size_t>(b)]),
                     b);
    busOf.resize(pairs, -1);
    for (std::size_t j = 0; j < pairs; ++j) {
        std::span<const int> out = outboundOf(p, j);
        std::span<const int> back = returnOf(p, j);
        if (isReversed(out, back) || told[j]) continue;
        if (!built) {
            for (std::size_t k = 0; k < pairs; ++k)
                wayBack.emplace(hashOf(outboundOf(p, k), true), k);
            built = true;
        }
        auto found = wayBack.find(hashOf(back, false));
        std::size_t other = pairs;
        if (found != wayBack.end()) {
            // Pairs of one outbound line share its first entry: look for one other than j.
            for (std::size_t k = found->second; k < pairs; ++k) {
                if (k != j && isReversed(outboundOf(p, k), back)) {
                    other = k;
                    break;
                }
            }
        }
        Location here = at(kReturnFile, c.stored.returns[j], 0);
        bool swapped = other < pairs && isReversed(out, returnOf(p, other));
        // Within one bus the way back of another of its pairs runs that bus's hops all the
        // same, as an import pairs a bus's patterns; only a swap, or another bus's way back,
        // puts a hop on a bus that does not run it.
        if (other < pairs && (swapped || busOf[other] != busOf[j])) {
            if (swapped) {
                told[other] = true;
                Diagnostic& d =
                    warn(c, here,
                         "this return line and the one at " +
                             position(c, kReturnFile, c.stored.returns[other]) +
                             " stand in each other's place: this one is the way back of " +
                             pairText(c, other) + ", that one of " + pairText(c, j) +
                             ", and busroute pairs them by their order alone");
                addNote(d, at(kReturnFile, c.stored.returns[other], 0),
                        "the return line of " + pairText(c, j));
            } else {
                warn(c, here,
                     "this return line is the way back of " + pairText(c, other) +
                         ", not of its own " + pairText(c, j) +
                         ": busroute pairs the route lines by their order alone");
            }
            continue;
        }
        bool explained = out.size() == back.size();
        std::size_t size = explained ? back.size() : 0;
        for (std::size_t i = 0; i < size; ++i) {
            int meant = out[size - 1 - i];
            int held = back[i];
            if (meant == held) continue;
            const char* meantName = s.names[static_cast<std::size_t>(meant)];
            const char* heldName = s.names[static_cast<std::size_t>(held)];
            if (skeletons.checker == nullptr) skeletons = openSkeletons();
            // A name that reads as the one meant is told by its own finding.
            bool alike = readAlike(skeletons, meantName, heldName);
            TypoMatch typo = !alike && s.uses[static_cast<std::size_t>(held)] == 1
                                 ? matchWithTypos(foldName(meantName), foldName(heldName))
                                 : TypoMatch{TypoFit::None, 0};
            if (typo.fit == TypoFit::Whole && typo.edits > 0) {
                Location where = at(kReturnFile, c.stored.returns[j],
                                    static_cast<std::size_t>(p.returnColumns[p.returnEnd[j] + i]));
                Diagnostic& d = warn(
                    c, where,
                    quotedName(heldName) +
                        " stands only here, where the outbound line reversed has " +
                        quotedName(meantName) + ": did you mean " + quotedName(meantName) + "?");
                addNote(d, s.firstSeen[static_cast<std::size_t>(meant)],
                        quotedName(meantName) + " first stands here");
                continue;
            }
            explained = explained && alike;
        }
        if (!explained) {
            addDiagnostic(c.diagnostics, here, Severity::Note,
                          "this return line is not its outbound line (" +
                              position(c, kOutboundFile, c.stored.outbound[j]) + ") reversed");
        }
    }
    closeSkeletons(skeletons);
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
               std::vector<int>(n, 0),
               0,
               {},
               std::vector<const char*>(n, nullptr),
               0};
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next)
        s.names[static_cast<std::size_t>(jval_i(e->key))] = jval_s(e->val);

    // Every pair's stations, end to end: the way-back and typo checks need them all.
    Pairs p;
    std::size_t pairs = readHolder1.size();
    p.outboundEnd.assign(pairs + 1, 0);
    p.returnEnd.assign(pairs + 1, 0);
    std::vector<int> line;
    for (std::size_t j = 0; j < pairs; ++j) {
        line.clear();
        cutRouteLine(c, g, s, kOutboundFile, c.stored.outbound[j], readHolder1[j], line, nullptr,
                     nullptr, 0);
        p.outbound.insert(p.outbound.end(), line.begin(), line.end());
        p.outboundEnd[j + 1] = p.outbound.size();
        line.clear();
        const int* out = p.outbound.data() + p.outboundEnd[j];
        cutRouteLine(c, g, s, kReturnFile, c.stored.returns[j], readHolder2[j], line,
                     &p.returnColumns, out, p.outboundEnd[j + 1] - p.outboundEnd[j]);
        p.back.insert(p.back.end(), line.begin(), line.end());
        p.returnEnd[j + 1] = p.back.size();
    }
    checkReturnLines(c, s, p);
    checkAlikeNames(c, s.names, s.firstSeen);
    checkReachability(c, g, s);
}
