// journeys: rides that follow one route pair in its own order, the fewest rides that cover a
// route, and the journeys that no other journey beats on both rides and stops.
//
// Contract: a route pair is ridden as its bus runs it: along the outbound line, on from its last
// station to the return line's first, and along the return line; two neighbours that are one
// station are one stop of the pair (the builder records no hop from a station to itself). A ride
// is a stretch of one route pair in that order, boarded at one of its positions and left at a
// later one; its stops are the pair's hops between the two, and it is named by every bus one of
// whose route pairs runs the whole stretch in order. indexRides keeps the pairs' stations and
// where each station stands on them; it copies, and the index depends on nothing after it.
// splitRoute cuts a route into the fewest such rides, each going as far as one route pair goes
// along the route (a hop that no pair runs is a ride of its own, with no buses). paretoJourneys
// runs rounds from the source: round k holds the fewest stops to every station with at most k
// rides, each ride boarded where round k - 1 left the rider; a journey is kept after each round
// that lowered the target's stops, so they come fewest rides first and each has fewer stops than
// the one before. The same network and stations give the same journeys on every run; of journeys
// with equal counts, the one found first in a round (pairs in file order, the longest ride where
// boarding later costs the same) stands. Nothing is shared between calls. A query costs one
// breadth-first search backwards from the target, as far as the source, which bounds the stops
// still to go from every station, and then per round at most one pass over the pairs' stations;
// a station is taken on only while its stops and that bound stay below the target's best.
// Station ids are those the builder gives (0 and up): indexRides asserts it.
#pragma once

#include <vector>

// One route pair: its bus index and the ids of its stations, outbound line then return line.
struct RoutePairStops {
    int bus;
    std::vector<int> stations;
};

// A stretch of a route or journey, between two of its station positions.
struct Ride {
    int firstHop;            // the ride's first hop, as an index into the stations of its route
    int endHop;              // one past its last hop; endHop - firstHop is its number of stops
    std::vector<int> buses;  // the buses that run the whole stretch on one route pair, ascending
};

// A journey: its stations from the source to the target, and the rides that cover them.
struct Journey {
    int stops;                  // hops over all rides
    std::vector<int> stations;  // source first
    std::vector<Ride> rides;    // one ride at least, unless source and target are one station
};

// The route pairs' positions. Its members are this module's own; build it with indexRides.
struct RideIndex {
    std::vector<int> pairBus;      // pair -> its bus index
    std::vector<int> pairEnd;      // pair -> one past its last position
    std::vector<int> pairOf;       // position -> its pair
    std::vector<int> stationAt;    // position -> station id; each pair's positions together
    std::vector<int> visitsBegin;  // station id -> its first entry in visits; one more entry
    std::vector<int> visits;       // the positions of each station, ascending
};

// Indexes the pairs in file order (their index is their order in pairs). Linear in the stations.
RideIndex indexRides(const std::vector<RoutePairStops>& pairs);

// The buses, ascending and each once, one of whose route pairs runs stations[0..count) in order
// (count >= 2); empty when no pair does.
std::vector<int> busesRunning(const RideIndex& index, const int* stations, int count);

// The fewest rides that cover the route (stations source first), each as far as one route pair
// goes; no stations or one station give no rides.
std::vector<Ride> splitRoute(const RideIndex& index, const std::vector<int>& stations);

// The journeys from source to target that no other journey beats on both counts, fewest rides
// first; none when no ride leads there, and the one journey of no ride when source == target.
std::vector<Journey> paretoJourneys(const RideIndex& index, int source, int target);
