// route_check: reading, building and every check of busroute-check, in the order they run.
#include "check/route_check.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "check/diagnostics.hpp"
#include "check/dot_output.hpp"
#include "check/route_text.hpp"
#include "check/strong_parts.hpp"

namespace {

constexpr int kOutboundFile = 0;
constexpr int kReturnFile = 1;
constexpr int kDotFile = 2;
constexpr int kPositionsFile = 3;

// The bus table listing prints a code as the raw byte; from this bus index on it is no
// printable ASCII (0x7F, then bytes above it).
constexpr int kFirstUnprintableCode = 0x7F - 0x31;
// Parts of the network listed one by one; the rest are counted.
constexpr int kPartsListed = 10;

struct Check {
    Diagnostics diagnostics;
    RouteText text[2];
    StoredLines stored;
    bool read = false;
    bool built = false;
    int stations = 0;
    std::size_t hops = 0;
};

Location at(int file, int lineIndex, std::size_t offset) {
    return {file, lineIndex + 1, static_cast<int>(offset) + 1};
}

Location whole(int file) {
    return {file, 0, 0};
}

Diagnostic& warn(Check& c, Location where, std::string message) {
    return addDiagnostic(c.diagnostics, where, Severity::Warning, std::move(message));
}

Diagnostic& fail(Check& c, Location where, std::string message) {
    return addDiagnostic(c.diagnostics, where, Severity::Error, std::move(message));
}

std::string_view line(const Check& c, int file, int lineIndex) {
    return c.text[file].lines[static_cast<std::size_t>(lineIndex)];
}

// Where a bus's name stands; the whole file for bus 0 of a file without a first line.
Location busAt(const Check& c, int bus) {
    int lineIndex = c.stored.busNames[static_cast<std::size_t>(bus)];
    return lineIndex < 0 ? whole(kOutboundFile) : at(kOutboundFile, lineIndex, 0);
}

std::string_view busName(const Check& c, int bus) {
    int lineIndex = c.stored.busNames[static_cast<std::size_t>(bus)];
    return lineIndex < 0 ? std::string_view() : asText(line(c, kOutboundFile, lineIndex));
}

std::string position(const Check& c, int file, int lineIndex) {
    return c.diagnostics.files[static_cast<std::size_t>(file)] + ":" +
           std::to_string(lineIndex + 1);
}

// ---- Reading -------------------------------------------------------------------------------
// Reads both files once, as raw lines, and hands the program's reader the very bytes, so that a
// file that cannot be read twice (a pipe) is checked as busroute would read it. Gives false when
// either cannot be read; the route tables may then hold part of a file.
bool readBoth(Check& c, const CheckRequest& request) {
    const char* paths[2] = {request.outboundPath, request.returnPath};
    std::FILE* files[2] = {nullptr, nullptr};
    for (int f = 0; f < 2; ++f) {
        files[f] = std::fopen(paths[f], "r");
        if (files[f] == nullptr)
            fail(c, whole(f), std::string("cannot open the file: ") + std::strerror(errno));
    }
    bool opened = files[0] != nullptr && files[1] != nullptr;
    bool loaded = opened;
    for (int f = 0; opened && f < 2; ++f) {
        if (!loadRouteText(files[f], c.text[f])) {
            fail(c, whole(f), std::string("cannot read the file: ") + std::strerror(errno));
            loaded = false;
        }
    }
    for (std::FILE* file : files) {
        if (file != nullptr) std::fclose(file);
    }
    if (!loaded) return false;

    ReadResult result = ReadResult::Unreadable;
    std::FILE* outbound =
        fmemopen(c.text[kOutboundFile].bytes.data(), c.text[kOutboundFile].bytes.size(), "r");
    std::FILE* back =
        fmemopen(c.text[kReturnFile].bytes.data(), c.text[kReturnFile].bytes.size(), "r");
    if (outbound != nullptr && back != nullptr) result = readFile(outbound, back);
    if (outbound != nullptr) std::fclose(outbound);
    if (back != nullptr) std::fclose(back);
    if (result == ReadResult::Unreadable) {
        fail(c, whole(kOutboundFile), "cannot read the files");
        return false;
    }
    return true;
}

// ---- Errors: what busroute refuses ---------------------------------------------------------
void checkCapacities(Check& c) {
    if (sizeBuses > kMaxBuses) {
        fail(c, busAt(c, kMaxBuses),
             "too many buses: " + quoted(busName(c, kMaxBuses)) + " is bus " +
                 std::to_string(kMaxBuses + 1) + " of " + std::to_string(sizeBuses) +
                 ", and busroute takes at most " + std::to_string(kMaxBuses));
    }
    if (readHolder2.size() < readHolder1.size()) {
        std::size_t first = readHolder2.size();
        fail(c, at(kOutboundFile, c.stored.outbound[first], 0),
             "this route line has no return line: the return file has " +
                 counted(static_cast<long long>(readHolder2.size()), "route line", "route lines") +
                 ", the outbound file " + std::to_string(readHolder1.size()));
    }
}

// ---- Warnings on the lines as read ---------------------------------------------------------
void checkEarlyEnd(Check& c, int file) {
    const RouteText& t = c.text[file];
    if (t.readLines == t.lines.size()) return;
    std::size_t last = t.lines.size();
    while (last > t.readLines && t.lines[last - 1].empty())
        --last;
    if (last == t.readLines) return;  // only empty lines follow
    long long ignored = static_cast<long long>(last - t.readLines - 1);
    warn(c, at(file, static_cast<int>(t.readLines), 0),
         "empty line: busroute stops reading the file here and ignores " +
             std::string(ignored == 1 ? "the line" : "the " + std::to_string(ignored) + " lines") +
             " after it");
}

enum class LineKind { BusName, RouteLine };

void checkLineBytes(Check& c, int file, int lineIndex, LineKind kind) {
    std::string_view raw = line(c, file, lineIndex);
    std::size_t nul = raw.find('\0');
    if (nul != std::string_view::npos)
        warn(c, at(file, lineIndex, nul),
             "NUL byte: busroute takes the line as ending here and ignores the rest of it");
    std::string_view text = raw.substr(0, nul);
    const char* what = kind == LineKind::BusName ? "bus name" : "route line";

    std::size_t cr = text.find('\r');
    if (cr != std::string_view::npos) {
        if (kind == LineKind::BusName && text == "\r") {
            warn(c, at(file, lineIndex, cr),
                 "this line holds only a carriage return: busroute takes it as a bus name, not "
                 "as the empty line that ends the file");
        } else if (cr + 1 == text.size()) {
            warn(c, at(file, lineIndex, cr),
                 std::string("the ") + what +
                     " ends with a carriage return (CRLF line ends?), which busroute keeps" +
                     (kind == LineKind::BusName ? ": routes and listings print it"
                                                : " in its listing"));
        } else {
            warn(c, at(file, lineIndex, cr),
                 std::string("carriage return inside the ") + what + ", which busroute keeps");
        }
    }
    if (kind == LineKind::BusName && !text.empty() &&
        text.find_first_not_of(" \t") == std::string_view::npos) {
        warn(c, at(file, lineIndex, 0),
             "blank bus name: a line of blanks only is no empty line, so it names a bus instead "
             "of ending the file");
    }
}

void checkBusCodes(Check& c) {
    for (int b = kFirstUnprintableCode; b < std::min(sizeBuses, kMaxBuses); ++b) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%02X", 0x31 + b);
        warn(c, busAt(c, b),
             "bus " + std::to_string(b + 1) + " gets the code " + code +
                 ", which the bus table listing cannot show as printable text");
    }
}

