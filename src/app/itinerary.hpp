// itinerary: the buses of a route's hops, read back from their labels.
//
// Contract: busesOfLabel turns a hop label back into the bus indices of its codes, ascending and
// each once. The rides of a route are not cut here but along the route pairs (splitRoute in
// network/journeys.hpp): a label names the buses of a hop, not which of their pairs run it.
#pragma once

#include <vector>

// The bus indices, ascending, of a hop label: codes (busCode of each index) joined by "-".
std::vector<int> busesOfLabel(const char* label);
