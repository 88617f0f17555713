// dot_output: what a drawing shows, and the stations, hops and legend written as a digraph.
#include "check/dot_output.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "network/bus_table.hpp"
#include "route_format/route_format.hpp"
#include "text/message_text.hpp"

namespace {

// A qualitative palette of ten colours made to be told apart, all readable on white; a hop of
// several buses is black, which none of them is.
constexpr const char* kPalette[] = {"#1F77B4", "#FF7F0E", "#2CA02C", "#D62728", "#9467BD",
                                    "#8C564B", "#E377C2", "#7F7F7F", "#BCBD22", "#17BECF"};
constexpr int kColours = static_cast<int>(std::size(kPalette));

// Line styles for the rounds of the palette: the first round is solid, the next dashed, and so
// on. The legend shows each as a swatch of box-drawing characters that looks like the line.
struct LineStyle {
    const char* name;
    const char* swatch;
};
constexpr LineStyle kStyles[] = {{"solid", "\u2501\u2501\u2501\u2501"},
                                 {"dashed", "\u254D\u254D\u254D\u254D"},
                                 {"dotted", "\u2509\u2509\u2509\u2509"},
                                 {"bold", "\u25AC\u25AC\u25AC\u25AC"}};
constexpr int kStyleCount = static_cast<int>(std::size(kStyles));

const char* colourOf(int slot) {
    return kPalette[slot % kColours];
}

const LineStyle& styleOf(int slot) {
    return kStyles[(slot / kColours) % kStyleCount];
}

// ---- Labels that show what the files hold --------------------------------------------------

// The length of the UTF-8 sequence that starts text, or 0 when none does.
std::size_t utf8Length(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char c = byte(0);
    std::size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    // Overlong forms, surrogates and code points above U+10FFFF are no UTF-8.
    unsigned char second = byte(1);
    if (c == 0xE0 && second < 0xA0) return 0;
    if (c == 0xED && second > 0x9F) return 0;
    if (c == 0xF0 && second < 0x90) return 0;
    if (c == 0xF4 && second > 0x8F) return 0;
    return length;
}

// The code point of a three-byte sequence.
unsigned codePoint3(std::string_view s) {
    auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(s[i])); };
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

// The embeddings, overrides and isolates, which would turn the rest of a label around.
bool isBidiControl(unsigned cp) {
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// The name as a person should read it: printable ASCII and well-formed UTF-8 as they are, every
// other byte as "\xNN", a bidirectional control as "\uNNNN".
std::string visible(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c >= 0x80 ? utf8Length(text.substr(i)) : 0;
        if (c >= 0x20 && c < 0x7F) {
            s += text[i++];
        } else if (n == 3 && isBidiControl(codePoint3(text.substr(i)))) {
            unsigned cp = codePoint3(text.substr(i));
            s += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                s += kHex[(cp >> shift) & 0xF];
            i += n;
        } else if (n > 0) {
            s.append(text.substr(i, n));
            i += n;
        } else {
            s += "\\x";
            s += kHex[c >> 4];
            s += kHex[c & 0xF];
            ++i;
        }
    }
    return s;
}

// The entity of a character that Graphviz reads as markup in every label, or null.
const char* markupEntity(char ch) {
    switch (ch) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return nullptr;
    }
}

// A DOT string, quotes included, whose label Graphviz shows as the name reads: a backslash is
// escaped, since labels give it a meaning of their own ("\n", "\N" and so on), and "&", "<" and
// ">" are written as entities, since Graphviz reads entities in every label.
std::string dotString(std::string_view text) {
    std::string s = "\"";
    for (char ch : visible(text)) {
        if (const char* entity = markupEntity(ch)) {
            s += entity;
        } else if (ch == '"' || ch == '\\') {
            s += '\\';
            s += ch;
        } else {
            s += ch;
        }
    }
    s += '"';
    return s;
}

// Text inside an HTML-like label, where the markup characters and the quote are entities and a
// backslash is a plain character.
std::string htmlText(std::string_view text) {
    std::string s;
    for (char ch : visible(text)) {
        if (const char* entity = markupEntity(ch)) {
            s += entity;
        } else if (ch == '"') {
            s += "&quot;";
        } else {
            s += ch;
        }
    }
    return s;
}

// ---- The network's hops and buses ----------------------------------------------------------

