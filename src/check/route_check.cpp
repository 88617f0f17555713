// route_check: reading, building and every check of busroute-check, in the order they run.
#include "check/route_check.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <utf8proc.h>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "app/text_output.hpp"
#include "check/diagnostics.hpp"
#include "check/dot_output.hpp"
#include "check/route_text.hpp"
#include "check/strong_parts.hpp"
#include "message_text/message_text.hpp"
#include "route_format/route_format.hpp"
#include "safe_files/safe_writer.hpp"

namespace {

constexpr int kOutboundFile = 0;
constexpr int kReturnFile = 1;
constexpr int kDotFile = 2;
constexpr int kPositionsFile = 3;

// The bus table listing prints a code as the raw byte; from this bus index on it is no
// printable ASCII (0x7F, then bytes above it).
constexpr int kFirstUnprintableCode = 0x7F - kFirstBusCode;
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
// The files open as busroute opens them: the outbound file first, and the return file only once
// the outbound file has opened and is no directory, so that a missing outbound file is reported
// at once even where the return file is a FIFO that no one writes to.
std::FILE* openRouteFile(Check& c, const char* path, int file) {
    std::FILE* opened = std::fopen(path, "r");
    if (opened == nullptr) {
        fail(c, whole(file), std::string("cannot open the file: ") + std::strerror(errno));
        return nullptr;
    }
    struct stat status {};
    if (fstat(fileno(opened), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(opened);
        fail(c, whole(file), std::string("cannot read the file: ") + std::strerror(EISDIR));
        return nullptr;
    }
    return opened;
}

bool readBoth(Check& c, const CheckRequest& request) {
    std::FILE* files[2] = {openRouteFile(c, request.outboundPath, kOutboundFile), nullptr};
    if (files[0] != nullptr) files[1] = openRouteFile(c, request.returnPath, kReturnFile);
    bool loaded = files[0] != nullptr && files[1] != nullptr;
    for (int f = 0; loaded && f < 2; ++f) {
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
             "too many buses: " + quotedName(busName(c, kMaxBuses)) + " is bus " +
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

// The code point of the well-formed UTF-8 sequence at text[i] and its length, or a length of 0.
struct Decoded {
    utf8proc_int32_t codepoint;
    std::size_t length;
};
Decoded decodeAt(std::string_view text, std::size_t i) {
    utf8proc_int32_t codepoint = -1;
    utf8proc_ssize_t n =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                         static_cast<utf8proc_ssize_t>(text.size() - i), &codepoint);
    return n > 0 ? Decoded{codepoint, static_cast<std::size_t>(n)} : Decoded{-1, 0};
}

bool isBlankByte(char ch) {
    return ch == ' ' || ch == '\t';
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && isBlankByte(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankByte(text.back()))
        text.remove_suffix(1);
    return text;
}

// A space of Unicode (a no-break space, an em space, ...), which no reader of the files takes for
// anything but a blank.
bool isUnicodeSpace(utf8proc_int32_t codepoint) {
    return codepoint > 0x7F && utf8proc_category(codepoint) == UTF8PROC_CATEGORY_ZS;
}

// Whether a line holds nothing but white space of any kind, so that it looks empty.
bool looksBlank(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char ch = text[i];
        if (isBlankByte(ch) || ch == '\v' || ch == '\f' || ch == '\r') {
            ++i;
            continue;
        }
        Decoded d = decodeAt(text, i);
        if (d.length == 0 || !isUnicodeSpace(d.codepoint)) return false;
        i += d.length;
    }
    return !text.empty();
}

// A dash of Unicode (an en dash, an em dash, a minus sign, ...) that a person takes for the
// hyphen, which busroute cuts route lines at; npos when the text has none with a blank on each
// side.
std::size_t dashBetweenBlanks(std::string_view text, utf8proc_int32_t& codepoint) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x80 || !isBlankByte(text[i - 1])) continue;
        Decoded d = decodeAt(text, i);
        if (d.length == 0) continue;
        bool dash = utf8proc_category(d.codepoint) == UTF8PROC_CATEGORY_PD ||
                    d.codepoint == 0x2212 || d.codepoint == 0x2796;
        if (dash && i + d.length < text.size() && isBlankByte(text[i + d.length])) {
            codepoint = d.codepoint;
            return i;
        }
        i += d.length - 1;
    }
    return std::string_view::npos;
}