// The return file's name lines customarily repeat the bus names, the first line the first
// bus's; busroute ignores them, so a mismatch means the files may not pair as intended.
void checkReturnNames(Check& c) {
    const std::vector<int>& names = c.stored.returnNames;
    std::size_t buses = static_cast<std::size_t>(sizeBuses);
    std::size_t both = std::min(buses, names.size());
    for (std::size_t k = 0; k < both; ++k) {
        // Bus 0 of an outbound file without a first line has no name to repeat; the file's
        // own warning tells of it.
        if (c.stored.busNames[k] < 0) continue;
        std::string_view repeat = asText(line(c, kReturnFile, names[k]));
        std::string_view name = busName(c, static_cast<int>(k));
        if (repeat == name) continue;
        Diagnostic& d = warn(c, at(kReturnFile, names[k], 0),
                             "this name line does not repeat the name of bus " +
                                 std::to_string(k + 1) + ", " + quoted(name));
        addNote(d, busAt(c, static_cast<int>(k)),
                "bus " + std::to_string(k + 1) + " is named here");
    }
    if (names.size() < buses && c.stored.busNames[names.size()] >= 0) {
        std::size_t more = buses - names.size() - 1;
        warn(c, busAt(c, static_cast<int>(names.size())),
             "no name line of the return file repeats this bus name" +
                 (more == 0
                      ? std::string()
                      : " (nor those of the " +
                            counted(static_cast<long long>(more), "bus", "buses") + " after it)"));
    }
    if (names.size() > buses) {
        warn(c, at(kReturnFile, names[buses], 0),
             "this name line repeats no bus name: the outbound file names only " +
                 counted(sizeBuses, "bus", "buses"));
    }
}