// Calls visit(from, to, label) for every hop, in ascending from and to id.
template <typename Visit>
void forEachHop(Graph g, Visit visit) {
    for (Jrb* e = g.edges->next; e != g.edges; e = e->next) {
        auto* tree = static_cast<Jrb*>(jval_v(e->val));
        for (Jrb* hop = tree->next; hop != tree; hop = hop->next)
            visit(jval_i(e->key), jval_i(hop->key), static_cast<const char*>(jval_s(hop->val)));
    }
}

// The bus index of every code of a label (its bytes 0, 2, 4, ...).
template <typename Visit>
void forEachBus(const char* label, Visit visit) {
    for (const char* p = label; *p != '\0'; p += p[1] == '\0' ? 1 : 2)
        visit(busIndexOf(*p));
}

bool severalBuses(const char* label) {
    return label[0] != '\0' && label[1] != '\0';
}

bool inRange(const Drawing& d, int bus) {
    return bus >= 0 && bus < static_cast<int>(d.selected.size());
}

// The hop stays when no bus was chosen or one of its buses was.
bool keptHop(const Drawing& d, const char* label) {
    if (d.everyBus) return true;
    bool kept = false;
    forEachBus(label, [&](int bus) { kept = kept || (inRange(d, bus) && d.selected[bus] != 0); });
    return kept;
}

bool drawnHop(const Drawing& d, int from, int to, const char* label) {
    return d.stations[static_cast<std::size_t>(from)] != 0 &&
           d.stations[static_cast<std::size_t>(to)] != 0 && keptHop(d, label);
}

// Both ways of the hops that pass keep, as neighbour lists by station id.
template <typename Keep>
std::vector<std::vector<int>> neighbours(Graph g, int stationCount, Keep keep) {
    std::vector<std::vector<int>> next(static_cast<std::size_t>(stationCount));
    forEachHop(g, [&](int from, int to, const char* label) {
        if (!keep(from, to, label)) return;
        next[static_cast<std::size_t>(from)].push_back(to);
        next[static_cast<std::size_t>(to)].push_back(from);
    });
    return next;
}

Location whole(int file) {
    return {file, 0, 0};
}

// ---- Choosing the buses and stations -------------------------------------------------------

bool chooseBuses(const DrawingRequest& request, Jrb* busTable, const DrawingFindings& f,
                 Drawing& d) {
    bool known = true;
    for (const char* name : request.buses) {
        bool found = false;
        for (std::size_t b = 0; b < d.selected.size(); ++b) {
            if (std::strcmp(busNameOf(busTable, static_cast<int>(b)), name) != 0) continue;
            d.selected[b] = 1;
            found = true;
        }
        if (!found) {
            addDiagnostic(*f.diagnostics, whole(f.dotFile), Severity::Error,
                          "no bus is named " + quotedName(name) + " (--bus): no drawing written");
            known = false;
        }
    }
    return known;
}

// A station by its name, or else by its id.
int findStation(Graph g, int stationCount, const char* text) {
    int byName = checkStationName(g, text);
    if (byName >= 0) return byName;
    int id = -1;
    const char* end = text + std::strlen(text);
    auto [rest, error] = std::from_chars(text, end, id);
    if (error != std::errc() || rest != end || text[0] == '-' || id >= stationCount) return -1;
    return id;
}

// Keeps the stations within depth hops of the centre, over the hops that stay, either way.
bool chooseAround(const DrawingRequest& request, Graph g, int stationCount,
                  const DrawingFindings& f, Drawing& d) {
    int centre = findStation(g, stationCount, request.around);
    if (centre < 0) {
        addDiagnostic(*f.diagnostics, whole(f.dotFile), Severity::Error,
                      "no station is named or numbered " + quotedName(request.around) +
                          " (--around): no drawing written");
        return false;
    }
    std::vector<std::vector<int>> next =
        neighbours(g, stationCount, [&](int, int, const char* label) { return keptHop(d, label); });
    std::vector<int> distance(static_cast<std::size_t>(stationCount), -1);
    std::vector<int> queue = {centre};
    distance[static_cast<std::size_t>(centre)] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        int u = queue[head];
        if (distance[static_cast<std::size_t>(u)] == request.depth) continue;
        for (int v : next[static_cast<std::size_t>(u)]) {
            if (distance[static_cast<std::size_t>(v)] >= 0) continue;
            distance[static_cast<std::size_t>(v)] = distance[static_cast<std::size_t>(u)] + 1;
            queue.push_back(v);
        }
    }
    for (std::size_t id = 0; id < d.stations.size(); ++id)
        d.stations[id] = distance[id] >= 0 ? 1 : 0;
    return true;
}

