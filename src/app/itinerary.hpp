// itinerary: the fewest rides that cover a route, each ride one bus for a stretch of hops.
//
// Contract: coverRides takes, for every hop of a route in order, the bus indices that serve it
// (ascending, no repeats) and gives the rides from the first hop to the last: consecutive
// stretches that together hold every hop once, each named by every bus that serves all of its
// hops (ascending). Each ride goes as far as one of its buses goes; riding every bus as far as
// it goes never needs more rides than any other cover of the same hops, so the count is the
// least possible. A hop that no bus serves makes a ride of its own with no buses. No hops, no
// rides. busesOfLabel turns a hop label back into the bus indices of its codes.
#pragma once

#include <vector>

struct Ride {
    int firstHop;            // the ride's first hop, as an index into the route's hops
    int endHop;              // one past its last hop; endHop - firstHop is its number of stops
    std::vector<int> buses;  // the bus indices that serve every hop of the ride, ascending
};

std::vector<Ride> coverRides(const std::vector<std::vector<int>>& hopBuses);

// The bus indices, ascending, of a hop label: codes (busCode of each index) joined by "-".
std::vector<int> busesOfLabel(const char* label);
