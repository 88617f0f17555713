// line_checks: the checks on single lines, in the order they run.
#include "check/line_checks.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/route_files.hpp"
#include "route_format/route_format.hpp"
#include "text/message_text.hpp"
#include "text/utf8.hpp"

namespace {

// The bus table listing prints a code as the raw byte; from this bus index on it is no
// printable ASCII (0x7F, then bytes above it).
constexpr int kFirstUnprintableCode = 0x7F - kFirstBusCode;

// The kinds of findings that may repeat for one cause (warnRepeated).
enum RepeatedKind { kReturnNameRepeat = 100, kSameBusName };

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

// Whether a line holds nothing but white space of any kind, so that it looks empty.
bool looksBlank(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char ch = text[i];
        if (isBlankByte(ch) || ch == '\v' || ch == '\f' || ch == '\r') {
            ++i;
            continue;
        }
        Decoded d = decodeUtf8At(text, i);
        if (d.length == 0 || !isUnicodeSpace(d.codepoint)) return false;
        i += d.length;
    }
    return !text.empty();
}

// A dash of Unicode (an en dash, an em dash, a minus sign, ...) that a person takes for the
// hyphen, which busroute cuts route lines at; npos when the text has none with a blank on each
// side.
std::size_t dashBetweenBlanks(std::string_view text, std::int32_t& codepoint) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x80 || !isBlankByte(text[i - 1])) continue;
        Decoded d = decodeUtf8At(text, i);
        if (d.length == 0) continue;
        if (isDashLike(d.codepoint) && i + d.length < text.size() &&
            isBlankByte(text[i + d.length])) {
            codepoint = d.codepoint;
            return i;
        }
        i += d.length - 1;
    }
    return std::string_view::npos;
}

std::string codepointName(std::int32_t codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
    return text;
}

}  // namespace

std::string invisibleText(std::string_view text, std::size_t from, std::size_t column0) {
    // Each invisible character by its code point and column; a few, then counted.
    std::string listed;
    int count = 0;
    for (std::size_t i = from; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {  // no invisible character is ASCII
            ++i;
            continue;
        }
        Decoded d = decodeUtf8At(text, i);
        if (d.length == 0) {
            ++i;
            continue;
        }
        if (isInvisible(d.codepoint)) {
            if (++count <= kRepeatsGiven) {
                if (count > 1) listed += ", ";
                listed +=
                    codepointName(d.codepoint) + " at column " + std::to_string(column0 + i + 1);
            }
        }
        i += d.length;
    }
    if (count == 0) return {};
    if (count > kRepeatsGiven) listed += " and " + grouped(count - kRepeatsGiven) + " more";
    return (count == 1 ? "an invisible character, "
                       : std::to_string(count) + " invisible characters, ") +
           listed;
}

