// station_search: finding a station as a person types it, by id or by name.
//
// Contract: a typed station is an id when it is all digits; otherwise it is looked for first by
// its exact bytes (the graph's name index), then by its folded form, then as a piece of exactly
// one folded name. Folding is foldName's (text/name_key.hpp): two names that a person would
// type alike fold to the same bytes. The folded names are made once per StationIndex, in
// one pass over the stations, and only when a lookup needs them. Nothing here changes the graph;
// a StationIndex holds no pointer into it beyond the ids, and is valid while the graph is
// unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "network/graph.hpp"

// Every station in ascending id with its folded name, filled at the first need.
struct StationIndex {
    bool filled;
    std::vector<int> ids;
    std::vector<std::string> folded;  // folded[i] is the folded name of station ids[i]
};

StationIndex emptyStationIndex();
// Fills the index unless it is filled already.
void fillStationIndex(Graph g, StationIndex& index);

// The ids, ascending, of the stations whose folded name holds the folded text (all of them for
// a text that folds to nothing).
std::vector<int> stationsHolding(Graph g, StationIndex& index, std::string_view text);

enum class MatchKind {
    Station,    // id is the station
    NoSuchId,   // all digits, but no station has that id
    NoMatch,    // no name matches: candidates are the nearest names
    Ambiguous,  // several names match: candidates are the first of them, more the rest's count
};

struct StationMatch {
    MatchKind kind;
    int id;
    std::vector<int> candidates;  // ids, nearest first (NoMatch) or ascending (Ambiguous)
    int more;                     // Ambiguous: how many matches beyond the candidates
};

// Up to this many nearest names follow a name that matches none, and up to this many matches
// one that matches several.
constexpr int kNearestShown = 5;
constexpr int kMatchesShown = 10;

// Finds the station typed (not empty) as described above.
StationMatch findStation(Graph g, StationIndex& index, std::string_view typed);
