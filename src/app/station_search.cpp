// station_search: ids, exact names, and then the best of the names that match, in one pass.
#include "app/station_search.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "text/name_key.hpp"

std::string_view bareKey(const StationIndex& index, std::size_t i) {
    return index.ownBare[i] ? index.bare[i] : index.folded[i];
}

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How well a name matches, best first; a name that matches none has no rank.
enum class Rank { Folded, Bare, WordStarts, TyposWhole, TyposPieces };

struct Candidate {
    Rank rank;
    int edits;
    int id;
    bool operator<(const Candidate& other) const {
        return std::tie(rank, edits, id) < std::tie(other.rank, other.edits, other.id);
    }
};

// The answer from the names that match, any order: the one best, or the best of several.
StationMatch chosen(std::vector<Candidate> found) {
    std::sort(found.begin(), found.end());
    if (found.size() == 1 || (found.size() > 1 && std::tie(found[0].rank, found[0].edits) <
                                                      std::tie(found[1].rank, found[1].edits)))
        return StationMatch{MatchKind::Station, found[0].id, {}, 0};
    StationMatch match{MatchKind::Ambiguous, -1, {}, 0};
    std::size_t shown = std::min(found.size(), static_cast<std::size_t>(kMatchesShown));
    for (std::size_t i = 0; i < shown; ++i)
        match.candidates.push_back(found[i].id);
    match.more = static_cast<int>(found.size() - shown);
    return match;
}

// The names nearest to the bare text, by edits over the whole key and then by id. The bound
// of each comparison is the distance of the last of those kept, so a name that cannot come
// nearer costs little.
std::vector<int> nearestNames(const StationIndex& index, std::string_view bare) {
    std::vector<std::pair<int, int>> nearest;  // (edits, id), nearest first
    for (std::size_t i = 0; i < index.ids.size(); ++i) {
        bool full = nearest.size() == static_cast<std::size_t>(kNearestShown);
        int bound = full ? nearest.back().first - 1
                         : std::max(keyLength(bare), keyLength(bareKey(index, i)));
        int edits = editDistance(bare, bareKey(index, i), bound);
        if (edits > bound) continue;
        std::pair<int, int> entry{edits, index.ids[i]};
        nearest.insert(std::upper_bound(nearest.begin(), nearest.end(), entry), entry);
        if (nearest.size() > static_cast<std::size_t>(kNearestShown)) nearest.pop_back();
    }
    std::vector<int> ids;
    ids.reserve(nearest.size());
    for (const auto& entry : nearest)
        ids.push_back(entry.second);
    return ids;
}

// All digits: the station of that id, else the names that hold the number as a word.
StationMatch findNumber(Graph g, StationIndex& index, std::string_view typed) {
    int id = 0;
    auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), id);
    if (error == std::errc() && end == typed.data() + typed.size() && getVertex(g, id))
        return StationMatch{MatchKind::Station, id, {}, 0};
    fillStationIndex(g, index);
    std::vector<Candidate> found;
    if (static_cast<int>(typed.size()) <= index.longest)
        for (std::size_t i = 0; i < index.ids.size(); ++i)
            if (holdsWord(bareKey(index, i), typed))
                found.push_back(Candidate{Rank::WordStarts, 0, index.ids[i]});
    if (found.empty()) return StationMatch{MatchKind::NoSuchId, id, {}, 0};
    return chosen(found);
}

}  // namespace

StationIndex emptyStationIndex() {
    return StationIndex{false, {}, {}, {}, {}, 0};
}

void fillStationIndex(Graph g, StationIndex& index) {
    if (index.filled) return;
    index.filled = true;
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next) {
        index.ids.push_back(jval_i(e->key));
        index.folded.push_back(foldName(jval_s(e->val)));
        // ASCII keys are bare already; only the others go through the library once more.
        const std::string& folded = index.folded.back();
        bool ascii = std::all_of(folded.begin(), folded.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        index.bare.push_back(ascii ? std::string() : bareName(folded));
        index.ownBare.push_back(!ascii);
        index.longest = std::max(index.longest, keyLength(bareKey(index, index.ids.size() - 1)));
    }
}

std::vector<int> stationsHolding(Graph g, StationIndex& index, std::string_view text) {
    fillStationIndex(g, index);
    std::string bare = bareName(text);
    std::vector<int> ids;
    for (std::size_t i = 0; i < index.ids.size(); ++i)
        if (matchesWordStarts(bareKey(index, i), bare)) ids.push_back(index.ids[i]);
    return ids;
}

StationMatch findStation(Graph g, StationIndex& index, std::string_view typed) {
    if (allDigits(typed)) return findNumber(g, index, typed);
    // The graph's index answers the exact bytes; it needs a text that ends at its NUL.
    std::string exact(typed);
    if (exact.find('\0') == std::string::npos) {
        int id = checkStationName(g, exact.c_str());
        if (id >= 0) return StationMatch{MatchKind::Station, id, {}, 0};
    }

    fillStationIndex(g, index);
    std::string folded = foldName(typed);
    std::string bare = bareName(folded);
    if (!index.ids.empty() && keyLength(bare) > kFarLonger * index.longest)
        return StationMatch{MatchKind::TooLong, -1, {}, 0};
    std::vector<Candidate> found;
    if (!bare.empty()) {  // blanks alone match no name
        // Each name at its best rank; a rank worse than the best found so far no longer counts.
        for (std::size_t i = 0; i < index.ids.size(); ++i) {
            Rank best = found.empty() ? Rank::WordStarts : found.front().rank;
            Rank rank = Rank::WordStarts;
            if (index.folded[i] == folded)
                rank = Rank::Folded;
            else if (best >= Rank::Bare && bareKey(index, i) == bare)
                rank = Rank::Bare;
            else if (best < Rank::WordStarts || !matchesWordStarts(bareKey(index, i), bare))
                continue;
            if (rank > best) continue;
            if (rank < best) found.clear();
            found.push_back(Candidate{rank, 0, index.ids[i]});
        }
        if (found.empty())
            for (std::size_t i = 0; i < index.ids.size(); ++i) {
                TypoMatch typo = matchWithTypos(bareKey(index, i), bare);
                if (typo.fit == TypoFit::None) continue;
                Rank rank = typo.fit == TypoFit::Whole ? Rank::TyposWhole : Rank::TyposPieces;
                found.push_back(Candidate{rank, typo.edits, index.ids[i]});
            }
    }
    if (!found.empty()) return chosen(found);
    return StationMatch{MatchKind::NoMatch, -1, nearestNames(index, bare), 0};
}
