// baseline: the route files loaded and searched the plain way, with std::unordered_map,
// std::vector and std::string, so that the benchmarks can measure busroute beside it.
//
// Contract: loadBaseline reads both files as busroute does (lines up to a line feed, kept
// byte for byte, up to the first empty line; the outbound file's first line is bus 0's name,
// a later line with a hyphen is a route line of the bus named last, any other a bus name; the
// return file's first line and its name lines are dropped and its route lines pair with the
// outbound ones by position). Stations get ids 0, 1, 2, ... by first appearance of their
// trimmed name, over each route pair's outbound names and then its return names; every two
// neighbours of that sequence with different ids give a hop that records the pair's bus once.
// baselineRoute is a breadth-first search with busroute's tie-breaks, so both give the same
// route ids. Differences kept on purpose: a missing return route line counts as a line without
// names, and bus and line counts are not capped.
// A network refers into itself (stationNames views the keys of stationIds), so it can be moved
// but not copied.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Hashes std::string and std::string_view alike, so a name cut out of a line is looked up
// without building a std::string first.
struct BaselineNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};

struct BaselineNetwork {
    bool ok = false;                         // both files could be opened and read
    std::vector<std::string> busNames;       // by bus index; at least one after a load
    std::vector<int> routeCounts;            // route pairs listed under each bus
    std::vector<std::string> outboundLines;  // route lines as read, in file order
    std::vector<std::string> returnLines;    // as read; may hold more lines than outboundLines
    std::unordered_map<std::string, int, BaselineNameHash, std::equal_to<>> stationIds;
    std::vector<std::string_view> stationNames;  // by station id, views of stationIds' keys
    // Hops grouped by from station: station u's hops are hopTo[hopStart[u]] up to
    // hopTo[hopStart[u + 1] - 1], in ascending target id; hop h's buses are hopBuses[busStart[h]]
    // up to hopBuses[busStart[h + 1] - 1], in increasing bus index.
    std::vector<int> hopStart;
    std::vector<int> hopTo;
    std::vector<int> busStart;
    std::vector<int> hopBuses;

    BaselineNetwork() = default;
    BaselineNetwork(BaselineNetwork&&) = default;
    BaselineNetwork& operator=(BaselineNetwork&&) = default;
    BaselineNetwork(const BaselineNetwork&) = delete;
    BaselineNetwork& operator=(const BaselineNetwork&) = delete;
};

// ok is false, and nothing else filled, when either file cannot be opened or read.
BaselineNetwork loadBaseline(const std::string& outboundPath, const std::string& returnPath);

// The fewest-stops route as station ids from `from` to `to`; empty when `to` cannot be reached,
// when the two are equal, or when either is no station.
std::vector<int> baselineRoute(const BaselineNetwork& net, int from, int to);

// The names of the buses of the hop from `from` to `to` joined by "/", as busroute prints them
// on a route; empty when there is no such hop.
std::string baselineHopBuses(const BaselineNetwork& net, int from, int to);