std::string codepointName(utf8proc_int32_t codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
    return text;
}

// The offset of the first byte of text that is no part of well-formed UTF-8, or npos.
std::size_t firstBadUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        Decoded d = decodeAt(text, i);
        if (d.length == 0) return i;
        i += d.length;
    }
    return std::string_view::npos;
}

// The first name of each file with bytes that are no UTF-8, for the one note per file.
struct BadEncoding {
    Location at{-1, 0, 0};
    std::string name;
};

void noteBadEncoding(BadEncoding& first, Location where, std::string_view name) {
    if (first.at.file >= 0 &&
        std::tie(first.at.line, first.at.column) <= std::tie(where.line, where.column))
        return;
    first.at = where;
    first.name = name;
}

// The name that holds text[bad], between the hyphens around it, without its blanks; its offset
// goes to start.
std::string_view nameAround(std::string_view text, std::size_t bad, std::size_t& start) {
    std::size_t from = text.rfind(kStationSeparator, bad);
    from = from == std::string_view::npos ? 0 : from + 1;
    std::size_t to = text.find(kStationSeparator, bad);
    if (to == std::string_view::npos) to = text.size();
    while (from < to && isBlankByte(text[from]))
        ++from;
    while (to > from && isBlankByte(text[to - 1]))
        --to;
    start = from;
    return text.substr(from, to - from);
}

void checkLineBytes(Check& c, int file, int lineIndex, LineKind kind, BadEncoding& encoding) {
    std::string_view raw = line(c, file, lineIndex);
    std::size_t nul = raw.find('\0');
    std::string_view text = raw.substr(0, nul);
    if (nul != std::string_view::npos) {
        // The hyphen that made the line a route line stands after the NUL: busroute reads the
        // line as a route line all the same, of the one station before the NUL.
        if (kind == LineKind::RouteLine && text.find(kStationSeparator) == std::string_view::npos) {
            std::string_view station = withoutBlanks(text);
            warn(
                c, at(file, lineIndex, nul),
                std::string("NUL byte: busroute reads the line only up to here, yet the hyphen "
                            "after it makes this a route line, ") +
                    (text.empty() ? std::string("one without a station")
                                  : "so " + quotedName(station) + " is a station, not a bus name"));
        } else {
            warn(c, at(file, lineIndex, nul),
                 "NUL byte: busroute reads the line only up to here and ignores the rest of it");
        }
    }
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
    if (kind == LineKind::BusName && text != "\r" && looksBlank(text)) {
        warn(c, at(file, lineIndex, 0),
             "blank bus name: a line of blanks only is no empty line, so it names a bus instead "
             "of ending the file");
    }
    // Only in route lines: a bus name may well hold a dash (busroute-gtfs writes one for the
    // hyphen a name line cannot hold).
    utf8proc_int32_t dash = 0;
    std::size_t dashAt =
        kind == LineKind::RouteLine ? dashBetweenBlanks(text, dash) : std::string_view::npos;
    if (dashAt != std::string_view::npos) {
        std::size_t length = decodeAt(text, dashAt).length;
        warn(c, at(file, lineIndex, dashAt),
             quotedName(text.substr(dashAt, length)) + " (" + codepointName(dash) +
                 ") is no hyphen: busroute does not cut the line there, so the names on both "
                 "sides of it make one station");
    }
    std::size_t bad = firstBadUtf8(text);
    if (bad != std::string_view::npos) {
        std::size_t start = 0;
        std::string_view name = kind == LineKind::BusName ? text : nameAround(text, bad, start);
        noteBadEncoding(encoding, at(file, lineIndex, start), name);
    }
}

void checkBusCodes(Check& c) {
    for (int b = kFirstUnprintableCode; b < std::min(sizeBuses, kMaxBuses); ++b) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(busCode(b)));
        warn(c, busAt(c, b),
             "bus " + std::to_string(b + 1) + " gets the code " + code +
                 ", which the bus table listing cannot show as printable text");
    }
}

