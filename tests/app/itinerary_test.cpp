// The itinerary: the greedy rides checked against every other way of cutting the same route,
// on routes that the search finds in random small networks, where the buses of each hop come
// back from its label.
#include "app/itinerary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "network/bus_table.hpp"
#include "network/path_search.hpp"

namespace {

TEST(CoverRides, RidesEachBusAsFarAsItGoes) {
    struct Row {
        const char* name;
        std::vector<std::vector<int>> hops;
        std::vector<Ride> rides;
    };
    const Row rows[] = {
        {"NoHops", {}, {}},
        {"OneHop", {{2}}, {Ride{0, 1, {2}}}},
        {"OneBusAllTheWay", {{0, 1}, {1}, {1, 3}}, {Ride{0, 3, {1}}}},
        {"SeveralBusesAllTheWay", {{0, 1, 2}, {0, 2}, {0, 2}}, {Ride{0, 3, {0, 2}}}},
        {"ChangeWhereTheBusEnds", {{0}, {0, 1}, {1}}, {Ride{0, 2, {0}}, Ride{2, 3, {1}}}},
        {"HopWithoutBus", {{0}, {}, {0}}, {Ride{0, 1, {0}}, Ride{1, 2, {}}, Ride{2, 3, {0}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Ride> rides = coverRides(row.hops);
        ASSERT_EQ(rides.size(), row.rides.size());
        for (std::size_t i = 0; i < rides.size(); ++i) {
            EXPECT_EQ(rides[i].firstHop, row.rides[i].firstHop);
            EXPECT_EQ(rides[i].endHop, row.rides[i].endHop);
            EXPECT_EQ(rides[i].buses, row.rides[i].buses);
        }
    }
}

TEST(BusesOfLabel, DecodesEveryCodeOnce) {
    EXPECT_EQ(busesOfLabel("1"), std::vector<int>{0});
    EXPECT_EQ(busesOfLabel("3-1-:"), (std::vector<int>{0, 2, 9}));
    EXPECT_EQ(busesOfLabel("\x94"), std::vector<int>{99});  // the last of 100 codes
    EXPECT_EQ(busesOfLabel(""), std::vector<int>{});
}

// The least number of rides over every way of cutting the hops into stretches, each stretch
// served whole by one bus: all 2^(hops - 1) cuts, for the few hops of a small network.
int bruteForceRides(const std::vector<std::set<int>>& hopBuses) {
    int hops = static_cast<int>(hopBuses.size());
    int best = hops + 1;
    for (unsigned cuts = 0; cuts < (1U << (hops - 1)); ++cuts) {
        int rides = 0;
        bool served = true;
        std::set<int> common = hopBuses[0];
        for (int hop = 1; hop <= hops && served; ++hop) {
            if (hop == hops || (cuts >> (hop - 1) & 1U) != 0) {
                served = !common.empty();
                ++rides;
                if (hop < hops) common = hopBuses[static_cast<std::size_t>(hop)];
                continue;
            }
            std::set<int> both;
            for (int bus : common)
                if (hopBuses[static_cast<std::size_t>(hop)].contains(bus)) both.insert(bus);
            common = std::move(both);
        }
        if (served) best = std::min(best, rides);
    }
    return best;
}

// A random network of up to 9 stations and 5 buses, each bus one outbound line of 2 to 6
// stations; which bus runs which hop is known from the lines themselves.
struct RandomNetwork {
    std::vector<std::string> stationNames;
    std::vector<std::string> busNames;
    std::vector<std::vector<int>> lines;  // bus -> its stations in order
    Graph graph;
    Jrb* table;

    explicit RandomNetwork(std::mt19937& rng) : graph(createGraph()), table(createBusTable()) {
        int stations = std::uniform_int_distribution<int>(3, 9)(rng);
        int busCount = std::uniform_int_distribution<int>(1, 5)(rng);
        for (int s = 0; s < stations; ++s)
            stationNames.push_back({'S', static_cast<char>('0' + s)});  // at most 9 stations
        for (int b = 0; b < busCount; ++b) {
            busNames.push_back({'B', 'u', 's', ' ', static_cast<char>('0' + b)});
            std::vector<int> order(static_cast<std::size_t>(stations));
            for (int s = 0; s < stations; ++s)
                order[static_cast<std::size_t>(s)] = s;
            std::shuffle(order.begin(), order.end(), rng);
            order.resize(static_cast<std::size_t>(
                std::uniform_int_distribution<int>(2, std::min(6, stations))(rng)));
            lines.push_back(order);
        }
        std::vector<char*> names;
        for (std::string& n : busNames)
            names.push_back(n.data());
        makeBusTable(table, busCount, names.data());
        int counter = 0;
        for (std::string& n : stationNames)
            addStations(graph, n.data(), &counter);
        for (int b = 0; b < busCount; ++b) {
            const std::vector<int>& line = lines[static_cast<std::size_t>(b)];
            for (std::size_t i = 0; i + 1 < line.size(); ++i)
                addEdges(graph, table, stationNames[static_cast<std::size_t>(line[i])].c_str(),
                         stationNames[static_cast<std::size_t>(line[i + 1])].c_str(), b);
        }
        adjustBusVal(table);
    }
    ~RandomNetwork() {
        freeBusTable(table);
        freeHopLabels(graph);
        freeGraph(graph);
    }
    RandomNetwork(const RandomNetwork&) = delete;
    RandomNetwork& operator=(const RandomNetwork&) = delete;

    std::set<int> busesOn(int from, int to) const {
        std::set<int> serving;
        for (std::size_t b = 0; b < lines.size(); ++b)
            for (std::size_t i = 0; i + 1 < lines[b].size(); ++i)
                if (lines[b][i] == from && lines[b][i + 1] == to)
                    serving.insert(static_cast<int>(b));
        return serving;
    }
};

TEST(CoverRides, NeedsNoMoreRidesThanAnyCutOfRandomRoutes) {
    std::mt19937 rng(23);
    int routes = 0;
    for (int network = 0; network < 600; ++network) {
        RandomNetwork net(rng);
        int stations = static_cast<int>(net.stationNames.size());
        int source = std::uniform_int_distribution<int>(0, stations - 1)(rng);
        int target = std::uniform_int_distribution<int>(0, stations - 1)(rng);
        if (source == target) continue;
        std::vector<int> path;
        fewestStopsRoute(net.graph, source, target, path);
        if (path.empty()) continue;
        ++routes;
        std::reverse(path.begin(), path.end());

        std::vector<std::vector<int>> hopBuses;
        std::vector<std::set<int>> truth;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            hopBuses.push_back(busesOfLabel(getEdgeValue(net.graph, path[i], path[i + 1])));
            truth.push_back(net.busesOn(path[i], path[i + 1]));
            ASSERT_EQ(std::set<int>(hopBuses.back().begin(), hopBuses.back().end()), truth.back());
        }
        std::vector<Ride> rides = coverRides(hopBuses);
        SCOPED_TRACE("network " + std::to_string(network));
        EXPECT_EQ(static_cast<int>(rides.size()), bruteForceRides(truth));

        // The rides follow on from each other, and each names exactly the buses that serve
        // all of its hops; a ride ends only where none of its buses goes on.
        int hop = 0;
        for (const Ride& ride : rides) {
            EXPECT_EQ(ride.firstHop, hop);
            EXPECT_LT(ride.firstHop, ride.endHop);
            std::set<int> common = truth[static_cast<std::size_t>(ride.firstHop)];
            for (int h = ride.firstHop + 1; h < ride.endHop; ++h)
                for (auto it = common.begin(); it != common.end();)
                    it = truth[static_cast<std::size_t>(h)].contains(*it) ? std::next(it)
                                                                          : common.erase(it);
            EXPECT_EQ(std::set<int>(ride.buses.begin(), ride.buses.end()), common);
            if (ride.endHop < static_cast<int>(truth.size())) {
                for (int bus : ride.buses) {
                    EXPECT_FALSE(truth[static_cast<std::size_t>(ride.endHop)].contains(bus));
                }
            }
            hop = ride.endHop;
        }
        EXPECT_EQ(hop, static_cast<int>(truth.size()));
    }
    EXPECT_GT(routes, 250);  // the random networks gave routes enough to check
}

}  // namespace
