// Station graph: stations by first appearance, name lookups, hop tests and neighbour order.
#include "network/graph.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

char kLabel[] = "1";

struct GraphTest : testing::Test {
    Graph g = createGraph();
    void TearDown() override { freeGraph(g); }
};

TEST_F(GraphTest, FreshGraphHasNoStationsAndNoHops) {
    int out[1] = {-5};
    EXPECT_EQ(getVertex(g, 0), nullptr);
    EXPECT_EQ(hasEdge(g, 0, 1), -1);
    EXPECT_EQ(getEdgeValue(g, 0, 1), nullptr);
    EXPECT_EQ(outdegree(g, 0, out), 0);
    EXPECT_EQ(indegree(g, 0, out), 0);
    EXPECT_EQ(out[0], -5);
    EXPECT_EQ(checkStationName(g, "A"), -1);
}

TEST_F(GraphTest, HasEdgeTellsMissingHopTreeFromMissingHop) {
    char first[] = "first";
    char second[] = "second";
    addEdge(g, 2, 5, first);
    struct Case {
        int from, to, has;
        const char* label;
    };
    // Ids below 0 and far past every station have no hop tree either.
    for (const Case& c :
         {Case{2, 5, 1, "first"}, Case{2, 3, 0, nullptr}, Case{5, 2, -1, nullptr},
          Case{3, 5, -1, nullptr}, Case{-1, 5, -1, nullptr}, Case{100000, 5, -1, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_EQ(hasEdge(g, c.from, c.to), c.has);
        char* label = getEdgeValue(g, c.from, c.to);
        if (c.label == nullptr) {
            EXPECT_EQ(label, nullptr);
        } else {
            EXPECT_STREQ(label, c.label);
        }
    }
    setEdgeValue(g, 2, 5, second);
    EXPECT_EQ(getEdgeValue(g, 2, 5), second);
    EXPECT_EQ(hasEdge(g, 5, 2), -1);  // hops are directed

    // Labelling a hop that does not exist makes none.
    setEdgeValue(g, 3, 5, second);
    setEdgeValue(g, 2, 3, second);
    EXPECT_EQ(hasEdge(g, 3, 5), -1);
    EXPECT_EQ(hasEdge(g, 2, 3), 0);
}

TEST_F(GraphTest, OutdegreeWritesNeighboursAscending) {
    for (int to : {9, 1, 6}) {
        addEdge(g, 4, to, kLabel);
    }
    int out[3] = {};
    ASSERT_EQ(outdegree(g, 4, out), 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{1, 6, 9}));
    EXPECT_EQ(outdegree(g, 9, out), 0);
}

TEST_F(GraphTest, IndegreeWritesFromIdsAscending) {
    addEdge(g, 5, 3, kLabel);
    addEdge(g, 2, 1, kLabel);
    addEdge(g, 0, 3, kLabel);
    addEdge(g, 1, 3, kLabel);
    addEdge(g, 1, 4, kLabel);
    int out[4] = {};
    ASSERT_EQ(indegree(g, 3, out), 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{0, 1, 5}));
    EXPECT_EQ(indegree(g, 2, out), 0);
}

TEST_F(GraphTest, AddStationsNumbersNewNamesInOrderOfFirstAppearance) {
    // Names compare as exact bytes: case and inner spacing make different stations.
    char a[] = "Market", again[] = "Market", lower[] = "market", b[] = "North Gate",
         wide[] = "North  Gate";
    int counter = 0;
    addStations(g, a, &counter);
    addStations(g, b, &counter);
    addStations(g, again, &counter);
    EXPECT_EQ(counter, 2);
    addStations(g, lower, &counter);
    addStations(g, wide, &counter);
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(getVertex(g, 0), a);  // the first text registered is kept, not the repeat
    EXPECT_EQ(getVertex(g, 1), b);
    EXPECT_EQ(getVertex(g, 2), lower);
    EXPECT_EQ(getVertex(g, 3), wide);
    EXPECT_EQ(getVertex(g, 4), nullptr);
    EXPECT_EQ(checkStationName(g, "market"), 2);
    EXPECT_EQ(checkStationName(g, "Harbour"), -1);
}

TEST_F(GraphTest, AddStationsContinuesFromTheCallersCounter) {
    char a[] = "A";
    int counter = 7;
    addStations(g, a, &counter);
    EXPECT_EQ(counter, 8);
    EXPECT_STREQ(getVertex(g, 7), "A");
}

TEST_F(GraphTest, AddVertexKeepsTheOldName) {
    char first[] = "first";
    char second[] = "second";
    addVertex(g, 3, first);
    addVertex(g, 3, second);
    EXPECT_EQ(getVertex(g, 3), first);
    EXPECT_EQ(checkStationName(g, "second"), -1);

    // A new name whose id is a station already uses the id up and is no station.
    char third[] = "third";
    int counter = 3;
    EXPECT_EQ(registerStation(g, third, &counter), -1);
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(getVertex(g, 3), first);
    EXPECT_EQ(checkStationName(g, "third"), -1);
}

