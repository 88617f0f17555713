// The buses of a hop read back from its label. (The rides of a route, cut along the route pairs,
// are tested with the ride index in tests/network/journeys_test.cpp.)
#include "app/itinerary.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BusesOfLabel, DecodesEveryCodeOnce) {
    EXPECT_EQ(busesOfLabel("1"), std::vector<int>{0});
    EXPECT_EQ(busesOfLabel("3-1-:"), (std::vector<int>{0, 2, 9}));
    EXPECT_EQ(busesOfLabel("\x94"), std::vector<int>{99});  // the last of 100 codes
    EXPECT_EQ(busesOfLabel(""), std::vector<int>{});
}

}  // namespace