void checkExtraReturnLines(Check& c) {
    std::size_t used = readHolder1.size();
    if (readHolder2.size() <= used) return;
    std::size_t more = readHolder2.size() - used - 1;
    warn(c, at(kReturnFile, c.stored.returns[used], 0),
         "this return route line has no outbound route line, so busroute ignores it" +
             (more == 0 ? std::string()
                        : " (and the " +
                              counted(static_cast<long long>(more), "route line", "route lines") +
                              " after it)"));
}

void checkEmptyFiles(Check& c) {
    if (c.text[kOutboundFile].lines.empty())
        warn(c, whole(kOutboundFile),
             "the file is empty: busroute takes it as one bus without a name and without route "
             "lines");
    if (c.text[kReturnFile].lines.empty())
        warn(c, whole(kReturnFile), "the file is empty: it holds no return route lines");
}

void checkLines(Check& c) {
    checkEmptyFiles(c);
    checkEarlyEnd(c, kOutboundFile);
    checkEarlyEnd(c, kReturnFile);
    for (int lineIndex : c.stored.busNames) {
        if (lineIndex >= 0) checkLineBytes(c, kOutboundFile, lineIndex, LineKind::BusName);
    }
    for (int lineIndex : c.stored.outbound)
        checkLineBytes(c, kOutboundFile, lineIndex, LineKind::RouteLine);
    std::size_t paired = std::min(readHolder1.size(), readHolder2.size());
    for (std::size_t j = 0; j < paired; ++j)
        checkLineBytes(c, kReturnFile, c.stored.returns[j], LineKind::RouteLine);
    checkBusCodes(c);
    checkReturnNames(c);
    checkExtraReturnLines(c);
}

// ---- Warnings on the stations --------------------------------------------------------------
struct Stations {
    std::vector<Location> firstSeen;  // per station id, where its name first stands
    std::vector<int> lineStamp;       // per station id, the last route line it was met on
    std::vector<int> columnInLine;    // per station id, its first column on that line
    int lineSerial = 0;
    std::string scratch;
};

// Cuts a route line into the program's station names, as the network builder cuts and trims
// them, and appends their station ids to sequence. Warns of what each name holds.
void cutRouteLine(Check& c, Graph g, Stations& s, int file, int lineIndex,
                  std::vector<int>& sequence) {
    std::string_view text = asText(line(c, file, lineIndex));
    ++s.lineSerial;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && text[i] == '-')
            ++i;
        if (i == text.size()) return;
        std::size_t start = i;
        while (i < text.size() && text[i] != '-')
            ++i;
        std::string_view piece = text.substr(start, i - start);
        s.scratch.assign(piece);
        trim(s.scratch.data());
        std::string_view name(s.scratch.c_str());
        int station = checkStationName(g, s.scratch.c_str());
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
                 "the station name " + quoted(name) + " begins with a " +
                     (name[0] == '\f' ? "form feed" : "carriage return") +
                     ", which busroute keeps: it is another station than one without it");
        }
        if (s.lineStamp[id] == s.lineSerial) {
            warn(c, at(file, lineIndex, column),
                 quoted(name) + " occurs twice in this route line (first at column " +
                     std::to_string(s.columnInLine[id] + 1) + ")");
        } else {
            s.lineStamp[id] = s.lineSerial;
            s.columnInLine[id] = static_cast<int>(column);
        }
    }
}

// The key under which names that differ only in case or in runs of blanks meet.
std::string alikeKey(const char* name) {
    std::string key;
    bool blank = false;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '\t') {
            blank = true;
            continue;
        }
        if (blank) key += ' ';
        blank = false;
        char ch = *p;
        key += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    // Station names are trimmed, so none ends in a blank.
    return key;
}

void checkAlikeNames(Check& c, Graph g, const Stations& s) {
    std::unordered_map<std::string, int> firstOfKey;
    firstOfKey.reserve(static_cast<std::size_t>(c.stations));
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next) {
        int id = jval_i(e->key);
        const char* name = jval_s(e->val);
        auto [it, added] = firstOfKey.try_emplace(alikeKey(name), id);
        if (added) continue;
        const char* other = getVertex(g, it->second);
        Diagnostic& d = warn(c, s.firstSeen[static_cast<std::size_t>(id)],
                             quoted(name) + " differs from " + quoted(other) +
                                 " only in case or spacing, and busroute takes them as two "
                                 "stations");
        addNote(d, s.firstSeen[static_cast<std::size_t>(it->second)],
                quoted(other) + " first stands here");
    }
}