std::string_view withoutCarriageReturn(std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

std::string withoutNuls(std::string_view raw) {
    std::string text(raw);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// What a return name line that differs from its bus name says: where they differ by what does
// not show (a carriage return at the end, a NUL byte), that cause, since both look alike.
std::string nameMismatch(std::string_view repeatLine, std::string_view nameLine, std::size_t bus) {
    std::string_view repeat = asText(repeatLine);
    std::string_view name = asText(nameLine);
    std::string named = "the name of bus " + std::to_string(bus) + ", " + quotedName(name);
    if (withoutCarriageReturn(repeat) == withoutCarriageReturn(name)) {
        return repeat.size() > name.size()
                   ? "this name line ends with a carriage return, and " + named + ", does not"
                   : named + ", ends with a carriage return, and this name line does not";
    }
    if (withoutNuls(repeatLine) == withoutNuls(nameLine)) {
        return "this name line differs from " + named +
               ", only by a NUL byte, up to which busroute reads each line";
    }
    return "this name line does not repeat " + named;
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
                             nameMismatch(line(c, kReturnFile, names[k]),
                                          line(c, kOutboundFile, c.stored.busNames[k]), k + 1));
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

// A line of two words joined by a lone hyphen without blanks (Harbour-Airport), after a route
// line, where the next bus's name may stand, and repeated as it is in the return file, as a bus
// name would be, is most likely a bus name; busroute takes it as a route line of two stations.
void checkNameLikeRouteLines(Check& c) {
    std::size_t paired = std::min(readHolder1.size(), readHolder2.size());
    for (std::size_t j = 1; j < paired; ++j) {
        int lineIndex = c.stored.outbound[j];
        if (c.stored.outbound[j - 1] != lineIndex - 1) continue;  // not after a route line
        std::string_view text = asText(line(c, kOutboundFile, lineIndex));
        std::size_t hyphen = text.find(kStationSeparator);
        if (hyphen == std::string_view::npos || hyphen == 0 || hyphen + 1 == text.size() ||
            text.find(kStationSeparator, hyphen + 1) != std::string_view::npos ||
            isBlankByte(text[hyphen - 1]) || isBlankByte(text[hyphen + 1]))
            continue;
        if (asText(line(c, kReturnFile, c.stored.returns[j])) != text) continue;
        Diagnostic& d =
            warn(c, at(kOutboundFile, lineIndex, 0),
                 quotedName(text) +
                     " stands where a bus name would, but its hyphen makes it a route line: "
                     "busroute takes it as a route line of two stations, " +
                     quotedName(withoutBlanks(text.substr(0, hyphen))) + " and " +
                     quotedName(withoutBlanks(text.substr(hyphen + 1))));
        addNote(d, at(kReturnFile, c.stored.returns[j], 0),
                "the return file repeats it here, as it would a bus name");
    }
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
    BadEncoding encoding[2];
    for (int lineIndex : c.stored.busNames) {
        if (lineIndex >= 0)
            checkLineBytes(c, kOutboundFile, lineIndex, LineKind::BusName, encoding[0]);
    }
    for (int lineIndex : c.stored.outbound)
        checkLineBytes(c, kOutboundFile, lineIndex, LineKind::RouteLine, encoding[0]);
    std::size_t paired = std::min(readHolder1.size(), readHolder2.size());
    for (std::size_t j = 0; j < paired; ++j)
        checkLineBytes(c, kReturnFile, c.stored.returns[j], LineKind::RouteLine, encoding[1]);
    for (const BadEncoding& first : encoding) {
        if (first.at.file < 0) continue;
        addDiagnostic(c.diagnostics, first.at, Severity::Note,
                      quotedName(first.name) +
                          " holds bytes that are no UTF-8: the file may be in another encoding "
                          "(Latin-1, say), and busroute compares the bytes as they are");
    }
    checkNameLikeRouteLines(c);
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

// ---- Names alike ---------------------------------------------------------------------------
// Names that a person reads as one: the same up to case, runs of blanks (a tab, a no-break or
// other Unicode space among them) and Unicode's compatibility forms (a decomposed accent, a
// ligature), and a name in Latin-1 against its twin in UTF-8. Each name gets a key that its
// twins share; the keys live end to end in one text, and an open-addressed table of station ids
// finds a key's first holder, so a million names cost a few large blocks, not a million small.

// A name with bytes that are no UTF-8, read as Latin-1, in UTF-8.
std::string fromLatin1(std::string_view name) {
    std::string text;
    text.reserve(name.size() * 2);
    for (char ch : name) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            text += ch;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// The name folded by utf8proc under options, or as it is where utf8proc refuses it.
std::string folded(const std::string& name, int options) {
    utf8proc_uint8_t* mapped = nullptr;
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(name.data()),
                                      static_cast<utf8proc_ssize_t>(name.size()), &mapped,
                                      static_cast<utf8proc_option_t>(options | UTF8PROC_STABLE));
    std::string text =
        n >= 0 ? std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(n))
               : name;
    std::free(mapped);
    return text;
}

// Appends text to key with every run of blanks as one blank, none at either end.
void appendSpaced(std::string& key, std::string_view text) {
    bool blank = false;
    bool any = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        bool isBlank = isBlankByte(text[i]);
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            Decoded d = decodeAt(text, i);
            length = std::max<std::size_t>(d.length, 1);
            isBlank = d.length > 0 && isUnicodeSpace(d.codepoint);
        }
        if (isBlank) {
            blank = true;
        } else {
            if (blank && any) key += ' ';
            blank = false;
            any = true;
            key.append(text.substr(i, length));
        }
        i += length;
    }
}

