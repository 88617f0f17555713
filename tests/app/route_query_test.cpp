// Tests of the route query: the whole dialogue end to end on small networks written by the
// test, and the guard stops of the route output in process on hand-made models.
#include "app/route_query.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "end_to_end.hpp"
#include "network/bus_table.hpp"
#include "program_texts.hpp"
#include "run_program.hpp"
#include "sample_network.hpp"

namespace {

struct Network {
    std::string outbound;
    std::string back;
};

const Network kSample = {kSampleOutbound, kSampleReturn};

// One route pair whose return line starts elsewhere: A, B, C, D one way only.
const Network kDirected = {"Bus\nA - B\n", "Bus\nC - D\n"};
const std::string kDirectedStations = "0 - A\n1 - B\n2 - C\n3 - D\n";
const std::string kDirectedRoute = "0 1 2 3 \nA (Bus) --> B (Bus) --> C (Bus) --> D\n";

// The hop X to Y and back is served by both buses.
const Network kShared = {"Bus A\nX - Y - Z\nBus B\nX - Y - W\n",
                         "Bus A\nZ - Y - X\nBus B\nW - Y - X\n"};
const std::string kSharedStations = "0 - X\n1 - Y\n2 - Z\n3 - W\n";

// Blanks, tabs, vertical tabs and trailing form feeds and carriage returns go; a leading form
// feed or carriage return stays and makes a station of its own.
const Network kBlanks = {"Bus\n\tNorth Gate\t - Market \f\r\n\v North Gate - \rCorner\n",
                         "Bus\n\fMarket - North Gate\r\n\rCorner - North Gate\r\n"};
const std::string kBlanksStations = "0 - North Gate\n1 - Market\n2 - \fMarket\n3 - \rCorner\n";

// A line of 150 stations, S0 to S149, ridden back the other way.
const int kLongStations = 150;
Network longNetwork() {
    std::string out, back;
    for (int i = 0; i < kLongStations; ++i) {
        out += (i > 0 ? " - S" : "S") + std::to_string(i);
        back += (i > 0 ? " - S" : "S") + std::to_string(kLongStations - 1 - i);
    }
    return {"Bus\n" + out + "\n", "Bus\n" + back + "\n"};
}
std::string longStations() {
    std::string list;
    for (int i = 0; i < kLongStations; ++i)
        list += std::to_string(i) + " - S" + std::to_string(i) + "\n";
    return list;
}
std::string longRoute() {
    std::string ids, names;
    for (int i = 0; i < kLongStations; ++i) {
        ids += std::to_string(i) + " ";
        names += 'S';
        names += std::to_string(i);
        names += i + 1 < kLongStations ? " (Bus) --> " : "\n";
    }
    return ids + "\n" + names;
}

// The station list and the source prompt open every query.
std::string query(const std::string& stations, const std::string& rest) {
    return kMenu + stations + rest;
}

struct QueryCase {
    const char* name;
    Network network;
    std::string input;
    std::string out;
};

const QueryCase kQueryCases[] = {
    // ---- Routes ----
    {"SampleNorthGateToAirport", kSample, "2\n0\n3\n3\n",
     query(kSampleStations,
           kAskBoth + "0 1 3 \nNorth Gate (Bus A) --> Market (Bus B) --> Airport\n") +
         kMenu + kBye},
    {"SampleAirportToNorthGate", kSample, "2\n3\n0\n3\n",
     query(kSampleStations,
           kAskBoth + "3 1 0 \nAirport (Bus B) --> Market (Bus A) --> North Gate\n") +
         kMenu + kBye},
    {"NeighboursGiveOneArrow", kSample, "2\n0\n1\n3\n",
     query(kSampleStations, kAskBoth + "0 1 \nNorth Gate (Bus A) --> Market\n") + kMenu + kBye},
    // The byte after each number is taken, so the whole session fits on one line.
    {"EntriesOnOneLine", kSample, "2 0 3 3",
     query(kSampleStations,
           kAskBoth + "0 1 3 \nNorth Gate (Bus A) --> Market (Bus B) --> Airport\n") +
         kMenu + kBye},
    {"HopsAreDirectedForward", kDirected, "2\n0\n3\n3\n",
     query(kDirectedStations, kAskBoth + kDirectedRoute) + kMenu + kBye},
    {"HopsAreDirectedNoWayBack", kDirected, "2\n3\n0\n3\n",
     query(kDirectedStations, kAskBoth + kNotConnected) + kMenu + kBye},
    // A search that finds nothing prints nothing of the route found before it.
    {"QueriesAfterAFailedOne", kDirected, "2\n0\n3\n2\n3\n0\n2\n0\n3\n3\n",
     query(kDirectedStations, kAskBoth + kDirectedRoute) +
         query(kDirectedStations, kAskBoth + kNotConnected) +
         query(kDirectedStations, kAskBoth + kDirectedRoute) + kMenu + kBye},
    {"HopOfTwoBusesShowsBoth", kShared, "1\n2\n0\n3\n2\n3\n0\n3\n",
     kMenu + "BUS: Bus A\nCHIEU DI: X - Y - Z\n\nCHIEU VE: Z - Y - X\n\n" +
         "BUS: Bus B\nCHIEU DI: X - Y - W\n\nCHIEU VE: W - Y - X\n\n" +
         "1 - Bus A\n1-2 - Bus A/Bus B\n2 - Bus B\n" +
         query(kSharedStations, kAskBoth + "0 1 3 \nX (Bus A/Bus B) --> Y (Bus B) --> W\n") +
         query(kSharedStations, kAskBoth + "3 1 0 \nW (Bus B) --> Y (Bus A/Bus B) --> X\n") +
         kMenu + kBye},
    {"NamesAreTrimmed", kBlanks, "2\n1\n3\n3\n",
     query(kBlanksStations,
           kAskBoth +
               "1 2 0 3 \nMarket (Bus) --> \fMarket (Bus) --> North Gate (Bus) --> \rCorner\n") +
         kMenu + kBye},
    {"RouteOfMoreThanHundredStations", longNetwork(), "2\n0\n149\n3\n",
     query(longStations(), kAskBoth + longRoute()) + kMenu + kBye},

    // ---- Refused entries; the menu comes again ----
    {"IdenticalIds", kSample, "2\n2\n2\n3\n",
     query(kSampleStations, kAskBoth + kIdentical) + kMenu + kBye},
    {"NegativeSource", kSample, "2\n-1\n3\n",
     query(kSampleStations, kAskSource + kNoSource) + kMenu + kBye},
    {"SourceAboveTheLastId", kSample, "2\n4\n3\n",
     query(kSampleStations, kAskSource + kNoSource) + kMenu + kBye},
    {"NegativeDestination", kSample, "2\n0\n-7\n3\n",
     query(kSampleStations, kAskBoth + kNoDestination) + kMenu + kBye},
    {"DestinationAboveTheLastId", kSample, "2\n0\n4\n3\n",
     query(kSampleStations, kAskBoth + kNoDestination) + kMenu + kBye},
    {"SourceOutOfRange", kSample, "2\n" + kThirtyDigits + "\n3\n",
     query(kSampleStations, kAskSource + kNoSource) + kMenu + kBye},
    {"DestinationOutOfRange", kSample, "2\n0\n-" + kThirtyDigits + "\n3\n",
     query(kSampleStations, kAskBoth + kNoDestination) + kMenu + kBye},
    // The rest of a line that is no number is dropped: its 1 is never read as a choice.
    {"SourceNotANumber", kSample, "2\nx 1\n3\n",
     query(kSampleStations, kAskSource + kNotNumber) + kMenu + kBye},
    {"DestinationNotANumber", kSample, "2\n0\nab 1\n3\n",
     query(kSampleStations, kAskBoth + kNotNumber) + kMenu + kBye},
    // A lone sign leaves only its line end, which must not take the next line with it.
    {"SignAloneIsNotANumber", kSample, "2\n+\n3\n",
     query(kSampleStations, kAskSource + kNotNumber) + kMenu + kBye},

    // ---- End of input ends the run as option 3 does ----
    {"EndOfInputAtTheSource", kSample, "2\n", query(kSampleStations, kAskSource + kBye)},
    {"EndOfInputAtTheDestination", kSample, "2\n0\n", query(kSampleStations, kAskBoth + kBye)},
    {"EndOfInputRightAfterTheSource", kSample, "2\n0", query(kSampleStations, kAskBoth + kBye)},
};

void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

class QueryDialogueTest : public testing::TestWithParam<QueryCase> {};

TEST_P(QueryDialogueTest, PrintsExactly) {
    const QueryCase& c = GetParam();
    expectScenario({file(c.network.outbound), file(c.network.back), c.input, c.out, 0});
}

INSTANTIATE_TEST_SUITE_P(Queries, QueryDialogueTest, testing::ValuesIn(kQueryCases),
                         [](const testing::TestParamInfo<QueryCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SampleNetworkQuery, FindsARouteAcrossTown) {
    ProgramResult r =
        runBusrouteBinary({dataPath("outbound.txt"), dataPath("return.txt")}, "2\n0\n40\n3\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("0 - Harbour Terminal\n1 - Fishmarket\n"), std::string::npos);
    EXPECT_NE(r.out.find("48 - Ferncombe\n" + kAskBoth +
                         "0 2 3 12 11 9 40 \n"
                         "Harbour Terminal (Line 10 Night Owl) --> "
                         "Merchants Row (Line 1 Harbour Crosstown) --> "
                         "Central Square (Line 2 University) --> "
                         "Library Steps (Line 2 University) --> "
                         "Velmora University (Line 10 Night Owl) --> "
                         "Northgate Station (Line 8 Northern Hills) --> Aspen Row\n" +
                         kMenu + kBye),
              std::string::npos);
}

// ---- The guard stops of the route output, on models no built network gives ----------------

// Two stations, 0 named A and 1 named B, and what the case leaves out of them.
struct Model {
    Graph g = createGraph();
    Jrb* table = createBusTable();
    char nameA[2] = "A";
    char nameB[2] = "B";

    Model() {
        char busName[] = "Bus";
        char* names[] = {busName};
        makeBusTable(table, 1, names);
        adjustBusVal(table);
    }
    ~Model() {
        // The labels are the test's own arrays; only the trees are released.
        freeBusTable(table);
        freeGraph(g);
    }
};

struct Printed {
    bool complete;
    std::string out;
};

Printed printRoute(Model& m, const std::vector<int>& path) {
    int count = static_cast<int>(path.size());
    testing::internal::CaptureStdout();
    bool complete = printPath(m.g, m.table, count, path);
    return {complete, testing::internal::GetCapturedStdout()};
}

// A model of stations 0 and 1 and the hop between them, some of it left out, and the route
// 0 to 1 as printPath receives it (destination first).
struct PrintPathCase {
    const char* name;
    bool nameA;       // station 0 is named A
    bool nameB;       // station 1 is named B
    const char* hop;  // the label of the hop from 0 to 1, or none; "1" is bus 0's code
    std::vector<int> path;
    bool complete;
    std::string out;
};

void PrintTo(const PrintPathCase& c, std::ostream* os) {
    *os << c.name;
}

const PrintPathCase kPrintPathCases[] = {
    {"PrintsAWholeRoute", true, true, "1", {1, 0}, true, "A (Bus) --> B\n"},
    {"PrintsNothingForAnEmptyRoute", false, false, nullptr, {}, true, ""},
    {"StopsAtAStationWithoutName",
     false,
     true,
     "1",
     {1, 0},
     false,
     "station1 at printPath is null\n"},
    {"StopsAtADestinationWithoutName",
     true,
     false,
     "1",
     {1, 0},
     false,
     "A (Bus) --> station1 at printPath is null\n"},
    {"StopsAtAHopWithoutLabel", true, true, nullptr, {1, 0}, false, "Edge value is null\n"},
    {"StopsAtALabelTheBusTableLacks", true, true, "7", {1, 0}, false, "Edge value is null\n"},
};

class PrintPathTest : public testing::TestWithParam<PrintPathCase> {};

TEST_P(PrintPathTest, PrintsOrStops) {
    const PrintPathCase& c = GetParam();
    Model m;
    std::string label = c.hop != nullptr ? c.hop : "";
    if (c.nameA) addVertex(m.g, 0, m.nameA);
    if (c.nameB) addVertex(m.g, 1, m.nameB);
    if (c.hop != nullptr) addEdge(m.g, 0, 1, label.data());
    Printed p = printRoute(m, c.path);
    EXPECT_EQ(p.complete, c.complete);
    EXPECT_EQ(p.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(PrintPath, PrintPathTest, testing::ValuesIn(kPrintPathCases),
                         [](const testing::TestParamInfo<PrintPathCase>& info) {
                             return std::string(info.param.name);
                         });

// The dialogue hands a guard stop up instead of going back to the menu.
TEST(RouteQuery, ReportsAGuardStop) {
    Model m;
    char unknown[] = "7";
    addVertex(m.g, 0, m.nameA);
    addVertex(m.g, 1, m.nameB);
    addEdge(m.g, 0, 1, unknown);
    std::FILE* input = std::tmpfile();
    ASSERT_NE(input, nullptr);
    std::fputs("0\n1\n", input);
    std::rewind(input);
    std::vector<int> path;
    int count = 0;
    testing::internal::CaptureStdout();
    QueryEnd end = routeQuery(m.g, m.table, input, path, count);
    std::string out = testing::internal::GetCapturedStdout();
    std::fclose(input);
    EXPECT_EQ(end, QueryEnd::Stop);
    EXPECT_EQ(out, "0 - A\n1 - B\n" + kAskBoth + "0 1 \nEdge value is null\n");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(path, (std::vector<int>{1, 0}));
}

TEST(PrintEdges, ListsEveryLabelByFromThenToId) {
    Model m;
    char labels[3][4] = {"1", "1-2", "2"};
    addVertex(m.g, 0, m.nameA);
    addVertex(m.g, 1, m.nameB);
    char nameC[] = "C";
    addVertex(m.g, 2, nameC);
    addEdge(m.g, 2, 0, labels[2]);
    addEdge(m.g, 0, 2, labels[1]);
    addEdge(m.g, 0, 1, labels[0]);
    testing::internal::CaptureStdout();
    printEdges(m.g);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1\n1-2\n2\n");
}

TEST(PrintVertices, ListsEveryStationInAscendingId) {
    Model m;
    char nameC[] = "C";
    addVertex(m.g, 2, nameC);
    addVertex(m.g, 0, m.nameA);
    addVertex(m.g, 1, m.nameB);
    testing::internal::CaptureStdout();
    printVertices(m.g);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 - A\n1 - B\n2 - C\n");
}

}  // namespace