// The lookups by name as scans over the stations in ascending id: one that stops at the first
// match, and one that walks every station and keeps the last.
int firstMatch(Graph g, const char* name) {
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next) {
        if (std::strcmp(jval_s(e->val), name) == 0) return jval_i(e->key);
    }
    return -1;
}

int lastMatch(Graph g, const char* name) {
    int id = -1;
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next) {
        if (std::strcmp(jval_s(e->val), name) == 0) id = jval_i(e->key);
    }
    return id;
}

// One name on several ids, entered neither lowest first nor highest last (one of them through
// addStations), and names that addVertex refused because their id was a station already.
Graph sharedNames() {
    static char depot5[] = "Depot", depot7[] = "Depot", depot2[] = "Depot", quay9[] = "Quay",
                quay0[] = "Quay", mill[] = "Mill", refusedMill[] = "Mill", refusedQuay[] = "Quay",
                harbour[] = "Harbour", ferry1[] = "Ferry", ferry8[] = "Ferry";
    Graph g = createGraph();
    int counter = 1;
    addStations(g, ferry1, &counter);
    addVertex(g, 5, depot5);
    addVertex(g, 7, depot7);
    addVertex(g, 2, depot2);
    addVertex(g, 9, quay9);
    addVertex(g, 4, mill);
    addVertex(g, 0, quay0);
    addVertex(g, 5, refusedMill);  // would make 5 the highest Mill
    addVertex(g, 4, refusedQuay);  // would sit between the two Quays
    addVertex(g, 9, harbour);      // refused: Harbour is no station
    addVertex(g, 8, ferry8);
    return g;
}

TEST(GraphNames, EachLookupAnswersAsItsScanWould) {
    struct Case {
        const char* name;
        int lowest;   // checkStationName; -1 for no station
        int highest;  // getVertexID; -1 for no station (the out-value stays)
    };
    constexpr int kLeftAlone1 = -7, kLeftAlone2 = -8;
    for (const Case& c : {Case{"Depot", 2, 7}, Case{"Quay", 0, 9}, Case{"Mill", 4, 4},
                          Case{"Ferry", 1, 8}, Case{"Harbour", -1, -1}, Case{"depot", -1, -1}}) {
        SCOPED_TRACE(c.name);
        Graph g = sharedNames();
        ASSERT_EQ(firstMatch(g, c.name), c.lowest);
        ASSERT_EQ(lastMatch(g, c.name), c.highest);

        EXPECT_EQ(checkStationName(g, c.name), c.lowest);

        int id1 = kLeftAlone1, id2 = kLeftAlone2;
        getVertexID(g, &id1, &id2, c.name, "Mill");
        EXPECT_EQ(id1, c.highest < 0 ? kLeftAlone1 : c.highest);
        EXPECT_EQ(id2, 4);
        id1 = kLeftAlone1, id2 = kLeftAlone2;
        getVertexID(g, &id1, &id2, "Depot", c.name);
        EXPECT_EQ(id1, 7);
        EXPECT_EQ(id2, c.highest < 0 ? kLeftAlone2 : c.highest);
        id1 = kLeftAlone1, id2 = kLeftAlone2;
        getVertexID(g, &id1, &id2, c.name, c.name);
        EXPECT_EQ(id1, c.highest < 0 ? kLeftAlone1 : c.highest);
        EXPECT_EQ(id2, c.highest < 0 ? kLeftAlone2 : c.highest);

        // A known name registers nothing; an unknown one becomes station 10.
        char name[16];
        std::strcpy(name, c.name);
        int counter = 10;
        addStations(g, name, &counter);
        EXPECT_EQ(counter, c.lowest < 0 ? 11 : 10);
        EXPECT_EQ(getVertex(g, 10), c.lowest < 0 ? name : nullptr);
        EXPECT_EQ(checkStationName(g, c.name), c.lowest < 0 ? 10 : c.lowest);
        freeGraph(g);
    }
}

TEST_F(GraphTest, GetVertexIdLeavesAnUnknownNameUntouched) {
    char a[] = "A", b[] = "B";
    int counter = 0;
    addStations(g, a, &counter);
    addStations(g, b, &counter);
    int id1 = -7, id2 = -8;
    getVertexID(g, &id1, &id2, "nowhere", "B");
    EXPECT_EQ(id1, -7);
    EXPECT_EQ(id2, 1);
    getVertexID(g, &id1, &id2, "B", "nowhere");
    EXPECT_EQ(id1, 1);
    EXPECT_EQ(id2, 1);
    getVertexID(g, &id1, &id2, "A", "A");
    EXPECT_EQ(id1, 0);
    EXPECT_EQ(id2, 0);
}

TEST(PrintVertex, PrintsTheIdRightAlignedInFourColumnsAndABlank) {
    testing::internal::CaptureStdout();
    printVertex(7);
    printVertex(0);
    printVertex(-12);
    printVertex(12345);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "   7    0  -12 12345 ");
}

}  // namespace
