// findStrongParts on small graphs with known parts, and on random graphs, against a reference
// that takes two stations for one part exactly when each reaches the other.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "check/strong_parts.hpp"

namespace {

using HopList = std::vector<std::pair<int, int>>;

struct SmallGraph {
    const char* name;
    int stations;
    HopList hops;
    std::vector<int> partOf;  // as numbered by the lowest station of each part
};

void PrintTo(const SmallGraph& g, std::ostream* os) {
    *os << g.name;
}

const SmallGraph kGraphs[] = {
    {"OneStation", 1, {}, {0}},
    {"TwoApart", 2, {}, {0, 1}},
    {"OneWay", 2, {{0, 1}}, {0, 1}},
    {"BothWays", 2, {{0, 1}, {1, 0}}, {0, 0}},
    {"SelfHop", 2, {{0, 0}, {0, 1}}, {0, 1}},
    {"Ring", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {0, 0, 0, 0}},
    {"TwoRingsOneWay",
     6,
     {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 3}},
     {0, 0, 0, 1, 1, 1}},
    // The higher ids close the ring back to station 0, so its part is found last.
    {"LateReturn", 5, {{0, 3}, {3, 4}, {4, 0}, {1, 2}}, {0, 1, 2, 0, 0}},
    {"Diamond", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, {0, 1, 2, 3}},
    {"NestedRings", 5, {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 1}, {3, 4}}, {0, 0, 0, 0, 1}},
    {"StationWithoutHops", 3, {{0, 2}, {2, 0}}, {0, 1, 0}},
};

// Which stations each station reaches, by a search from every one.
std::vector<std::vector<bool>> reach(int n, const HopList& hops) {
    std::vector<std::vector<bool>> reached(static_cast<std::size_t>(n),
                                           std::vector<bool>(static_cast<std::size_t>(n)));
    for (int s = 0; s < n; ++s) {
        std::vector<int> work = {s};
        reached[static_cast<std::size_t>(s)][static_cast<std::size_t>(s)] = true;
        while (!work.empty()) {
            int at = work.back();
            work.pop_back();
            for (auto [from, to] : hops) {
                if (from != at ||
                    reached[static_cast<std::size_t>(s)][static_cast<std::size_t>(to)])
                    continue;
                reached[static_cast<std::size_t>(s)][static_cast<std::size_t>(to)] = true;
                work.push_back(to);
            }
        }
    }
    return reached;
}

// The reference: parts numbered by their lowest station, with their sizes and the hops that
// cross their borders.
StrongParts referenceParts(int n, const HopList& hops) {
    auto reached = reach(n, hops);
    StrongParts parts;
    parts.partOf.assign(static_cast<std::size_t>(n), -1);
    for (int s = 0; s < n; ++s) {
        if (parts.partOf[static_cast<std::size_t>(s)] != -1) continue;
        int part = static_cast<int>(parts.parts.size());
        parts.parts.push_back({s, 0, false, false});
        for (int t = s; t < n; ++t) {
            if (reached[static_cast<std::size_t>(s)][static_cast<std::size_t>(t)] &&
                reached[static_cast<std::size_t>(t)][static_cast<std::size_t>(s)]) {
                parts.partOf[static_cast<std::size_t>(t)] = part;
                ++parts.parts.back().stations;
            }
        }
    }
    for (auto [from, to] : hops) {
        int a = parts.partOf[static_cast<std::size_t>(from)];
        int b = parts.partOf[static_cast<std::size_t>(to)];
        if (a == b) continue;
        parts.parts[static_cast<std::size_t>(a)].left = true;
        parts.parts[static_cast<std::size_t>(b)].entered = true;
    }
    parts.hops = hops.size();
    return parts;
}

// The graph of n stations and the hops, built as the network builder builds one; the names
// and the label outlive the graph.
StrongParts partsOf(int n, const HopList& hops) {
    static char label[] = "1";
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s)
        names.push_back(std::to_string(s));
    Graph g = createGraph();
    for (int s = 0; s < n; ++s)
        addVertex(g, s, names[static_cast<std::size_t>(s)].data());
    for (auto [from, to] : hops)
        addEdge(g, from, to, label);
    StrongParts parts = findStrongParts(g, n);
    freeGraph(g);
    return parts;
}

void expectSameParts(const StrongParts& found, const StrongParts& expected) {
    EXPECT_EQ(found.partOf, expected.partOf);
    ASSERT_EQ(found.parts.size(), expected.parts.size());
    for (std::size_t p = 0; p < expected.parts.size(); ++p) {
        EXPECT_EQ(found.parts[p].firstStation, expected.parts[p].firstStation) << "part " << p;
        EXPECT_EQ(found.parts[p].stations, expected.parts[p].stations) << "part " << p;
        EXPECT_EQ(found.parts[p].entered, expected.parts[p].entered) << "part " << p;
        EXPECT_EQ(found.parts[p].left, expected.parts[p].left) << "part " << p;
    }
    EXPECT_EQ(found.hops, expected.hops);
}

class StrongPartsOf : public ::testing::TestWithParam<SmallGraph> {};

TEST_P(StrongPartsOf, AreTheKnownParts) {
    const SmallGraph& g = GetParam();
    StrongParts expected = referenceParts(g.stations, g.hops);
    ASSERT_EQ(expected.partOf, g.partOf) << "the reference disagrees with the table";
    expectSameParts(partsOf(g.stations, g.hops), expected);
}

INSTANTIATE_TEST_SUITE_P(SmallGraphs, StrongPartsOf, ::testing::ValuesIn(kGraphs),
                         [](const auto& info) { return std::string(info.param.name); });

// Random graphs from sparse to dense, each hop at most once as the builder makes them.
TEST(StrongPartsRandom, AgreeWithTheReference) {
    std::mt19937 rng(21);
    for (int round = 0; round < 300; ++round) {
        int n = 1 + static_cast<int>(rng() % 12);
        int percent = static_cast<int>(rng() % 40);
        HopList hops;
        for (int from = 0; from < n; ++from)
            for (int to = 0; to < n; ++to)
                if (static_cast<int>(rng() % 100) < percent) hops.emplace_back(from, to);
        SCOPED_TRACE("round " + std::to_string(round));
        expectSameParts(partsOf(n, hops), referenceParts(n, hops));
    }
}

}  // namespace
