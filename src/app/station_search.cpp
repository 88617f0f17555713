// station_search: ids, exact names, folded names and pieces of names.
#include "app/station_search.hpp"

#include <algorithm>
#include <charconv>

#include "text/name_key.hpp"

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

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
