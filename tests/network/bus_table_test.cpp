// Bus table and hop labels: codes, label growth, the entries every label leaves and the listing.
#include "network/bus_table.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> numberedBuses(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) {
        names.push_back(std::string(1, 'B').append(std::to_string(i)));
    }
    return names;
}

struct BusTableTest : testing::Test {
    Graph g = createGraph();
    Jrb* table = createBusTable();
    std::deque<std::string> stationTexts;  // station names must outlive the graph
    int counter = 0;

    void TearDown() override {
        freeBusTable(table);
        freeHopLabels(g);
        freeGraph(g);
    }

    void buses(std::vector<std::string> names) {
        std::vector<char*> texts;
        texts.reserve(names.size());
        for (std::string& name : names) {
            texts.push_back(name.data());
        }
        makeBusTable(table, static_cast<int>(texts.size()), texts.data());
    }

    // Registers every station of the route, then records the bus on each pair of neighbours,
    // the way the network is built.
    void ride(int bus, const std::vector<std::string>& route) {
        for (const std::string& name : route) {
            stationTexts.push_back(name);
            addStations(g, stationTexts.back().data(), &counter);
        }
        for (std::size_t k = 1; k < route.size(); ++k) {
            addEdges(g, table, route[k - 1].c_str(), route[k].c_str(), bus);
        }
    }

    char* labelOf(const char* from, const char* to) {
        return getEdgeValue(g, checkStationName(g, from), checkStationName(g, to));
    }

    Entries entries() {
        Entries all;
        for (Jrb* e = table->next; e != table; e = e->next) {
            all.emplace_back(jval_s(e->key), jval_s(e->val));
        }
        return all;
    }

