// Tests of groupPlaces: which places of one name are one station, and how far apart it joins.
#include "gtfs/station_places.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Along the parallel of 50 degrees north a thousandth of a degree of longitude is 71.5 m.
Point east(double metres) {
    return {50, 8 + metres / 71474.0};
}

struct GroupCase {
    const char* name;
    std::vector<std::vector<Point>> places;
    double limit;
    std::vector<int> groupOf;
    int groups;
    double largestJoined;  // within a metre; -1 exactly
};

TEST(StationPlaces, GroupsOfOneName) {
    const GroupCase cases[] = {
        {"OnePlace", {{east(0)}}, 500, {0}, 1, -1},
        {"TwoWithinTheWalk", {{east(0)}, {east(120)}}, 500, {0, 0}, 1, 120},
        {"TwoApart", {{east(0)}, {east(900)}}, 500, {0, 1}, 2, -1},
        // The third lies 300 m from the second, but 600 m from the first: a group of its own.
        {"NotAlongAChain", {{east(0)}, {east(300)}, {east(600)}}, 500, {0, 0, 1}, 2, 300},
        // Each place joins the first group it fits: the fourth the first, past the third's.
        {"FirstFit",
         {{east(0)}, {east(2000)}, {east(1800)}, {east(100)}},
         500,
         {0, 1, 1, 0},
         2,
         200},
        // Every point of a place counts: its far platform keeps it apart.
        {"EveryPointOfAPlace", {{east(0)}, {east(100), east(700)}}, 500, {0, 1}, 2, -1},
        // Without a position a place joins the first group, here the one after it.
        {"WithoutAPosition", {{}, {east(0)}, {east(900)}}, 500, {0, 0, 1}, 2, -1},
        {"NoPositionsAtAll", {{}, {}}, 500, {0, 0}, 1, -1},
        {"ZeroJoinsOnePointOnly", {{east(0)}, {east(0)}, {east(1)}}, 0, {0, 0, 1}, 2, 0},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceGroups groups = groupPlaces(c.places, c.limit);
        EXPECT_EQ(groups.groupOf, c.groupOf);
        EXPECT_EQ(groups.groups, c.groups);
        if (c.largestJoined < 0) {
            EXPECT_EQ(groups.largestJoined, -1);
        } else {
            EXPECT_NEAR(groups.largestJoined, c.largestJoined, 1);
        }
    }
}

TEST(StationPlaces, MetresAlongTheSurface) {
    EXPECT_NEAR(metresApart({50, 8}, {51.2, 8}), 133433, 1);  // 1.2 degrees of a meridian
    EXPECT_NEAR(metresApart(east(0), east(500)), 500, 0.5);
    EXPECT_EQ(metresApart({50, 8}, {50, 8}), 0);
}

}  // namespace