// Colour slots go, in bus order, to the buses that run a drawn hop alone, the only hops drawn
// in a bus's colour, so that the colours of a part of the network stay as far apart as those
// of the whole, and the legend shows no colour that the drawing lacks.
void assignSlots(Graph g, Drawing& d) {
    std::vector<char> present(d.selected.size(), 0);
    forEachHop(g, [&](int from, int to, const char* label) {
        if (!drawnHop(d, from, to, label)) return;
        // Chosen buses keep their colours on every hop, shared or not: each is an edge of its own.
        if (!d.everyBus) {
            forEachBus(label, [&](int bus) {
                if (inRange(d, bus) && d.selected[static_cast<std::size_t>(bus)] != 0)
                    present[static_cast<std::size_t>(bus)] = 1;
            });
            return;
        }
        if (severalBuses(label)) {
            d.severalBusHops = true;
            return;
        }
        int bus = busIndexOf(label[0]);
        if (label[0] != '\0' && inRange(d, bus)) present[static_cast<std::size_t>(bus)] = 1;
    });
    d.busSlots.assign(d.selected.size(), -1);
    for (std::size_t b = 0; b < present.size(); ++b) {
        if (present[b] != 0) d.busSlots[b] = d.drawnBuses++;
    }
}

// ---- Places --------------------------------------------------------------------------------

struct LatLon {
    double latitude = 0;
    double longitude = 0;
    int line = 0;  // the positions file's line that gives it; 0: none
};

bool parseDegrees(std::string_view text, double limit, double& value) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end && std::isfinite(value) && value >= -limit &&
           value <= limit;
}

bool readWhole(const char* path, std::string& bytes, int& error) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        error = errno;
        return false;
    }
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    bool read = std::ferror(file) == 0;
    error = errno;
    std::fclose(file);
    return read;
}

// Reads NAME<TAB>LATITUDE<TAB>LONGITUDE lines. The name is everything before the last two
// tabs, so that a name with a tab in it still reads. A line that places no station is a
// warning, and the station it meant stays without a place.
bool readPositions(const char* path, Graph g, int stationCount, const DrawingFindings& f,
                   std::vector<LatLon>& where) {
    std::string bytes;
    int error = 0;
    if (!readWhole(path, bytes, error)) {
        addDiagnostic(*f.diagnostics, whole(f.positionsFile), Severity::Error,
                      std::string("cannot read the positions: ") + std::strerror(error) +
                          ": no drawing written");
        return false;
    }
    where.assign(static_cast<std::size_t>(stationCount), LatLon{});
    auto warn = [&](int line, std::size_t column, std::string message) {
        addDiagnostic(*f.diagnostics, {f.positionsFile, line, static_cast<int>(column) + 1},
                      Severity::Warning, std::move(message));
    };
    std::string_view all = bytes;
    std::string name;
    int lineNumber = 0;
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = std::min(all.find('\n', start), all.size());
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        std::size_t second = line.rfind('\t');
        std::size_t first = second == 0 || second == std::string_view::npos
                                ? std::string_view::npos
                                : line.rfind('\t', second - 1);
        LatLon place{0, 0, lineNumber};
        std::size_t bad = 0;
        if (first == std::string_view::npos) {
            bad = 0;
        } else if (!parseDegrees(line.substr(first + 1, second - first - 1), 90, place.latitude)) {
            bad = first + 1;
        } else if (!parseDegrees(line.substr(second + 1), 180, place.longitude)) {
            bad = second + 1;
        } else {
            name.assign(line.substr(0, first));
            int id = name.find('\0') == std::string::npos ? checkStationName(g, name.c_str()) : -1;
            if (id < 0) {
                warn(lineNumber, 0,
                     "no station is named " + quotedName(name) + ", so the line places none");
            } else if (int before = where[static_cast<std::size_t>(id)].line; before > 0) {
                warn(lineNumber, 0,
                     quotedName(name) + " is placed on line " + std::to_string(before) +
                         " already, so this line is ignored");
            } else {
                where[static_cast<std::size_t>(id)] = place;
            }
            continue;
        }
        warn(lineNumber, bad,
             "this line is not NAME<TAB>LATITUDE<TAB>LONGITUDE in degrees (latitude -90 to 90, "
             "longitude -180 to 180), so it places no station");
    }
    return true;
}