    std::string listing() {
        testing::internal::CaptureStdout();
        printBuses(table);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(BusTableTest, WorkedExampleJoinsTheSecondBusIntoTheSharedHop) {
    buses({"A", "B"});
    ride(0, {"X", "Y", "Z"});
    EXPECT_EQ(entries(), (Entries{{"1", "A/"}, {"2", "B/"}}));  // a first bus adds no entry
    ride(1, {"X", "Y", "W"});
    EXPECT_STREQ(labelOf("X", "Y"), "1-2");
    EXPECT_STREQ(labelOf("Y", "Z"), "1");
    EXPECT_STREQ(labelOf("Y", "W"), "2");
    EXPECT_EQ(entries(), (Entries{{"1", "A/"}, {"1-2", "A/B/"}, {"2", "B/"}}));
    adjustBusVal(table);
    EXPECT_EQ(listing(), "1 - A\n1-2 - A/B\n2 - B\n");
}

TEST_F(BusTableTest, MakeBusTableCopiesTheNames) {
    std::string name = "Bus-1/night";  // separators in a name are kept unchanged
    char* text = name.data();
    makeBusTable(table, 1, &text);
    name[0] = 'X';
    adjustBusVal(table);
    EXPECT_EQ(listing(), "1 - Bus-1/night\n");
    EXPECT_NE(jval_s(table->next->val), text);
}

TEST_F(BusTableTest, ACodeWithAnEntryAlreadyKeepsIt) {
    buses({"A"});
    buses({"Other", "B"});  // code 1 is taken; code 2 is new
    adjustBusVal(table);
    EXPECT_EQ(listing(), "1 - A\n2 - B\n");
}

TEST_F(BusTableTest, EveryIntermediateLabelKeepsItsEntryInByteOrder) {
    buses({"A", "B", "C"});
    ride(0, {"P", "Q"});
    ride(0, {"R", "S"});
    ride(1, {"P", "Q"});
    ride(1, {"T", "U"});
    ride(2, {"P", "Q"});
    ride(2, {"R", "S"});
    ride(2, {"T", "U"});
    EXPECT_STREQ(labelOf("P", "Q"), "1-2-3");
    EXPECT_STREQ(labelOf("R", "S"), "1-3");
    EXPECT_STREQ(labelOf("T", "U"), "2-3");
    adjustBusVal(table);
    EXPECT_EQ(entries(), (Entries{{"1", "A"},
                                  {"1-2", "A/B"},
                                  {"1-2-3", "A/B/C"},
                                  {"1-3", "A/C"},
                                  {"2", "B"},
                                  {"2-3", "B/C"},
                                  {"3", "C"}}));
}

TEST_F(BusTableTest, TheTenthBusHasTheColonAndSortsAfterTheNinth) {
    buses(numberedBuses(10));
    ride(8, {"X", "Y"});
    ride(9, {"X", "Y"});
    EXPECT_STREQ(labelOf("X", "Y"), "9-:");
    adjustBusVal(table);
    Entries all = entries();
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[8], (std::pair<std::string, std::string>{"9", "B9"}));
    EXPECT_EQ(all[9], (std::pair<std::string, std::string>{"9-:", "B9/B10"}));
    EXPECT_EQ(all[10], (std::pair<std::string, std::string>{":", "B10"}));
}

TEST_F(BusTableTest, CodesAboveSevenBitsSortAfterEveryOther) {
    buses(numberedBuses(100));
    ride(0, {"X", "Y"});
    ride(79, {"X", "Y"});
    ride(99, {"X", "Y"});
    EXPECT_STREQ(labelOf("X", "Y"), "1-\x80-\x94");
    adjustBusVal(table);
    Entries all = entries();
    ASSERT_EQ(all.size(), 102u);
    EXPECT_EQ(all[1], (std::pair<std::string, std::string>{"1-\x80", "B1/B80"}));
    EXPECT_EQ(all[2], (std::pair<std::string, std::string>{"1-\x80-\x94", "B1/B80/B100"}));
    EXPECT_EQ(all[3].first, "2");
    EXPECT_EQ(all[100], (std::pair<std::string, std::string>{"\x93", "B99"}));
    EXPECT_EQ(all[101], (std::pair<std::string, std::string>{"\x94", "B100"}));
}

TEST_F(BusTableTest, ABusPassingAHopAgainChangesNothing) {
    buses({"A", "B"});
    ride(0, {"X", "Y", "X", "Y"});  // bus 1 created X -> Y and passes it twice in one line
    char* created = labelOf("X", "Y");
    EXPECT_STREQ(created, "1");
    ride(1, {"X", "Y"});
    char* joined = labelOf("X", "Y");
    ride(1, {"Z", "X", "Y"});  // bus 2 joined X -> Y and passes it again in its return line
    EXPECT_EQ(labelOf("X", "Y"), joined);
    EXPECT_STREQ(joined, "1-2");
    EXPECT_STREQ(labelOf("Y", "X"), "1");
    EXPECT_EQ(entries(), (Entries{{"1", "A/"}, {"1-2", "A/B/"}, {"2", "B/"}}));
}

TEST_F(BusTableTest, EqualConsecutiveNamesAddNoHop) {
    buses({"A", "B"});
    ride(0, {"X", "X"});
    EXPECT_EQ(hasEdge(g, 0, 0), -1);
    ride(1, {"Y", "X", "X", "Z"});
    EXPECT_EQ(hasEdge(g, 0, 0), 0);
    EXPECT_STREQ(labelOf("Y", "X"), "2");
    EXPECT_STREQ(labelOf("X", "Z"), "2");
    EXPECT_EQ(entries(), (Entries{{"1", "A/"}, {"2", "B/"}}));
}

TEST_F(BusTableTest, AMissingCodePrintsErrorAndKeepsWhatWasGathered) {
    buses({"A", "B"});
    struct Case {
        const char* label;
        const char* gathered;
    };
    for (const Case& c : {Case{"1-5-2", "A/"}, Case{"7-1", ""}}) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStdout();
        setBus(table, c.label);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "error\n");
        Jrb* entry = jrb_find_str(table, c.label);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(jval_s(entry->val), c.gathered);
        EXPECT_NE(jval_s(entry->key), c.label);  // the key is the table's own copy
    }
    testing::internal::CaptureStdout();
    setBus(table, "1-5-2");  // a label with an entry is left alone
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(entries().size(), 4u);
}

// A caller that says a code is a key of the table where it is none would leave the hop's label
// without its entry; the debug and sanitizer builds stop it (a Release build records the hop).
TEST(RecordHopDeathTest, ACodeSaidToBeAKeyMustBeOne) {
    Graph g = createGraph();
    Jrb* table = createBusTable();
    EXPECT_DEBUG_DEATH(recordHop(g, table, 0, 1, 0, true), "a code said to be a key is one");
    freeBusTable(table);
    freeHopLabels(g);
    freeGraph(g);
}

}  // namespace
