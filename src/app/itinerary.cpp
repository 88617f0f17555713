// itinerary: the greedy cover of a route by rides.
#include "app/itinerary.hpp"

#include <algorithm>
#include <iterator>

#include "route_format/route_format.hpp"

std::vector<Ride> coverRides(const std::vector<std::vector<int>>& hopBuses) {
    std::vector<Ride> rides;
    int hops = static_cast<int>(hopBuses.size());
    for (int hop = 0; hop < hops; ++hop) {
        const std::vector<int>& serving = hopBuses[static_cast<std::size_t>(hop)];
        if (!rides.empty() && rides.back().endHop == hop) {
            // The ride goes on while one of its buses serves this hop too.
            Ride& ride = rides.back();
            std::vector<int> staying;
            std::set_intersection(ride.buses.begin(), ride.buses.end(), serving.begin(),
                                  serving.end(), std::back_inserter(staying));
            if (!staying.empty()) {
                ride.buses = std::move(staying);
                ride.endHop = hop + 1;
                continue;
            }
        }
        rides.push_back(Ride{hop, hop + 1, serving});
    }
    return rides;
}

std::vector<int> busesOfLabel(const char* label) {
    std::vector<int> buses;
    for (const char* c = label; *c != '\0'; ++c)
        if (*c != '-') buses.push_back(busIndexOf(*c));
    std::sort(buses.begin(), buses.end());
    buses.erase(std::unique(buses.begin(), buses.end()), buses.end());
    return buses;
}