// An equirectangular projection about the middle latitude of the drawn stations. It is scaled
// so that the typical drawn hop (the median) is about as long as a label is wide, which keeps
// stations apart in a dense centre as in sparse suburbs; the longer side of the drawing is at
// least 10 inches and at most kLongestSide points.
void project(Graph g, const std::vector<LatLon>& where, Drawing& d) {
    auto pinned = [&](int id) {
        return d.stations[static_cast<std::size_t>(id)] != 0 &&
               where[static_cast<std::size_t>(id)].line > 0;
    };
    double minLat = 90;
    double maxLat = -90;
    double minLon = 180;
    double maxLon = -180;
    int count = 0;
    for (std::size_t id = 0; id < where.size(); ++id) {
        if (!pinned(static_cast<int>(id))) continue;
        minLat = std::min(minLat, where[id].latitude);
        maxLat = std::max(maxLat, where[id].latitude);
        minLon = std::min(minLon, where[id].longitude);
        maxLon = std::max(maxLon, where[id].longitude);
        ++count;
    }
    if (count == 0) return;
    const double kPi = 3.14159265358979323846;
    const double kHopLength = 60;      // points: a short label's width; the names stand apart
    const double kLongestSide = 3000;  // points, so that the city with its legend stays readable
    double shrink = std::cos((minLat + maxLat) / 2 * kPi / 180);
    auto x = [&](int id) { return where[static_cast<std::size_t>(id)].longitude * shrink; };
    auto y = [&](int id) { return where[static_cast<std::size_t>(id)].latitude; };
    std::vector<double> hops;
    forEachHop(g, [&](int from, int to, const char* label) {
        if (!pinned(from) || !pinned(to) || !drawnHop(d, from, to, label)) return;
        double length = std::hypot(x(to) - x(from), y(to) - y(from));
        if (length > 0) hops.push_back(length);
    });
    double extent = std::max((maxLon - minLon) * shrink, maxLat - minLat);
    double scale = 0;
    if (extent > 0) {
        double side = 720;
        if (!hops.empty()) {
            auto middle = hops.begin() + static_cast<std::ptrdiff_t>(hops.size() / 2);
            std::nth_element(hops.begin(), middle, hops.end());
            side = std::clamp(extent * kHopLength / *middle, 720.0, kLongestSide);
        }
        scale = side / extent;
    }
    for (std::size_t id = 0; id < where.size(); ++id) {
        if (!pinned(static_cast<int>(id))) continue;
        d.places[id] = {(x(static_cast<int>(id)) - minLon * shrink) * scale,
                        (where[id].latitude - minLat) * scale, true};
    }
}

// neato -n2 needs a place for every node, so a station without one stands near the middle of
// its neighbours that have one, nearest pinned stations first; one that reaches none stands in
// a row below the drawing.
void placeTheRest(Graph g, Drawing& d) {
    std::size_t n = d.stations.size();
    std::vector<std::vector<int>> next = neighbours(
        g, static_cast<int>(n),
        [&](int from, int to, const char* label) { return drawnHop(d, from, to, label); });
    std::vector<int> order;
    std::vector<char> placed(n, 0);
    for (std::size_t id = 0; id < n; ++id) {
        if (d.places[id].pinned) {
            placed[id] = 1;
            order.push_back(static_cast<int>(id));
        }
    }
    // Breadth first from every pinned station at once: each station takes the middle of the
    // neighbours placed before it.
    for (std::size_t head = 0; head < order.size(); ++head) {
        for (int v : next[static_cast<std::size_t>(order[head])]) {
            auto at = static_cast<std::size_t>(v);
            if (placed[at] != 0) continue;
            double x = 0;
            double y = 0;
            int count = 0;
            for (int w : next[at]) {
                if (placed[static_cast<std::size_t>(w)] == 0) continue;
                x += d.places[static_cast<std::size_t>(w)].x;
                y += d.places[static_cast<std::size_t>(w)].y;
                ++count;
            }
            // Off the middle by a turn that differs from station to station, so that stations
            // between the same neighbours, or beside a single one, do not cover each other.
            double turn = v * 2.39996322972865332;  // the golden angle, in radians
            d.places[at] = {x / count + 60 * std::cos(turn), y / count + 60 * std::sin(turn),
                            false};
            placed[at] = 1;
            order.push_back(v);
        }
    }
    double column = 0;
    for (std::size_t id = 0; id < n; ++id) {
        if (d.stations[id] == 0 || placed[id] != 0) continue;
        d.places[id] = {column, -100, false};
        column += 160;
    }
}

