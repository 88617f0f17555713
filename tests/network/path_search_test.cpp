// Fewest-stops search: tie-breaks, direction, cycles and what the two trees hold afterwards.
#include "network/path_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <initializer_list>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

char kLabel[] = "1";

using Tree = std::map<int, int>;

struct PathSearchTest : testing::Test {
    Graph g = createGraph();
    Jrb* distance = make_jrb();
    Jrb* predecessor = make_jrb();

    void TearDown() override {
        jrb_free_tree(distance);
        jrb_free_tree(predecessor);
        freeGraph(g);
    }

    void hops(std::initializer_list<std::pair<int, int>> list) {
        for (auto [from, to] : list) {
            addEdge(g, from, to, kLabel);
        }
    }

    // Runs a search on fresh trees.
    int search(int source, int target) {
        jrb_free_tree(distance);
        jrb_free_tree(predecessor);
        distance = make_jrb();
        predecessor = make_jrb();
        return shortestPath(g, source, target, distance, predecessor);
    }

    static Tree contents(Jrb* tree) {
        Tree all;
        for (Jrb* e = tree->next; e != tree; e = e->next) {
            EXPECT_TRUE(all.emplace(jval_i(e->key), jval_i(e->val)).second) << "duplicate key";
        }
        return all;
    }
};

