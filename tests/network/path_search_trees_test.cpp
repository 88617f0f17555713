// The search's trees as the caller gets them: sound trees of every size, which take further
// insertions and deletions like any other, and trees that held entries before the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "jrb_check.hpp"
#include "network/path_search.hpp"

namespace {

char kLabel[] = "1";

void expectSound(Jrb* tree) {
    std::string why;
    EXPECT_TRUE(jrb_check(tree, jrb_compare_int_keys, &why)) << why;
}

std::vector<int> keysOf(Jrb* tree) {
    std::vector<int> keys;
    for (Jrb* e = tree->next; e != tree; e = e->next)
        keys.push_back(jval_i(e->key));
    return keys;
}

// Stations 0 .. reached - 1 in a chain with shortcuts, and station reached, whose only hop leads
// to 0, so that a search from 0 to it explores all the others and fails.
Graph chainWithShortcuts(int reached) {
    Graph g = createGraph();
    addEdge(g, reached, 0, kLabel);
    for (int v = 0; v + 1 < reached; ++v) {
        addEdge(g, v, v + 1, kLabel);
        addEdge(g, v, (v * 7 + 3) % reached, kLabel);
    }
    return g;
}

TEST(PathSearchTrees, AreSoundAtEverySizeAndTakeFurtherOperations) {
    for (int reached : {1, 2, 3, 5, 8, 100, 1000, 1025}) {
        SCOPED_TRACE(std::to_string(reached) + " stations reached");
        Graph g = chainWithShortcuts(reached);
        Jrb* distance = make_jrb();
        Jrb* predecessor = make_jrb();
        ASSERT_EQ(shortestPath(g, 0, reached, distance, predecessor), 0);
        std::vector<int> all(static_cast<std::size_t>(reached));
        std::iota(all.begin(), all.end(), 0);
        for (Jrb* tree : {distance, predecessor}) {
            expectSound(tree);
            EXPECT_EQ(keysOf(tree), all);
        }
        EXPECT_EQ(jval_i(distance->next->val), 0);
        EXPECT_EQ(jval_i(predecessor->next->val), 0);

        // Every second entry deleted, new keys at both ends and in the gaps, checked each time.
        for (int v = 0; v < reached; v += 2) {
            jrb_delete_node(jrb_find_int(distance, v));
            expectSound(distance);
            jrb_insert_int(predecessor, -v - 1, JNULL);
            jrb_insert_int(predecessor, reached + v, JNULL);
            expectSound(predecessor);
        }
        for (int v = 0; v < reached; v += 2)
            jrb_insert_int(distance, v, JNULL);
        expectSound(distance);
        EXPECT_EQ(keysOf(distance), all);
        jrb_free_tree(distance);
        jrb_free_tree(predecessor);
        freeGraph(g);
    }
}

// Trees handed over with entries keep them and gain the search's among them.
TEST(PathSearchTrees, ATreeWithEntriesGainsTheSearchsAmongThem) {
    Graph g = chainWithShortcuts(50);
    Jrb* distance = make_jrb();
    Jrb* predecessor = make_jrb();
    jrb_insert_int(predecessor, 20, new_jval_i(-1));
    ASSERT_EQ(shortestPath(g, 0, 49, distance, predecessor), 1);
    expectSound(distance);
    expectSound(predecessor);
    std::vector<int> keys = keysOf(distance);
    keys.push_back(20);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keysOf(predecessor), keys);
    jrb_free_tree(distance);
    jrb_free_tree(predecessor);
    freeGraph(g);
}

}  // namespace