void placeStations(Graph g, const std::vector<LatLon>& where, const DrawingFindings& f,
                   Drawing& d) {
    d.places.assign(d.stations.size(), Place{});
    project(g, where, d);
    int missing = 0;
    int first = -1;
    for (std::size_t id = 0; id < d.stations.size(); ++id) {
        if (d.stations[id] == 0 || d.places[id].pinned) continue;
        if (missing++ == 0) first = static_cast<int>(id);
    }
    if (missing == 0) return;
    placeTheRest(g, d);
    addDiagnostic(*f.diagnostics, whole(f.positionsFile), Severity::Warning,
                  counted(missing, "station", "stations") + " of the drawing " +
                      (missing == 1 ? "has" : "have") + " no place in the file, " +
                      quotedName(getVertex(g, first)) + (missing == 1 ? "" : " the first") +
                      ": drawn unpinned beside " + (missing == 1 ? "its" : "their") +
                      " neighbours");
}

// ---- Writing -------------------------------------------------------------------------------

std::string legend(const Drawing& d, Jrb* busTable) {
    bool reused = d.drawnBuses > kColours;
    std::string rows;
    auto row = [&](const char* colour, const LineStyle& style, const std::string& what) {
        rows += "<TR><TD ALIGN=\"LEFT\"><FONT COLOR=\"";
        rows += colour;
        rows += "\">";
        rows += style.swatch;
        rows += "</FONT></TD><TD ALIGN=\"LEFT\">" + what + "</TD>";
        if (reused) rows += std::string("<TD ALIGN=\"LEFT\">") + style.name + "</TD>";
        rows += "</TR>";
    };
    for (std::size_t b = 0; b < d.busSlots.size(); ++b) {
        int slot = d.busSlots[b];
        if (slot >= 0)
            row(colourOf(slot), styleOf(slot), htmlText(busNameOf(busTable, static_cast<int>(b))));
    }
    if (d.severalBusHops) row("#000000", kStyles[0], "several buses (named on the hop)");
    std::string title = "Buses";
    if (reused) {
        title = counted(d.drawnBuses, "bus", "buses") + ", " + std::to_string(kColours) +
                " colours: each colour serves several buses, told apart by the line style";
        if (d.drawnBuses > kColours * kStyleCount) {
            title += " up to bus " + std::to_string(kColours * kStyleCount) +
                     ", and from then on colour and style repeat";
        }
    }
    int columns = reused ? 3 : 2;
    return "<<TABLE BORDER=\"0\" CELLSPACING=\"2\"><TR><TD ALIGN=\"LEFT\" COLSPAN=\"" +
           std::to_string(columns) + "\">" + title + "</TD></TR>" + rows + "</TABLE>>";
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// ---- A city as it lies ---------------------------------------------------------------------
// With places, the stations are small dots, and only the ends of lines and the stations where
// buses meet are named, by labels of their own that never cover each other; hops carry short
// labels, and the legend stands beside the drawing, in the station names' size.

constexpr double kFontSize = 10;         // points: station names, hop labels and legend alike
constexpr std::size_t kShortLabel = 12;  // code points at most in a bus's hop label

bool hasBus(const char* label, int bus) {
    bool found = false;
    forEachBus(label, [&](int b) { found = found || b == bus; });
    return found;
}

// The buses of the drawing's hops, in bus order.
std::vector<int> drawnBuses(const Drawing& d, Graph g) {
    std::vector<char> on(d.selected.size(), 0);
    forEachHop(g, [&](int from, int to, const char* label) {
        if (!drawnHop(d, from, to, label)) return;
        forEachBus(label, [&](int bus) {
            if (inRange(d, bus) && (d.everyBus || d.selected[static_cast<std::size_t>(bus)] != 0))
                on[static_cast<std::size_t>(bus)] = 1;
        });
    });
    std::vector<int> buses;
    for (std::size_t b = 0; b < on.size(); ++b) {
        if (on[b] != 0) buses.push_back(static_cast<int>(b));
    }
    return buses;
}

std::string firstCodePoints(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        std::size_t length =
            static_cast<unsigned char>(text[i]) >= 0x80 ? utf8Length(text.substr(i)) : 1;
        i += std::max<std::size_t>(1, length);
    }
    return std::string(text.substr(0, i));
}