bool isAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// Appends the key of name; compatible forms are folded only where form says so, so that the
// same key without them tells whether two names differ in more than case and spacing.
void appendKey(std::string& key, std::string_view name, bool form) {
    if (isAscii(name)) {
        // ASCII folds to lower case, and has no forms to fold; the common case, kept cheap.
        std::size_t from = key.size();
        appendSpaced(key, name);
        for (std::size_t i = from; i < key.size(); ++i) {
            char ch = key[i];
            if (ch >= 'A' && ch <= 'Z') key[i] = static_cast<char>(ch - 'A' + 'a');
        }
        return;
    }
    std::string text =
        firstBadUtf8(name) != std::string_view::npos ? fromLatin1(name) : std::string(name);
    int options = UTF8PROC_CASEFOLD | (form ? UTF8PROC_COMPAT | UTF8PROC_COMPOSE : 0);
    appendSpaced(key, folded(text, options));
}

std::string keyOf(std::string_view name, bool form) {
    std::string key;
    appendKey(key, name, form);
    return key;
}

std::string alikeReason(std::string_view a, std::string_view b) {
    bool badA = firstBadUtf8(a) != std::string_view::npos;
    bool badB = firstBadUtf8(b) != std::string_view::npos;
    if (badA != badB) return "only in encoding (Latin-1 against UTF-8), case or spacing";
    if (keyOf(a, false) == keyOf(b, false)) return "only in case or spacing";
    return "only in Unicode form, case or spacing";
}

void checkAlikeNames(Check& c, const Stations& s) {
    auto n = static_cast<std::size_t>(c.stations);
    std::string keys;
    std::vector<std::size_t> keyEnd(n + 1,
                                    0);  // station id's key is keys[keyEnd[id], keyEnd[id+1])
    const std::vector<const char*>& names = s.names;
    for (std::size_t id = 0; id < n; ++id) {
        appendKey(keys, names[id], true);
        keyEnd[id + 1] = keys.size();
    }
    auto keyAt = [&](std::size_t id) {
        return std::string_view(keys).substr(keyEnd[id], keyEnd[id + 1] - keyEnd[id]);
    };
    std::size_t slots = 16;
    while (slots < 2 * n)
        slots *= 2;
    std::vector<int> table(slots, -1);  // a station id, the first of its key; -1 for none
    for (std::size_t id = 0; id < n; ++id) {
        std::string_view key = keyAt(id);
        std::size_t slot = std::hash<std::string_view>{}(key) & (slots - 1);
        while (table[slot] >= 0 && keyAt(static_cast<std::size_t>(table[slot])) != key)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] < 0) {
            table[slot] = static_cast<int>(id);
            continue;
        }
        auto first = static_cast<std::size_t>(table[slot]);
        Diagnostic& d = warn(c, s.firstSeen[id],
                             quotedName(names[id]) + " differs from " + quotedName(names[first]) +
                                 " " + alikeReason(names[id], names[first]) +
                                 ", and busroute takes them as two stations");
        addNote(d, s.firstSeen[first], quotedName(names[first]) + " first stands here");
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
    checkAlikeNames(c, s);
    checkReachability(c, g, s);
}

