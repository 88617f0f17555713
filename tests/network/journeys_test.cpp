// Rides along route pairs: the cover of a route checked against every way of cutting it, and the
// round-based journeys against an exhaustive search over (route pair, position) states, on
// random small networks built as the builder builds them; and tables of hand-made pairs.
#include "network/journeys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "network/bus_table.hpp"
#include "network/path_search.hpp"

namespace {

struct RideRow {
    int firstHop, endHop;
    std::vector<int> buses;
};

void expectRides(const std::vector<Ride>& rides, const std::vector<RideRow>& expected) {
    ASSERT_EQ(rides.size(), expected.size());
    for (std::size_t i = 0; i < rides.size(); ++i) {
        SCOPED_TRACE("ride " + std::to_string(i));
        EXPECT_EQ(rides[i].firstHop, expected[i].firstHop);
        EXPECT_EQ(rides[i].endHop, expected[i].endHop);
        EXPECT_EQ(rides[i].buses, expected[i].buses);
    }
}

TEST(SplitRoute, CutsWhereTheNextHopIsNotTheSamePairsNext) {
    struct Row {
        const char* name;
        std::vector<RoutePairStops> pairs;
        std::vector<int> route;
        std::vector<RideRow> rides;
    };
    const Row rows[] = {
        {"NoStations", {{0, {0, 1}}}, {}, {}},
        {"OneStation", {{0, {0, 1}}}, {0}, {}},
        // Outbound A B C, return C B D: A B D turns back at B, so the bus is left there.
        {"TurnBackIsAChange", {{0, {0, 1, 2, 2, 1, 3}}}, {0, 1, 3}, {{0, 1, {0}}, {1, 2, {0}}}},
        {"StayingOnTheBusIsOneRide", {{0, {0, 1, 2, 2, 1, 3}}}, {0, 1, 2, 1, 3}, {{0, 4, {0}}}},
        {"OnFromTheOutboundEndToTheReturnStart", {{0, {0, 1, 2, 3}}}, {1, 2, 3}, {{0, 2, {0}}}},
        {"TwoPairsOfOneBusAreTwoRides",
         {{0, {0, 1, 2}}, {0, {2, 3}}},
         {0, 1, 2, 3},
         {{0, 2, {0}}, {2, 3, {0}}}},
        {"EveryBusThatRunsTheWholeStretch",
         {{2, {0, 1, 2}}, {0, {5, 0, 1, 2, 4}}, {1, {0, 1}}},
         {0, 1, 2, 4},
         {{0, 3, {0}}}},
        {"BusesOfTheStretchOnly",
         {{2, {0, 1, 2}}, {0, {0, 1, 3}}, {1, {1, 2}}},
         {0, 1, 2},
         {{0, 2, {2}}}},
        {"StationTwiceInARowIsOneStop", {{0, {0, 0, 1, 1, 2}}}, {0, 1, 2}, {{0, 2, {0}}}},
        {"HopThatNoPairRuns",
         {{0, {0, 1}}, {1, {2, 3}}},
         {0, 1, 2, 3},
         {{0, 1, {0}}, {1, 2, {}}, {2, 3, {1}}}},
        {"LoopRidesOn", {{0, {0, 1, 2, 0, 1, 3}}}, {2, 0, 1, 3}, {{0, 3, {0}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectRides(splitRoute(indexRides(row.pairs), row.route), row.rides);
    }
}

TEST(ParetoJourneys, FewestRidesFirstAndEachWithFewerStops) {
    struct JourneyRow {
        std::vector<int> stations;
        std::vector<RideRow> rides;
        int stops;
    };
    struct Row {
        const char* name;
        std::vector<RoutePairStops> pairs;
        int from, to;
        std::vector<JourneyRow> journeys;
    };
    const Row rows[] = {
        // S=0 P=1 Q=2 T=3: S P T takes two rides, S Q T as short takes one.
        {"AsShortWithFewerRides",
         {{0, {0, 1}}, {1, {1, 3}}, {2, {0, 2, 3}}},
         0,
         3,
         {{{0, 2, 3}, {{0, 2, {2}}}, 2}}},
        {"OneRideLongTwoRidesShort",
         {{0, {0, 4, 5, 6, 3}}, {1, {0, 1}}, {2, {1, 3}}},
         0,
         3,
         {{{0, 4, 5, 6, 3}, {{0, 4, {0}}}, 4}, {{0, 1, 3}, {{0, 1, {1}}, {1, 2, {2}}}, 2}}},
        // Staying on past the turn is one ride; leaving at B for the return line is shorter.
        {"TurnBack",
         {{0, {0, 1, 2, 2, 1, 3}}},
         0,
         3,
         {{{0, 1, 2, 1, 3}, {{0, 4, {0}}}, 4}, {{0, 1, 3}, {{0, 1, {0}}, {1, 2, {0}}}, 2}}},
        {"AllBusesOfEachRide",
         {{0, {0, 1, 2}}, {3, {0, 1, 2}}, {1, {2, 3}}},
         0,
         3,
         {{{0, 1, 2, 3}, {{0, 2, {0, 3}}, {2, 3, {1}}}, 3}}},
        {"SameStation", {{0, {0, 1}}}, 1, 1, {{{1}, {}, 0}}},
        {"NoWayThere", {{0, {0, 1}}, {1, {2, 3}}}, 0, 3, {}},
        {"AgainstTheLine", {{0, {0, 1}}}, 1, 0, {}},
        {"NoStationOfAnyPair", {{0, {0, 1}}}, 0, 7, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Journey> journeys = paretoJourneys(indexRides(row.pairs), row.from, row.to);
        ASSERT_EQ(journeys.size(), row.journeys.size());
        for (std::size_t j = 0; j < journeys.size(); ++j) {
            SCOPED_TRACE("journey " + std::to_string(j));
            EXPECT_EQ(journeys[j].stations, row.journeys[j].stations);
            EXPECT_EQ(journeys[j].stops, row.journeys[j].stops);
            expectRides(journeys[j].rides, row.journeys[j].rides);
        }
    }
}

TEST(BusesRunning, EveryBusWithAPairThatRunsTheStretchInOrder) {
    RideIndex index = indexRides({{1, {0, 1, 2}}, {0, {2, 1, 0}}, {2, {3, 0, 1}}, {1, {0, 1}}});
    const int forward[] = {0, 1};
    const int backward[] = {1, 0};
    const int whole[] = {0, 1, 2};
    const int none[] = {0, 2};
    EXPECT_EQ(busesRunning(index, forward, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(busesRunning(index, backward, 2), std::vector<int>{0});
    EXPECT_EQ(busesRunning(index, whole, 3), std::vector<int>{1});
    EXPECT_EQ(busesRunning(index, none, 2), std::vector<int>{});
}

// ---- Random small networks -----------------------------------------------------------------

// Up to 8 stations and 4 buses, each with one or two route pairs: an outbound line of 2 to 5
// stations and a return line of 1 to 5, often the outbound line turned round (so that rides
// can turn back), stations drawn with repeats. The graph is built as the builder builds it.
struct RandomNetwork {
    int stations;
    std::vector<std::string> stationNames;
    std::vector<std::string> busNames;
    std::vector<RoutePairStops> pairs;
    std::vector<std::vector<int>> ridden;  // each pair's stations, a station twice in a row once
    Graph graph;
    Jrb* table;

    explicit RandomNetwork(std::mt19937& rng)
        : stations(std::uniform_int_distribution<int>(3, 8)(rng)),
          graph(createGraph()),
          table(createBusTable()) {
        std::uniform_int_distribution<int> station(0, stations - 1);
        int busCount = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int s = 0; s < stations; ++s)
            stationNames.push_back({'S', static_cast<char>('0' + s)});
        for (int b = 0; b < busCount; ++b) {
            busNames.push_back({'B', 'u', 's', ' ', static_cast<char>('0' + b)});
            for (int k = std::uniform_int_distribution<int>(1, 2)(rng); k > 0; --k) {
                std::vector<int> line;
                for (int n = std::uniform_int_distribution<int>(2, 5)(rng); n > 0; --n)
                    line.push_back(station(rng));
                std::vector<int> back;
                if (std::uniform_int_distribution<int>(0, 2)(rng) > 0) {
                    back.assign(line.rbegin(), line.rend());
                    if (std::uniform_int_distribution<int>(0, 1)(rng) == 0)
                        back.back() = station(rng);
                } else {
                    for (int n = std::uniform_int_distribution<int>(1, 5)(rng); n > 0; --n)
                        back.push_back(station(rng));
                }
                line.insert(line.end(), back.begin(), back.end());
                pairs.push_back(RoutePairStops{b, line});
                std::vector<int>& once = ridden.emplace_back();
                for (int s : line)
                    if (once.empty() || once.back() != s) once.push_back(s);
            }
        }
        std::vector<char*> names;
        for (std::string& n : busNames)
            names.push_back(n.data());
        makeBusTable(table, busCount, names.data());
        int counter = 0;
        for (std::string& n : stationNames)
            addStations(graph, n.data(), &counter);
        for (const RoutePairStops& pair : pairs)
            for (std::size_t i = 0; i + 1 < pair.stations.size(); ++i)
                addEdges(
                    graph, table, stationNames[static_cast<std::size_t>(pair.stations[i])].c_str(),
                    stationNames[static_cast<std::size_t>(pair.stations[i + 1])].c_str(), pair.bus);
        adjustBusVal(table);
    }
    ~RandomNetwork() {
        freeBusTable(table);
        freeHopLabels(graph);
        freeGraph(graph);
    }
    RandomNetwork(const RandomNetwork&) = delete;
    RandomNetwork& operator=(const RandomNetwork&) = delete;

    // The buses with a pair that holds stations[first..end] in order, found by looking at every
    // position of every pair.
    std::set<int> busesOf(const std::vector<int>& route, int first, int end) const {
        std::set<int> buses;
        for (std::size_t p = 0; p < ridden.size(); ++p) {
            const std::vector<int>& line = ridden[p];
            for (std::size_t at = 0; at < line.size(); ++at) {
                int n = end - first + 1;
                if (at + static_cast<std::size_t>(n) > line.size()) break;
                if (std::equal(route.begin() + first, route.begin() + end + 1,
                               line.begin() + static_cast<std::ptrdiff_t>(at)))
                    buses.insert(pairs[p].bus);
            }
        }
        return buses;
    }
};

// The least number of rides over every way of cutting the route into stretches, each stretch
// run whole by one pair: all 2^(hops - 1) cuts, for the few hops of a small network.
int bruteForceRides(const RandomNetwork& net, const std::vector<int>& route) {
    int hops = static_cast<int>(route.size()) - 1;
    int best = INT_MAX;
    for (unsigned cuts = 0; cuts < (1U << (hops - 1)); ++cuts) {
        int rides = 0, first = 0;
        bool runs = true;
        for (int hop = 1; hop <= hops && runs; ++hop) {
            if (hop < hops && (cuts >> (hop - 1) & 1U) == 0) continue;
            runs = !net.busesOf(route, first, hop).empty();
            ++rides;
            first = hop;
        }
        if (runs) best = std::min(best, rides);
    }
    return best;
}

// Checks that the rides cover the stations one after the other and that each names exactly the
// buses that run its stretch on one pair. Gives the stops over all rides.
int checkRides(const RandomNetwork& net, const std::vector<int>& stations,
               const std::vector<Ride>& rides) {
    int hop = 0;
    for (const Ride& ride : rides) {
        EXPECT_EQ(ride.firstHop, hop);
        EXPECT_LT(ride.firstHop, ride.endHop);
        std::set<int> buses = net.busesOf(stations, ride.firstHop, ride.endHop);
        EXPECT_FALSE(buses.empty());
        EXPECT_EQ(std::set<int>(ride.buses.begin(), ride.buses.end()), buses);
        hop = ride.endHop;
    }
    EXPECT_EQ(hop, static_cast<int>(stations.size()) - 1);
    return hop;
}

TEST(SplitRoute, NeedsNoMoreRidesThanAnyCutOfRandomRoutes) {
    std::mt19937 rng(23);
    int routes = 0;
    for (int network = 0; network < 600; ++network) {
        RandomNetwork net(rng);
        int source = std::uniform_int_distribution<int>(0, net.stations - 1)(rng);
        int target = std::uniform_int_distribution<int>(0, net.stations - 1)(rng);
        if (source == target || getVertex(net.graph, source) == nullptr) continue;
        std::vector<int> path;
        fewestStopsRoute(net.graph, source, target, path);
        if (path.empty()) continue;
        ++routes;
        std::reverse(path.begin(), path.end());
        SCOPED_TRACE("network " + std::to_string(network));
        std::vector<Ride> rides = splitRoute(indexRides(net.pairs), path);
        EXPECT_EQ(static_cast<int>(rides.size()), bruteForceRides(net, path));
        checkRides(net, path, rides);
        // Each ride goes as far as one of its pairs goes along the route.
        for (const Ride& ride : rides)
            if (ride.endHop + 1 < static_cast<int>(path.size())) {
                EXPECT_TRUE(net.busesOf(path, ride.firstHop, ride.endHop + 1).empty());
            }
    }
    EXPECT_GT(routes, 250);  // the random networks gave routes enough to check
}

// For every number of rides k up to the stations, the fewest stops with at most k rides, by
// relaxing every (route pair, position, rides) state until nothing changes.
std::vector<int> exhaustiveFewestStops(const RandomNetwork& net, int source, int target) {
    int maxRides = net.stations;
    const std::vector<std::vector<int>>& lines = net.ridden;
    // onBoard[r][p][i]: the fewest stops to position i of pair p, on the r-th ride.
    std::vector<std::vector<std::vector<int>>> onBoard(static_cast<std::size_t>(maxRides) + 1);
    std::vector<int> fewest(static_cast<std::size_t>(maxRides) + 1, INT_MAX);
    std::vector<int> atStation(static_cast<std::size_t>(net.stations), INT_MAX);  // rides <= r-1
    atStation[static_cast<std::size_t>(source)] = 0;
    for (int r = 1; r <= maxRides; ++r) {
        auto& layer = onBoard[static_cast<std::size_t>(r)];
        for (const std::vector<int>& line : lines)
            layer.emplace_back(line.size(), INT_MAX);
        // Boarding anywhere a station was reached with fewer rides.
        for (std::size_t p = 0; p < lines.size(); ++p)
            for (std::size_t i = 0; i < lines[p].size(); ++i)
                layer[p][i] = atStation[static_cast<std::size_t>(lines[p][i])];
        // Staying on, one stop at a time, until no state gets fewer stops.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t p = 0; p < lines.size(); ++p)
                for (std::size_t i = 0; i + 1 < lines[p].size(); ++i)
                    if (layer[p][i] != INT_MAX && layer[p][i] + 1 < layer[p][i + 1]) {
                        layer[p][i + 1] = layer[p][i] + 1;
                        changed = true;
                    }
        }
        for (std::size_t p = 0; p < lines.size(); ++p)
            for (std::size_t i = 0; i < lines[p].size(); ++i) {
                int& best = atStation[static_cast<std::size_t>(lines[p][i])];
                best = std::min(best, layer[p][i]);
            }
        fewest[static_cast<std::size_t>(r)] = atStation[static_cast<std::size_t>(target)];
    }
    return fewest;
}

TEST(ParetoJourneys, AgreesWithAnExhaustiveSearchOnRandomNetworks) {
    std::mt19937 rng(31);
    int reached = 0, withTwo = 0;
    for (int network = 0; network < 3000; ++network) {
        RandomNetwork net(rng);
        int source = std::uniform_int_distribution<int>(0, net.stations - 1)(rng);
        int target = std::uniform_int_distribution<int>(0, net.stations - 1)(rng);
        if (source == target) continue;
        SCOPED_TRACE("network " + std::to_string(network));
        std::vector<Journey> journeys = paretoJourneys(indexRides(net.pairs), source, target);
        std::vector<int> fewest = exhaustiveFewestStops(net, source, target);
        std::vector<std::pair<int, int>> expected;  // (rides, stops) that lower the stops
        for (std::size_t k = 1; k < fewest.size(); ++k)
            if (fewest[k] < (expected.empty() ? INT_MAX : expected.back().second))
                expected.emplace_back(static_cast<int>(k), fewest[k]);
        std::vector<std::pair<int, int>> got;
        for (const Journey& journey : journeys) {
            got.emplace_back(static_cast<int>(journey.rides.size()), journey.stops);
            ASSERT_FALSE(journey.stations.empty());
            EXPECT_EQ(journey.stations.front(), source);
            EXPECT_EQ(journey.stations.back(), target);
            EXPECT_EQ(checkRides(net, journey.stations, journey.rides), journey.stops);
        }
        EXPECT_EQ(got, expected);
        // With a route on the graph there is a journey, and its fewest stops are the route's.
        std::vector<int> path;
        fewestStopsRoute(net.graph, source, target, path);
        EXPECT_EQ(journeys.empty(), path.empty());
        if (!journeys.empty()) {
            EXPECT_EQ(journeys.back().stops, static_cast<int>(path.size()) - 1);
            ++reached;
            if (journeys.size() >= 2) ++withTwo;
        }
    }
    // The random networks gave journeys enough to check, and trade-offs among them.
    EXPECT_GT(reached, 1000);
    EXPECT_GT(withTwo, 60);
}

}  // namespace