// Each drawn bus's short label: the first word of its name where those tell the drawn buses
// apart, else its number in the legend; at most kShortLabel characters.
std::vector<std::string> shortLabels(const std::vector<int>& buses, Jrb* busTable,
                                     std::size_t busCount) {
    std::vector<std::string> labels(busCount);
    std::set<std::string> seen;
    bool apart = true;
    for (int bus : buses) {
        std::string_view name = busNameOf(busTable, bus);
        std::string word = firstCodePoints(name.substr(0, name.find(' ')), kShortLabel);
        apart = apart && !word.empty() && seen.insert(word).second;
        labels[static_cast<std::size_t>(bus)] = word;
    }
    for (std::size_t k = 0; k < buses.size() && !apart; ++k)
        labels[static_cast<std::size_t>(buses[k])] = std::to_string(k + 1);
    return labels;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t n = 0;
    for (char ch : text)
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// A label's box, in points, about its centre; wide enough for the widest letters' average.
struct Box {
    double x;
    double y;
    double width;
    double height;
};
Box textBox(std::string_view text, double x, double y) {
    return {x, y, 0.7 * kFontSize * static_cast<double>(codePointCount(text)) + 6, 1.4 * kFontSize};
}

// With a point to spare, so that the places as Graphviz rounds them stay apart too.
bool overlap(const Box& a, const Box& b) {
    return std::abs(a.x - b.x) * 2 < a.width + b.width + 2 &&
           std::abs(a.y - b.y) * 2 < a.height + b.height + 2;
}

struct StationLabel {
    int station;
    Box box;
};

// The stations worth a name: where a drawn bus's line ends (one neighbour of that bus) and where
// buses meet; line ends first, then by the buses that meet there. Each takes the first place
// beside its dot (right, left, above, below) that covers no label placed before it, or none.
std::vector<StationLabel> placeLabels(const Drawing& d, Graph g) {
    std::size_t n = d.stations.size();
    std::vector<std::vector<std::pair<int, int>>> ways(n);  // (bus, neighbour) per station
    forEachHop(g, [&](int from, int to, const char* label) {
        if (!drawnHop(d, from, to, label)) return;
        forEachBus(label, [&](int bus) {
            if (!d.everyBus && !(inRange(d, bus) && d.selected[static_cast<std::size_t>(bus)] != 0))
                return;
            ways[static_cast<std::size_t>(from)].emplace_back(bus, to);
            ways[static_cast<std::size_t>(to)].emplace_back(bus, from);
        });
    });
    struct Candidate {
        int station;
        bool end;
        int buses;
    };
    std::vector<Candidate> candidates;
    for (std::size_t id = 0; id < n; ++id) {
        auto& w = ways[id];
        if (d.stations[id] == 0 || w.empty()) continue;
        std::sort(w.begin(), w.end());
        w.erase(std::unique(w.begin(), w.end()), w.end());
        int buses = 0;
        bool end = false;
        for (std::size_t k = 0; k < w.size();) {
            std::size_t next = k;
            while (next < w.size() && w[next].first == w[k].first)
                ++next;
            end = end || next - k == 1;
            ++buses;
            k = next;
        }
        if (end || buses >= 2) candidates.push_back({static_cast<int>(id), end, buses});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         return a.end != b.end ? a.end : a.buses > b.buses;
                     });
    std::vector<StationLabel> placed;
    for (const Candidate& c : candidates) {
        const Place& p = d.places[static_cast<std::size_t>(c.station)];
        Box box = textBox(getVertex(g, c.station), 0, 0);
        const double gap = 4;
        const Box tries[] = {{p.x + gap + box.width / 2, p.y, box.width, box.height},
                             {p.x - gap - box.width / 2, p.y, box.width, box.height},
                             {p.x, p.y + gap + box.height / 2, box.width, box.height},
                             {p.x, p.y - gap - box.height / 2, box.width, box.height}};
        for (const Box& t : tries) {
            bool free = std::none_of(placed.begin(), placed.end(),
                                     [&](const StationLabel& l) { return overlap(l.box, t); });
            if (!free) continue;
            placed.push_back({c.station, t});
            break;
        }
    }
    return placed;
}

