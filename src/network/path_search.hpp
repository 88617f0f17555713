// path_search: the fewest-stops route between two stations, by breadth-first search.
//
// Contract: shortestPath fills the caller's two empty int-keyed trees: distance (station id ->
// hops from the source, as i) and predecessor (station id -> the station it was discovered from,
// as i; the source maps to itself). Stations are discovered in FIFO order, each station's
// out-neighbours in ascending id, and a station's entries are set at its first discovery only,
// so among routes of equal length the one through the earliest expanded station wins. The
// search stops as soon as the target is discovered. Each station is expanded at most once.
// It keeps nothing after it returns; the caller releases both trees. Preconditions: source and
// target are stations and differ (with source == target nothing is ever found).
#pragma once

#include <vector>

#include "containers/jrb.hpp"
#include "network/graph.hpp"

// 1 when the target was discovered, 0 when it cannot be reached from the source.
int shortestPath(Graph g, int source, int target, Jrb* distance, Jrb* predecessor);

// The fewest-stops route as a route query keeps it: shortestPath on two fresh trees, then the
// walk back through the predecessor tree from the target to the source, which is its own
// predecessor. route receives the ids target first and source last; it is left empty when the
// target cannot be reached. Both trees are released before it returns. Preconditions as for
// shortestPath.
void fewestStopsRoute(Graph g, int source, int target, std::vector<int>& route);