TEST_F(PathSearchTest, EqualRoutesGoThroughTheLowerNeighbour) {
    hops({{0, 2}, {0, 1}, {2, 3}, {1, 3}});
    ASSERT_EQ(search(0, 3), 1);
    EXPECT_EQ(contents(predecessor), (Tree{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
    EXPECT_EQ(contents(distance), (Tree{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
}

TEST_F(PathSearchTest, SuccessStopsAtDiscoveryWithOnlyTheDiscoveredStations) {
    // 3 is discovered while 1 is expanded; 2 is discovered but never expanded, so 4 and 5
    // stay unknown.
    hops({{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 5}, {2, 3}});
    ASSERT_EQ(search(0, 3), 1);
    EXPECT_EQ(contents(distance), (Tree{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
    EXPECT_EQ(contents(predecessor), (Tree{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
}

TEST_F(PathSearchTest, FailureInCyclesLeavesEveryReachableStation) {
    hops({{0, 1}, {1, 2}, {2, 0}, {2, 1}, {1, 3}, {3, 1}, {4, 0}});
    ASSERT_EQ(search(0, 4), 0);
    EXPECT_EQ(contents(distance), (Tree{{0, 0}, {1, 1}, {2, 2}, {3, 2}}));
    EXPECT_EQ(contents(predecessor), (Tree{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    // A source that is its own target is expanded first and never discovered again.
    ASSERT_EQ(search(1, 1), 0);
    EXPECT_EQ(contents(predecessor), (Tree{{0, 2}, {1, 1}, {2, 1}, {3, 1}}));
}

TEST_F(PathSearchTest, HopsAreDirected) {
    hops({{0, 1}, {1, 2}});
    ASSERT_EQ(search(0, 1), 1);
    EXPECT_EQ(contents(distance), (Tree{{0, 0}, {1, 1}}));
    EXPECT_EQ(contents(predecessor), (Tree{{0, 0}, {1, 0}}));
    ASSERT_EQ(search(2, 0), 0);
    EXPECT_EQ(contents(distance), (Tree{{2, 0}}));  // 2 has no outgoing hop
    EXPECT_EQ(contents(predecessor), (Tree{{2, 2}}));
    ASSERT_EQ(search(1, 0), 0);
    EXPECT_EQ(contents(predecessor), (Tree{{1, 1}, {2, 1}}));
}

TEST_F(PathSearchTest, AStationWithMoreThanAHundredNeighbours) {
    for (int to = 150; to >= 1; --to) {
        hops({{0, to}});
    }
    hops({{150, 151}, {149, 151}});
    ASSERT_EQ(search(0, 151), 1);
    Tree pred = contents(predecessor);
    EXPECT_EQ(pred.size(), 152u);
    EXPECT_EQ(pred[151], 149);
    EXPECT_EQ(pred[150], 0);
    EXPECT_EQ(contents(distance)[151], 2);
}

// An id of the dense part is its own slot; a negative id or one far beyond the others gets a slot
// from the graph's table. Both answer alike, also for a source or target outside the ids that
// the hops use.
TEST_F(PathSearchTest, IdsFarApartOrNegativeAreSearchedAlike) {
    struct Case {
        const char* what;
        int from, to;  // the hop that breaks the ids' density, or none
    };
    for (const Case& c : {Case{"dense", 8, 9}, Case{"negative", -4, 9}, Case{"far", 9, 1 << 30}}) {
        SCOPED_TRACE(c.what);
        freeGraph(g);
        g = createGraph();
        hops({{c.from, c.to}, {0, 2}, {0, 1}, {2, 3}, {1, 3}, {3, 4}, {4, 1}});
        ASSERT_EQ(search(0, 3), 1);
        EXPECT_EQ(contents(predecessor), (Tree{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
        EXPECT_EQ(contents(distance), (Tree{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
        ASSERT_EQ(search(3, 0), 0);
        EXPECT_EQ(contents(predecessor), (Tree{{1, 4}, {3, 3}, {4, 3}}));
        EXPECT_EQ(contents(distance), (Tree{{1, 2}, {3, 0}, {4, 1}}));
        ASSERT_EQ(search(c.from, c.to), 1);
        EXPECT_EQ(contents(predecessor), (Tree{{c.from, c.from}, {c.to, c.from}}));
        // A source that no hop names has no hops; a target that none names is never reached.
        ASSERT_EQ(search(5000, 3), 0);
        EXPECT_EQ(contents(distance), (Tree{{5000, 0}}));
        ASSERT_EQ(search(-9, 3), 0);
        EXPECT_EQ(contents(distance), (Tree{{-9, 0}}));
        for (int target : {-9, 5000}) {
            ASSERT_EQ(search(0, target), 0);
            EXPECT_EQ(contents(distance), (Tree{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}}));
        }
        int out[2] = {};
        EXPECT_EQ(outdegree(g, 0, out), 2);
        EXPECT_EQ(hasEdge(g, c.from, c.to), 1);
        EXPECT_EQ(hasEdge(g, c.to, c.from), -1);
    }
}

// ---- Against a plain search ------------------------------------------------------------------

using Hops = std::map<int, std::set<int>>;  // from id -> to ids, ascending

struct Reference {
    int result = 0;
    Tree distance, predecessor;
};

// The search step by step as its contract reads: a FIFO queue, a visited set, neighbours in
// ascending id, entries set at the first discovery, and a stop when the target is discovered.
Reference plainSearch(const Hops& hops, int source, int target) {
    Reference r;
    std::set<int> visited;
    std::deque<int> queue{source};
    r.distance[source] = 0;
    r.predecessor[source] = source;
    while (!queue.empty()) {
        int u = queue.front();
        queue.pop_front();
        int d = r.distance.at(u);
        if (!visited.insert(u).second) continue;
        auto out = hops.find(u);
        if (out == hops.end()) continue;
        for (int v : out->second) {
            if (visited.contains(v)) continue;
            queue.push_back(v);
            if (!r.distance.contains(v)) {
                r.distance[v] = d + 1;
                r.predecessor[v] = u;
            }
            if (v == target) {
                r.result = 1;
                return r;
            }
        }
    }
    return r;
}

// The ids of one random graph, by the kind of id set it tries.
std::vector<int> randomIds(const std::string& kind, int count, std::mt19937& rng) {
    std::set<int> ids;
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    while (static_cast<int>(ids.size()) < count) {
        if (kind == "dense") {
            ids.insert(static_cast<int>(ids.size()));
        } else if (kind == "sparse") {
            ids.insert(pick(0, 20 * count));
        } else if (kind == "negative") {
            ids.insert(pick(-3 * count, 3 * count));
        } else {
            // Mostly dense, with some ids far beyond them or far below: the graph meets the
            // first far id part-way through its build.
            int roll = pick(0, 9);
            if (roll == 0) {
                ids.insert(pick(1 << 20, INT_MAX));
            } else if (roll == 1) {
                ids.insert(pick(INT_MIN, -(1 << 20)));
            } else {
                ids.insert(pick(0, 2 * count));
            }
        }
    }
    std::vector<int> all(ids.begin(), ids.end());
    std::shuffle(all.begin(), all.end(), rng);
    return all;
}

// Random graphs of every kind of id set, built in random order with stations for only some of
// the ids (so hops also lead to ids that are no station): every search, also from and to ids
// that the graph does not hold, gives the plain search's result and both trees entry by entry.
TEST(PathSearchDifferential, RandomGraphsMatchAPlainSearch) {
    std::mt19937 rng(20261230);
    char name[] = "station";
    for (const std::string kind : {"dense", "sparse", "negative", "far"}) {
        for (int trial = 0; trial < 150; ++trial) {
            SCOPED_TRACE(kind + " graph " + std::to_string(trial));
            int count = std::uniform_int_distribution<int>(1, 40)(rng);
            std::vector<int> ids = randomIds(kind, count, rng);
            // From sparse to about five hops per id, so some targets are out of reach.
            int hopCount = std::uniform_int_distribution<int>(0, 5 * count)(rng);
            std::uniform_int_distribution<std::size_t> anyId(0, ids.size() - 1);
            Hops hops;
            Graph g = createGraph();
            for (int step = 0; step < hopCount + count; ++step) {
                if (step % 3 == 0) {
                    addVertex(g, ids[anyId(rng)], name);
                    continue;
                }
                int from = ids[anyId(rng)];
                int to = ids[anyId(rng)];
                if (from == to || !hops[from].insert(to).second) continue;
                addEdge(g, from, to, kLabel);
            }
            // The ids held, and ids that are none: beyond, below and between them.
            std::vector<int> ends = ids;
            for (int other : {INT_MIN, -1, 5000, INT_MAX}) {
                if (std::find(ids.begin(), ids.end(), other) == ids.end()) ends.push_back(other);
            }
            std::vector<int> out(ids.size());
            for (int id : ends) {
                auto listed = hops.find(id);
                std::vector<int> expected;
                if (listed != hops.end())
                    expected.assign(listed->second.begin(), listed->second.end());
                int written = outdegree(g, id, out.data());
                EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + written), expected) << id;
            }
            std::uniform_int_distribution<std::size_t> anyEnd(0, ends.size() - 1);
            for (int query = 0; query < 12; ++query) {
                int source = ends[anyEnd(rng)];
                int target = ends[anyEnd(rng)];
                SCOPED_TRACE(std::to_string(source) + " to " + std::to_string(target));
                Reference want = plainSearch(hops, source, target);
                Jrb* distance = make_jrb();
                Jrb* predecessor = make_jrb();
                EXPECT_EQ(shortestPath(g, source, target, distance, predecessor), want.result);
                EXPECT_EQ(PathSearchTest::contents(distance), want.distance);
                EXPECT_EQ(PathSearchTest::contents(predecessor), want.predecessor);
                jrb_free_tree(distance);
                jrb_free_tree(predecessor);
            }
            freeGraph(g);
        }
    }
}

}  // namespace