std::string number4(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The city's legend: each drawn bus's colour and line (black where it runs shared hops only),
// its short label and its name.
std::string cityLegend(const Drawing& d, Jrb* busTable, const std::vector<int>& buses,
                       const std::vector<std::string>& shortLabel) {
    std::string rows;
    for (int bus : buses) {
        int slot = d.busSlots[static_cast<std::size_t>(bus)];
        rows += std::string("<TR><TD ALIGN=\"LEFT\"><FONT COLOR=\"") +
                (slot >= 0 ? colourOf(slot) : "#000000") + "\">" +
                (slot >= 0 ? styleOf(slot).swatch : kStyles[0].swatch) +
                "</FONT></TD><TD ALIGN=\"LEFT\">" +
                htmlText(shortLabel[static_cast<std::size_t>(bus)]) + "</TD><TD ALIGN=\"LEFT\">" +
                htmlText(busNameOf(busTable, bus)) + "</TD>";
        if (slot >= kColours)
            rows += std::string("<TD ALIGN=\"LEFT\">") + styleOf(slot).name + "</TD>";
        rows += "</TR>";
    }
    return "<<TABLE BORDER=\"0\" CELLSPACING=\"2\"><TR><TD ALIGN=\"LEFT\" COLSPAN=\"3\">Buses (a "
           "hop without a colour: its buses by their labels)</TD></TR>" +
           rows + "</TABLE>>";
}

}  // namespace

bool planDrawing(const DrawingRequest& request, Graph g, Jrb* busTable, int stationCount,
                 int busCount, const DrawingFindings& findings, Drawing& drawing) {
    drawing = Drawing{};
    drawing.selected.assign(static_cast<std::size_t>(busCount), 0);
    drawing.everyBus = request.buses.empty();
    if (!chooseBuses(request, busTable, findings, drawing)) return false;
    auto n = static_cast<std::size_t>(stationCount);
    drawing.stations.assign(n, drawing.everyBus ? 1 : 0);
    if (!drawing.everyBus) {
        // The stations of the chosen buses are those their hops join.
        forEachHop(g, [&](int from, int to, const char* label) {
            if (!keptHop(drawing, label)) return;
            drawing.stations[static_cast<std::size_t>(from)] = 1;
            drawing.stations[static_cast<std::size_t>(to)] = 1;
        });
    }
    if (request.around != nullptr && !chooseAround(request, g, stationCount, findings, drawing))
        return false;
    assignSlots(g, drawing);
    if (request.positionsPath != nullptr) {
        std::vector<LatLon> where;
        if (!readPositions(request.positionsPath, g, stationCount, findings, where)) return false;
        placeStations(g, where, findings, drawing);
    }
    return true;
}

