// strong_parts: the strongly connected parts of the station graph, the sets of stations that
// can all reach each other by bus.
//
// Contract: findStrongParts reads the graph's stations (ids 0 to stationCount - 1, no gaps,
// as the network builder makes them) and hops, and changes nothing. Every station gets the
// number of its part; parts are numbered 0, 1, ... in the order of their lowest station id, so
// part 0 holds station 0. For each part it tells whether a hop enters it from another part and
// whether one leaves it. Linear in stations plus hops; no recursion, so any size fits.
#pragma once

#include <cstddef>
#include <vector>

#include "network/graph.hpp"

struct StrongPart {
    int firstStation;  // its lowest station id
    int stations;      // how many stations it holds
    bool entered;      // a hop from another part leads into it
    bool left;         // a hop leads from it into another part
};

struct StrongParts {
    std::vector<int> partOf;  // per station id
    std::vector<StrongPart> parts;
    std::size_t hops = 0;  // hops of the whole graph
};

StrongParts findStrongParts(Graph g, int stationCount);

// Every hop of the graph as (from, to), grouped by from id ascending, to ids ascending.
struct Hops {
    std::vector<int> start;  // per station id, plus one: its hops are to[start[s]..start[s+1])
    std::vector<int> to;
};
Hops collectHops(Graph g, int stationCount);
