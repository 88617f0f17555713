// station_search: ids, exact names, folded names and pieces of names.
#include "app/station_search.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <numeric>

namespace {

// The code points of a valid UTF-8 text.
std::vector<utf8proc_int32_t> codePoints(std::string_view text) {
    std::vector<utf8proc_int32_t> points;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t point = 0;
        utf8proc_ssize_t used = utf8proc_iterate(bytes, left, &point);
        if (used <= 0) {  // not reached for valid text; a byte of its own keeps the count going
            point = 0xFFFD;
            used = 1;
        }
        points.push_back(point);
        bytes += used;
        left -= used;
    }
    return points;
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Appends text to folded with every run of blanks as one blank and none at either end, and with
// the letters A to Z lowered when lowerAscii says so.
void appendCollapsed(std::string_view text, bool lowerAscii, std::string& folded) {
    bool blank = false;
    for (char c : text) {
        if (lowerAscii && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !folded.empty()) folded.push_back(' ');
        blank = false;
        folded.push_back(c);
    }
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

ValidText validUtf8(std::string_view bytes) {
    ValidText result{{}, false};
    result.text.reserve(bytes.size());
    const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    auto left = static_cast<utf8proc_ssize_t>(bytes.size());
    while (left > 0) {
        utf8proc_int32_t point = 0;
        utf8proc_ssize_t used = utf8proc_iterate(at, left, &point);
        if (used > 0) {
            result.text.append(reinterpret_cast<const char*>(at), static_cast<std::size_t>(used));
        } else {
            // The replacement character stands for this one byte; the next byte starts afresh.
            utf8proc_uint8_t encoded[4];
            utf8proc_ssize_t length = utf8proc_encode_char(0xFFFD, encoded);
            result.text.append(reinterpret_cast<const char*>(encoded),
                               static_cast<std::size_t>(length));
            result.replaced = true;
            used = 1;
        }
        at += used;
        left -= used;
    }
    return result;
}

std::string foldName(std::string_view bytes) {
    std::string folded;
    folded.reserve(bytes.size());
    if (isAscii(bytes)) {
        // Most names of most cities are ASCII, and one pass over a city's names is most of what
        // a lookup costs: ASCII is its own compatibility form, and folds its case by lowering
        // the letters A to Z alone, which is all that the library would do to it.
        appendCollapsed(bytes, true, folded);
        return folded;
    }
    ValidText valid = validUtf8(bytes);
    utf8proc_uint8_t* mapped = nullptr;
    utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.text.data()),
                     static_cast<utf8proc_ssize_t>(valid.text.size()), &mapped,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPAT |
                                                    UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
    // Valid text maps; should the library still refuse (out of memory), the unfolded text is
    // the best left to compare.
    std::string_view source = valid.text;
    if (length >= 0 && mapped != nullptr)
        source = std::string_view(reinterpret_cast<const char*>(mapped),
                                  static_cast<std::size_t>(length));
    // Compatibility normalisation has made the other spaces U+0020 already.
    appendCollapsed(source, false, folded);
    std::free(mapped);  // NOLINT(cppcoreguidelines-no-malloc): utf8proc_map allocates with malloc
    return folded;
}

int editDistance(std::string_view a, std::string_view b) {
    std::vector<utf8proc_int32_t> from = codePoints(a);
    std::vector<utf8proc_int32_t> to = codePoints(b);
    // One row of the table at a time: row[j] is the distance from the first i points of from to
    // the first j points of to.
    std::vector<int> row(to.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= from.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= to.size(); ++j) {
            int above = row[j];
            int replace = diagonal + (from[i - 1] == to[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row.back();
}

StationIndex emptyStationIndex() {
    return StationIndex{false, {}, {}};
}

void fillStationIndex(Graph g, StationIndex& index) {
    if (index.filled) return;
    index.filled = true;
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next) {
        index.ids.push_back(jval_i(e->key));
        index.folded.push_back(foldName(jval_s(e->val)));
    }
}

std::vector<int> stationsHolding(Graph g, StationIndex& index, std::string_view text) {
    fillStationIndex(g, index);
    std::string folded = foldName(text);
    std::vector<int> ids;
    for (std::size_t i = 0; i < index.ids.size(); ++i)
        if (index.folded[i].find(folded) != std::string::npos) ids.push_back(index.ids[i]);
    return ids;
}

StationMatch findStation(Graph g, StationIndex& index, std::string_view typed) {
    if (allDigits(typed)) {
        int id = 0;
        auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), id);
        bool isStation =
            error == std::errc() && end == typed.data() + typed.size() && getVertex(g, id);
        return StationMatch{isStation ? MatchKind::Station : MatchKind::NoSuchId, id, {}, 0};
    }
    // The graph's index answers the exact bytes; it needs a text that ends at its NUL.
    std::string exact(typed);
    if (exact.find('\0') == std::string::npos) {
        int id = checkStationName(g, exact.c_str());
        if (id >= 0) return StationMatch{MatchKind::Station, id, {}, 0};
    }

    fillStationIndex(g, index);
    std::string folded = foldName(typed);
    std::vector<int> same;
    for (std::size_t i = 0; i < index.ids.size(); ++i)
        if (index.folded[i] == folded) same.push_back(index.ids[i]);
    std::vector<int> matches = same.empty() ? stationsHolding(g, index, typed) : same;
    if (folded.empty()) matches.clear();  // blanks alone hold no name
    if (matches.size() == 1) return StationMatch{MatchKind::Station, matches[0], {}, 0};
    if (!matches.empty()) {
        int shown = std::min(static_cast<int>(matches.size()), kMatchesShown);
        int more = static_cast<int>(matches.size()) - shown;
        matches.resize(static_cast<std::size_t>(shown));
        return StationMatch{MatchKind::Ambiguous, -1, matches, more};
    }

    // The nearest names, nearest first and then by id.
    std::vector<std::pair<int, int>> nearest;  // (distance, id)
    for (std::size_t i = 0; i < index.ids.size(); ++i)
        nearest.emplace_back(editDistance(folded, index.folded[i]), index.ids[i]);
    std::size_t shown = std::min(nearest.size(), static_cast<std::size_t>(kNearestShown));
    std::partial_sort(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(shown),
                      nearest.end());
    StationMatch match{MatchKind::NoMatch, -1, {}, 0};
    for (std::size_t i = 0; i < shown; ++i)
        match.candidates.push_back(nearest[i].second);
    return match;
}
