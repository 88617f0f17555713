// Fewest-stops search: tie-breaks, direction, cycles and what the two trees hold afterwards.
#include "network/path_search.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <utility>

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

// The graph keeps arrays by id only while its ids are dense; a negative id or one far beyond the
// others sends every lookup to the trees. Both ways answer alike, also for a source or target
// outside the ids that the hops use.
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

}  // namespace