std::string partText(Graph g, const StrongPart& part, int number, int count) {
    std::string text = "part " + std::to_string(number + 1) + " of " + std::to_string(count) +
                       ": " + quoted(getVertex(g, part.firstStation));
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
    Diagnostic& d =
        warn(c, s.firstSeen[static_cast<std::size_t>(from)],
             "no route leads from " + quoted(getVertex(g, from)) + " to " +
                 quoted(getVertex(g, to)) + ": the network falls into " + std::to_string(count) +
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

void checkNetwork(Check& c, Graph g) {
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next)
        ++c.stations;
    auto n = static_cast<std::size_t>(c.stations);
    Stations s{std::vector<Location>(n, Location{-1, 0, 0}),
               std::vector<int>(n, 0),
               std::vector<int>(n, 0),
               0,
               {}};

    std::vector<int> outbound;
    std::vector<int> back;
    for (std::size_t j = 0; j < readHolder1.size(); ++j) {
        outbound.clear();
        back.clear();
        cutRouteLine(c, g, s, kOutboundFile, c.stored.outbound[j], outbound);
        cutRouteLine(c, g, s, kReturnFile, c.stored.returns[j], back);
        if (!std::equal(outbound.rbegin(), outbound.rend(), back.begin(), back.end())) {
            addDiagnostic(c.diagnostics, at(kReturnFile, c.stored.returns[j], 0), Severity::Note,
                          "this return line is not its outbound line (" +
                              position(c, kOutboundFile, c.stored.outbound[j]) + ") reversed");
        }
    }
    checkAlikeNames(c, g, s);
    checkReachability(c, g, s);
}

// ---- Drawing -------------------------------------------------------------------------------
void draw(Check& c, const Model& model, const char* dotPath, const DrawingRequest& request) {
    if (!c.built) {
        addDiagnostic(c.diagnostics, whole(kDotFile), Severity::Note,
                      "no drawing written: the network could not be built");
        return;
    }
    Drawing drawing;
    if (!planDrawing(request, model.graph, model.busTable, c.stations,
                     std::min(sizeBuses, kMaxBuses), {&c.diagnostics, kDotFile, kPositionsFile},
                     drawing))
        return;
    std::FILE* file = std::fopen(dotPath, "w");
    if (file == nullptr) {
        fail(c, whole(kDotFile), std::string("cannot write the drawing: ") + std::strerror(errno));
        return;
    }
    bool written = writeDot(drawing, model.graph, model.busTable, file);
    int error = errno;
    // The close writes what stdio still holds, so it can fail where every write went well.
    bool closed = std::fclose(file) == 0;
    if (written && !closed) error = errno;
    if (!written || !closed)
        fail(c, whole(kDotFile), std::string("cannot write the drawing: ") + std::strerror(error));
}

void printSummary(const Check& c, std::FILE* out) {
    std::string text;
    if (!c.read) {
        text = "files not read";
    } else {
        text = counted(sizeBuses, "bus", "buses") + ", " +
               counted(static_cast<long long>(readHolder1.size()), "route pair", "route pairs");
        text += c.built ? ", " + counted(c.stations, "station", "stations") + ", " +
                              counted(static_cast<long long>(c.hops), "hop", "hops")
                        : ", network not built";
    }
    text += ": " + counted(errorCount(c.diagnostics), "error", "errors") + ", " +
            counted(warningCount(c.diagnostics), "warning", "warnings");
    std::fprintf(out, "%s\n", text.c_str());
}

}  // namespace

int checkRouteFiles(const CheckRequest& request, std::FILE* out) {
    // The tables must start empty: readFile adds to what is there.
    freeRouteTables();
    Check c;
    c.diagnostics.files = {
        request.outboundPath, request.returnPath, request.dotPath != nullptr ? request.dotPath : "",
        request.drawing.positionsPath != nullptr ? request.drawing.positionsPath : ""};
    c.diagnostics.werror = request.werror;
    Model model = createModel();

    c.read = readBoth(c, request);
    if (c.read) {
        c.stored = mapStoredLines(c.text[kOutboundFile], c.text[kReturnFile]);
        checkCapacities(c);
        checkLines(c);
        // Only what busroute refuses stops the build; warnings made errors do not.
        bool refused =
            std::any_of(c.diagnostics.found.begin(), c.diagnostics.found.end(),
                        [](const Diagnostic& d) { return d.severity == Severity::Error; });
        if (!refused) {
            buildModel(model);
            c.built = true;
            checkNetwork(c, model.graph);
        }
    }
    if (request.dotPath != nullptr) draw(c, model, request.dotPath, request.drawing);

    printDiagnostics(c.diagnostics, out);
    printSummary(c, out);
    // The graph's station names are pieces of the route lines, so the model goes first.
    releaseModel(model);
    freeRouteTables();
    return errorCount(c.diagnostics) > 0 ? 1 : 0;
}
