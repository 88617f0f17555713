// itinerary: a hop label's bus indices.
#include "app/itinerary.hpp"

#include <algorithm>

#include "route_format/route_format.hpp"

std::vector<int> busesOfLabel(const char* label) {
    std::vector<int> buses;
    for (const char* c = label; *c != '\0'; ++c)
        if (*c != '-') buses.push_back(busIndexOf(*c));
    // std::unique drops only neighbouring repeats, so the sort comes first; it also puts the
    // indices in the ascending order the header promises.
    std::sort(buses.begin(), buses.end());
    buses.erase(std::unique(buses.begin(), buses.end()), buses.end());
    return buses;
}