namespace {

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

void checkLineBytes(Check& c, int file, int lineIndex, LineKind kind, BadEncoding& encoding,
                    bool crLineEnds) {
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

    // In a file of CR line ends the one finding on the file tells of them all.
    std::size_t cr = crLineEnds ? std::string_view::npos : text.find('\r');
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
    // A station name's invisible characters are told with the station, once; a byte-order mark
    // that opens the file is told as the file's.
    if (kind == LineKind::BusName) {
        std::size_t from = lineIndex == 0 && text.substr(0, 3) == kByteOrderMark ? 3 : 0;
        std::string found = invisibleText(text, from, 0);
        if (!found.empty()) {
            std::size_t first = from;
            while (first < text.size() && !isInvisible(decodeUtf8At(text, first).codepoint))
                first += std::max<std::size_t>(1, decodeUtf8At(text, first).length);
            warn(c, at(file, lineIndex, first),
                 "the bus name " + quotedName(text) + " holds " + found +
                     ", which busroute keeps in the name: --bus and the routes' texts take it as "
                     "another bus than one without it");
        }
    }
    // Only in route lines: a bus name may well hold a dash (busroute-gtfs writes one for the
    // hyphen a name line cannot hold).
    std::int32_t dash = 0;
    std::size_t dashAt =
        kind == LineKind::RouteLine ? dashBetweenBlanks(text, dash) : std::string_view::npos;
    if (dashAt != std::string_view::npos) {
        std::size_t length = decodeUtf8At(text, dashAt).length;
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
// A name as it reads, without the byte-order mark that opens its file, which the file's own
// finding tells of.
std::string_view withoutMark(std::string_view text, int lineIndex) {
    if (lineIndex == 0 && text.substr(0, 3) == kByteOrderMark) text.remove_prefix(3);
    return text;
}

bool repeatsBus(const Check& c, std::size_t nameLine, std::size_t bus) {
    const std::vector<int>& names = c.stored.returnNames;
    if (c.stored.busNames[bus] < 0) return true;
    return withoutMark(asText(line(c, kReturnFile, names[nameLine])), names[nameLine]) ==
           withoutMark(busName(c, static_cast<int>(bus)), c.stored.busNames[bus]);
}

void checkReturnNames(Check& c) {
    const std::vector<int>& names = c.stored.returnNames;
    std::size_t buses = static_cast<std::size_t>(sizeBuses);
    std::size_t both = std::min(buses, names.size());
    for (std::size_t k = 0; k < both; ++k) {
        // Bus 0 of an outbound file without a first line has no name to repeat; the file's
        // own warning tells of it.
        if (repeatsBus(c, k, k)) continue;
        // One stray name line (a form feed, a comment) moves every name after it one line on:
        // one cause, one finding.
        bool shifted = names.size() > buses && k + 1 < names.size();
        for (std::size_t j = k; shifted && j < buses; ++j)
            shifted = repeatsBus(c, j + 1, j);
        if (shifted) {
            warn(c, at(kReturnFile, names[k], 0),
                 "this name line repeats no bus name, and the name lines after it repeat the bus "
                 "names one line later: a stray line? (busroute pairs the route lines by their "
                 "order alone)");
            return;
        }
        Diagnostic* d =
            warnRepeated(c, kReturnNameRepeat, kReturnFile, -1, at(kReturnFile, names[k], 0),
                         nameMismatch(line(c, kReturnFile, names[k]),
                                      line(c, kOutboundFile, c.stored.busNames[k]), k + 1),
                         "name lines that do not repeat their bus's name");
        if (d != nullptr)
            addNote(*d, busAt(c, static_cast<int>(k)),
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

void checkByteOrderMarks(Check& c) {
    for (int file : {kOutboundFile, kReturnFile}) {
        if (c.text[file].bytes.substr(0, 3) != kByteOrderMark) continue;
        warn(c, at(file, 0, 0),
             std::string("the file begins with a byte-order mark (U+FEFF), which busroute reads "
                         "as the start of its first line") +
                 (file == kOutboundFile
                      ? ": the first bus is named " + quotedName(busName(c, 0)) +
                            ", and --bus or a route's text without the mark do not find it"
                      : ", the name line it ignores"));
    }
}

// Whether a file's lines end with a carriage return alone (as old Mac editors wrote): more of
// its carriage returns stand before anything but a line feed than there are line feeds.
bool hasCrLineEnds(const RouteText& t) {
    std::size_t bare = 0;
    std::size_t feeds = 0;
    for (std::size_t i = 0; i < t.bytes.size(); ++i) {
        if (t.bytes[i] == '\n') ++feeds;
        if (t.bytes[i] == '\r' && (i + 1 == t.bytes.size() || t.bytes[i + 1] != '\n')) ++bare;
    }
    return bare > feeds;
}

void checkCrLineEnds(Check& c, const bool crLineEnds[2]) {
    for (int file : {kOutboundFile, kReturnFile}) {
        if (!crLineEnds[file]) continue;
        long long shown = static_cast<long long>(
            std::count(c.text[file].bytes.begin(), c.text[file].bytes.end(), '\r'));
        warn(c, whole(file),
             "the lines end with a carriage return alone (CR line ends, as old Mac editors "
             "wrote them), which busroute does not take for a line end: it reads " +
                 counted(static_cast<long long>(c.text[file].readLines), "line", "lines") +
                 " where " + grouped(shown) + " carriage returns end lines");
    }
}

// Two buses of one name are two buses, but every route's text names them alike ("Bus A ...
// change to Bus A").
void checkSameBusNames(Check& c) {
    std::map<std::string_view, int> first;
    for (int b = 0; b < std::min(sizeBuses, kMaxBuses); ++b) {
        std::string_view name = busName(c, b);
        if (c.stored.busNames[static_cast<std::size_t>(b)] < 0 || name.empty() || name == "\r" ||
            looksBlank(name))
            continue;
        auto [it, added] = first.emplace(name, b);
        if (added) continue;
        Diagnostic* d =
            warnRepeated(c, kSameBusName, kOutboundFile, it->second, busAt(c, b),
                         "bus " + std::to_string(b + 1) + " has the name of bus " +
                             std::to_string(it->second + 1) + ", " + quotedName(name) +
                             ": busroute keeps them as two buses, but its routes name both alike",
                         "buses of this name");
        if (d != nullptr)
            addNote(*d, busAt(c, it->second),
                    "bus " + std::to_string(it->second + 1) + " is named here");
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

}  // namespace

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

// ---- Warnings on the lines as read, in the order they run ---------------------------------
void checkLines(Check& c) {
    checkEmptyFiles(c);
    checkByteOrderMarks(c);
    const bool crLineEnds[2] = {hasCrLineEnds(c.text[kOutboundFile]),
                                hasCrLineEnds(c.text[kReturnFile])};
    checkCrLineEnds(c, crLineEnds);
    checkEarlyEnd(c, kOutboundFile);
    checkEarlyEnd(c, kReturnFile);
    BadEncoding encoding[2];
    for (int lineIndex : c.stored.busNames) {
        if (lineIndex >= 0)
            checkLineBytes(c, kOutboundFile, lineIndex, LineKind::BusName, encoding[0],
                           crLineEnds[0]);
    }
    for (int lineIndex : c.stored.outbound)
        checkLineBytes(c, kOutboundFile, lineIndex, LineKind::RouteLine, encoding[0],
                       crLineEnds[0]);
    std::size_t paired = std::min(readHolder1.size(), readHolder2.size());
    for (std::size_t j = 0; j < paired; ++j)
        checkLineBytes(c, kReturnFile, c.stored.returns[j], LineKind::RouteLine, encoding[1],
                       crLineEnds[1]);
    for (const BadEncoding& first : encoding) {
        if (first.at.file < 0) continue;
        addDiagnostic(c.diagnostics, first.at, Severity::Note,
                      quotedName(first.name) +
                          " holds bytes that are no UTF-8: the file may be in another encoding "
                          "(Latin-1, say), and busroute compares the bytes as they are");
    }
    checkNameLikeRouteLines(c);
    checkBusCodes(c);
    checkSameBusNames(c);
    // Lines that busroute does not see apart cannot repeat each other's names.
    if (!crLineEnds[0] && !crLineEnds[1]) checkReturnNames(c);
    checkExtraReturnLines(c);
}
