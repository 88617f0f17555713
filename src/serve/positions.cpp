// positions: the positions file read into a place per station.
#include "serve/positions.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Takes text only as a whole number of degrees or a decimal one within -bound to bound: "91" fails
// for a latitude. "nan" is parsed by from_chars but fails both comparisons.
bool degrees(std::string_view text, double bound, double& value) {
    auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && failure == std::errc() && rest == text.data() + text.size() &&
           value >= -bound && value <= bound;
}

// One line into places; false when it is no NAME<TAB>LAT<TAB>LON line.
bool takeLine(Graph g, std::string_view line, std::vector<Place>& places) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return true;
    // The fields are split from the right, so a tab inside the name stays part of it. In
    // "Main<TAB>47.5<TAB>19.0" second is 9 and first is 4. A tab at 0 is refused early, as second
    // - 1 would wrap round.
    std::size_t second = line.rfind('\t');
    if (second == std::string_view::npos || second == 0) return false;
    std::size_t first = line.rfind('\t', second - 1);
    if (first == std::string_view::npos) return false;
    Place place{true, 0, 0};
    if (!degrees(line.substr(first + 1, second - first - 1), 90, place.lat) ||
        !degrees(line.substr(second + 1), 180, place.lon))
        return false;
    std::string name(line.substr(0, first));
    // c_str() would end the name at the NUL and could match another station, so such a name counts
    // as unknown.
    if (name.find('\0') != std::string::npos) return true;
    int id = checkStationName(g, name.c_str());
    if (id < 0) return true;
    auto at = static_cast<std::size_t>(id);
    // Ids come in file order, not ascending: id 7 with three entries present grows the vector to
    // eight. A later line for the same station replaces the earlier place.
    if (places.size() <= at) places.resize(at + 1);
    places[at] = place;
    return true;
}

}  // namespace

bool readPositions(Graph g, const char* path, std::vector<Place>& places, std::string& error) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    places.clear();
    std::string text;
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    int reason = errno;
    std::fclose(file);
    if (failed) {
        error = std::strerror(reason != 0 ? reason : EIO);
        return false;
    }
    // rest and line are views into text, which must stay unchanged while the lines are taken.
    std::string_view rest = text;
    // Empty lines are counted too, so the number in the error matches the file. A wrong line
    // leaves the places taken before it in the vector.
    for (int number = 1; !rest.empty(); ++number) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!takeLine(g, line, places)) {
            error = "line " + std::to_string(number) +
                    " is not NAME<TAB>LATITUDE<TAB>LONGITUDE in degrees";
            return false;
        }
    }
    // Every station id gets its entry, placed or not.
    for (Jrb* e = g.vertices->prev; e != g.vertices; e = e->prev) {
        auto last = static_cast<std::size_t>(jval_i(e->key));
        if (places.size() <= last) places.resize(last + 1);
        break;
    }
    return true;
}