bool writeDot(const Drawing& drawing, Graph g, Jrb* busTable, std::FILE* out) {
    // A drawing with places is a city's: dots, a few names, short hop labels.
    bool city = !drawing.places.empty();
    std::vector<int> buses = city ? drawnBuses(drawing, g) : std::vector<int>();
    std::vector<std::string> shortLabel =
        city ? shortLabels(buses, busTable, drawing.selected.size()) : std::vector<std::string>();
    // The text goes out in pieces of about 64 KiB, so a large network needs no second copy.
    std::string text =
        city ? "digraph busroute {\n    node [shape=point, width=0.08, fontsize=10];\n"
               "    edge [fontsize=10, arrowsize=0.5];\n"
             : "digraph busroute {\n    node [shape=box, style=rounded];\n";
    bool written = true;
    auto flush = [&](std::size_t atLeast) {
        if (text.size() < atLeast) return;
        written = written && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        text.clear();
    };
    for (std::size_t id = 0; id < drawing.stations.size(); ++id) {
        if (drawing.stations[id] == 0) continue;
        // Station ids run from 0 without a gap, so every id below the count names a station.
        std::string name = std::to_string(id);
        text += "    " + name +
                " [label=" + dotString(name + ": " + getVertex(g, static_cast<int>(id)));
        if (!drawing.places.empty()) {
            const Place& p = drawing.places[id];
            text += ", pos=\"" + number(p.x) + "," + number(p.y) + (p.pinned ? "!\"" : "\"");
            text += ", tooltip=" + dotString(name + ": " + getVertex(g, static_cast<int>(id)));
        }
        text += "];\n";
        flush(1 << 16);
    }
    double right = 0;
    double top = 0;
    if (city) {
        for (std::size_t id = 0; id < drawing.stations.size(); ++id) {
            if (drawing.stations[id] == 0) continue;
            right = std::max(right, drawing.places[id].x);
            top = std::max(top, drawing.places[id].y);
        }
        // Each name a node of its own, of the size its text needs, pinned beside its dot.
        for (const StationLabel& l : placeLabels(drawing, g)) {
            text += "    name" + std::to_string(l.station) +
                    " [shape=plaintext, fixedsize=true, width=" + number4(l.box.width / 72) +
                    ", height=" + number4(l.box.height / 72) +
                    ", label=" + dotString(getVertex(g, l.station)) + ", pos=\"" + number(l.box.x) +
                    "," + number(l.box.y) + "!\"];\n";
            right = std::max(right, l.box.x + l.box.width / 2);
            top = std::max(top, l.box.y + l.box.height / 2);
            flush(1 << 16);
        }
    }
    auto slotOf = [&](int bus) {
        return inRange(drawing, bus) ? drawing.busSlots[static_cast<std::size_t>(bus)] : -1;
    };
    auto edge = [&](int from, int to, const std::string& label, int slot, bool bothWays) {
        text += "    " + std::to_string(from) + " -> " + std::to_string(to) + " [";
        std::string sep;
        if (!label.empty()) {
            text += "label=" + dotString(label);
            sep = ", ";
        }
        if (slot >= 0) {
            std::string colour = std::string("\"") + colourOf(slot) + "\"";
            text += sep + "color=" + colour + ", fontcolor=" + colour;
            sep = ", ";
            if (styleOf(slot).name != kStyles[0].name)
                text += std::string(", style=") + styleOf(slot).name;
        }
        if (bothWays) text += sep + "dir=both";
        text += "];\n";
        flush(1 << 16);
    };
    forEachHop(g, [&](int from, int to, const char* label) {
        if (!drawnHop(drawing, from, to, label)) return;
        const char* back = getEdgeValue(g, to, from);
        if (!drawing.everyBus) {
            // One edge per chosen bus, in its colour, so that no shared hop loses it.
            forEachBus(label, [&](int bus) {
                if (!inRange(drawing, bus) || drawing.selected[static_cast<std::size_t>(bus)] == 0)
                    return;
                bool bothWays = back != nullptr && hasBus(back, bus);
                if (bothWays && to < from) return;
                edge(from, to, city ? std::string() : std::string(busNameOf(busTable, bus)),
                     slotOf(bus), bothWays);
            });
            return;
        }
        // The way back with the same buses is drawn with this hop, as one edge.
        bool bothWays = back != nullptr && std::strcmp(back, label) == 0;
        if (bothWays && to < from) return;
        int slot = !severalBuses(label) && label[0] != '\0' ? slotOf(busIndexOf(label[0])) : -1;
        std::string shown;
        if (city) {
            // A bus's colour says which it is; a shared hop names its buses short.
            if (slot < 0) {
                forEachBus(label, [&](int bus) {
                    if (!inRange(drawing, bus)) return;
                    shown += (shown.empty() ? "" : "/") + shortLabel[static_cast<std::size_t>(bus)];
                });
            }
        } else {
            Jrb* entry = jrb_find_str(busTable, label);
            shown = entry != nullptr ? jval_s(entry->val) : label;
        }
        edge(from, to, shown, slot, bothWays);
    });
    if (city && !buses.empty()) {
        // Beside the drawing, at its top right, in the names' size.
        std::size_t widest = 0;
        for (int bus : buses)
            widest = std::max(widest,
                              codePointCount(busNameOf(busTable, bus)) +
                                  codePointCount(shortLabel[static_cast<std::size_t>(bus)]) + 12);
        double width = 0.62 * kFontSize * static_cast<double>(widest);
        double height = 1.6 * kFontSize * static_cast<double>(buses.size() + 1);
        text += "    legend [shape=plaintext, fontsize=10, label=" +
                cityLegend(drawing, busTable, buses, shortLabel) + ", pos=\"" +
                number(right + 40 + width / 2) + "," + number(top - height / 2) + "!\"];\n";
    } else if (drawing.drawnBuses > 0 || drawing.severalBusHops) {
        text += "    graph [labelloc=b, labeljust=l, label=" + legend(drawing, busTable) + "];\n";
    }
    text += "}\n";
    flush(0);
    return written;
}
