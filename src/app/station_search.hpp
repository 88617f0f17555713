// station_search: finding a station as a person types it, by id or by name.
//
// Contract: a typed station that is all digits is the station of that id, or else the one
// station whose name holds that number as a word. Any other text is looked for by its exact
// bytes (the graph's name index), then among the stations whose names match it best, by the
// rules of text/name_key.hpp, in this order: the key equal (case, spacing, forms, dashes,
// ignorables), the bare key equal (without diacritics too), every piece at a word start in
// order, and, where none matches so, with typos (the words paired off whole, then as pieces),
// the fewest edits first. One station that matches best is the answer; several are listed,
// best first, ties by id; without any, the names nearest by edits over the whole bare key are.
// Text far longer than every name is refused before it is compared with any. The keys are
// made once per StationIndex, in one pass over the stations, and only when a lookup needs
// them; every comparison is bounded by the lengths of the typed text and of the name. Nothing
// here changes the graph; a StationIndex holds no pointer into it beyond the ids, and is valid
// while the graph is unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "network/graph.hpp"

// Every station in ascending id with its keys, filled at the first need.
struct StationIndex {
    bool filled;
    std::vector<int> ids;
    std::vector<std::string> folded;  // folded[i] is the key of station ids[i]'s name
    std::vector<std::string> bare;    // and bare[i] its bare key, where it differs
    std::vector<bool> ownBare;        // whether it does
    int longest;                      // the longest bare key, in code points
};

StationIndex emptyStationIndex();
// The bare key of the station at i of the index.
std::string_view bareKey(const StationIndex& index, std::size_t i);
// Fills the index unless it is filled already.
void fillStationIndex(Graph g, StationIndex& index);

// The ids, ascending, of the stations whose name matches the text piece by piece at word
// starts, without diacritics (all of them for a text that folds to nothing).
std::vector<int> stationsHolding(Graph g, StationIndex& index, std::string_view text);

enum class MatchKind {
    Station,    // id is the station
    NoSuchId,   // all digits, but no station has that id nor that number in its name
    NoMatch,    // no name matches: candidates are the nearest names
    Ambiguous,  // several names match: candidates are the best of them, more the rest's count
    TooLong,    // the text is far longer than every name, and matches none
};

struct StationMatch {
    MatchKind kind;
    int id;
    std::vector<int> candidates;  // ids, best first
    int more;                     // Ambiguous: how many matches beyond the candidates
};

// Up to this many nearest names follow a name that matches none, and up to this many matches
// one that matches several.
constexpr int kNearestShown = 5;
constexpr int kMatchesShown = 10;
// Typed text longer than this many times the longest name (in code points) is refused.
constexpr int kFarLonger = 2;

// Finds the station typed (not empty) as described above.
StationMatch findStation(Graph g, StationIndex& index, std::string_view typed);