// ---- Drawing -------------------------------------------------------------------------------
// The drawing's file, checked before anything is read; refused when it cannot be written.
struct DrawingTarget {
    TargetSet set;
    TargetCheck check;
};

ssize_t appendToText(void* text, const char* bytes, std::size_t size) {
    static_cast<std::string*>(text)->append(bytes, size);
    return static_cast<ssize_t>(size);
}

// Writes the drawing through the safe writer; false with the finding's text in error.
bool writeDrawing(const Drawing& drawing, const Model& model, const DrawingTarget& target,
                  std::string& error) {
    if (target.check.refusal == Refusal::CannotWrite) {
        error = std::string("cannot write the drawing: ") + std::strerror(target.check.error);
        return false;
    }
    if (target.check.refusal != Refusal::None) {
        error = "cannot write the drawing: it would replace a file this run reads or writes";
        return false;
    }
    // The whole text first, in memory, so that the writer can put it in place at once.
    std::string text;
    std::FILE* stream = fopencookie(&text, "w", {nullptr, appendToText, nullptr, nullptr});
    if (stream == nullptr) {
        error = std::string("cannot write the drawing: ") + std::strerror(errno);
        return false;
    }
    writeDot(drawing, model.graph, model.busTable, stream);
    std::fclose(stream);
    WriteFailure failure;
    if (writeTargets(target.set, {text}, "busroute-check", failure)) return true;
    error = (failure.written ? failure.what : std::string("cannot write the drawing")) + ": " +
            std::strerror(failure.error);
    return false;
}

// Decides what the drawing shows; false, with the reason among the findings, when there is
// nothing to draw or the request cannot be honoured.
bool planDraw(Check& c, const Model& model, const DrawingRequest& request, Drawing& drawing) {
    if (!c.built || c.stations == 0) {
        addDiagnostic(c.diagnostics, whole(kDotFile), Severity::Note,
                      c.built ? "no drawing written: the files hold no station"
                              : "no drawing written: the network could not be built");
        return false;
    }
    return planDrawing(request, model.graph, model.busTable, c.stations,
                       std::min(sizeBuses, kMaxBuses), {&c.diagnostics, kDotFile, kPositionsFile},
                       drawing);
}

void draw(Check& c, const Drawing& drawing, const Model& model, const DrawingTarget& target) {
    std::string error;
    if (!writeDrawing(drawing, model, target, error)) fail(c, whole(kDotFile), error);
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

std::vector<std::string> inputsOf(const CheckRequest& request) {
    std::vector<std::string> inputs = {request.outboundPath, request.returnPath};
    if (request.drawing.positionsPath != nullptr)
        inputs.emplace_back(request.drawing.positionsPath);
    return inputs;
}

int checkRouteFiles(const CheckRequest& request, std::FILE* out) {
    // The tables must start empty: readFile adds to what is there.
    freeRouteTables();
    Check c;
    c.diagnostics.files = {
        request.outboundPath, request.returnPath, request.dotPath != nullptr ? request.dotPath : "",
        request.drawing.positionsPath != nullptr ? request.drawing.positionsPath : ""};
    c.diagnostics.werror = request.werror;
    DrawingTarget target;
    if (request.dotPath != nullptr)
        target.check = checkTargets({request.dotPath}, inputsOf(request), target.set);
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
    // A FIFO waits for its reader as it opens, so its drawing goes out after the findings,
    // which must not wait with it; a failure then can only be told on standard error.
    Drawing plan;
    bool drawing = request.dotPath != nullptr && planDraw(c, model, request.drawing, plan);
    bool later = drawing && target.check.refusal == Refusal::None && target.set.targets[0].fifo;
    if (drawing && !later) draw(c, plan, model, target);

    printDiagnostics(c.diagnostics, out);
    printSummary(c, out);
    bool drawnLater = true;
    if (later) {
        std::fflush(out);
        std::string error;
        drawnLater = writeDrawing(plan, model, target, error);
        if (!drawnLater)
            writeTexts(stderr, {"busroute-check: ", request.dotPath, ": ", error, "\n"});
    }
    // The graph's station names are pieces of the route lines, so the model goes first.
    releaseModel(model);
    freeRouteTables();
    return errorCount(c.diagnostics) > 0 || !drawnLater ? 1 : 0;
}
