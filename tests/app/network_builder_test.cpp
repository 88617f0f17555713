// Tests of the network builder: trim's exact byte classes, and the stations and hop labels that
// dataProcess builds from route files read into the route tables.
#include "app/network_builder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/route_files.hpp"
#include "network/bus_table.hpp"
#include "sample_network.hpp"

namespace {

using namespace std::string_literals;

// ---- trim ----------------------------------------------------------------------------------
struct TrimCase {
    const char* name;
    std::string text;
    std::string trimmed;
};

const TrimCase kTrimCases[] = {
    {"NothingToTrim", "North Gate", "North Gate"},
    {"InnerBlanksStay", " North  Gate ", "North  Gate"},
    {"EveryTrailingPosixSpace", "A \t\n\v\f\r", "A"},
    {"LeadingSpaceTabLineFeedVerticalTab", " \t\n\vA", "A"},
    {"LeadingFormFeedStays", "\fA", "\fA"},
    {"LeadingCarriageReturnStays", "\r A\r", "\r A"},
    {"LeadingRunStopsAtFormFeed", " \f A", "\f A"},
    {"BlanksOnlyBecomeEmpty", " \t\f\r ", ""},
    {"EmptyStaysEmpty", "", ""},
    {"HighBytesAreNoSpace",
     "\x85\xa0"
     "A\xa0\x85",
     "\x85\xa0"
     "A\xa0\x85"},
    {"HighByteEndsTheTrailingRun", " \xa0 ", "\xa0"},
};

void PrintTo(const TrimCase& c, std::ostream* os) {
    *os << c.name;
}

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, TrimsInPlace) {
    const TrimCase& c = GetParam();
    // Guard bytes after the text show that nothing beyond its end is touched.
    std::vector<char> buffer(c.text.begin(), c.text.end());
    buffer.push_back('\0');
    buffer.push_back('#');
    trim(buffer.data());
    EXPECT_EQ(std::string(buffer.data()), c.trimmed);
    EXPECT_EQ(buffer.back(), '#');
}

INSTANTIATE_TEST_SUITE_P(Names, TrimTest, testing::ValuesIn(kTrimCases),
                         [](const testing::TestParamInfo<TrimCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- dataProcess ---------------------------------------------------------------------------
struct BuildCase {
    const char* name;
    std::string outbound;
    std::string back;
    std::vector<std::string> stations;  // names in id order
    std::vector<std::string> hops;      // "from>to:label", by from id, then to id
};

const BuildCase kBuildCases[] = {
    {"SampleNetwork",
     kSampleOutbound,
     kSampleReturn,
     {"North Gate", "Market", "Harbour", "Airport"},
     {"North Gate>Market:1", "Market>North Gate:1", "Market>Harbour:1", "Market>Airport:2",
      "Harbour>Market:1", "Harbour>Airport:2", "Airport>Market:2", "Airport>Harbour:2"}},
    // The last outbound station and the first return station are neighbours too.
    {"JunctionToAnotherStation",
     "Bus\nA - B\n",
     "Bus\nC - D\n",
     {"A", "B", "C", "D"},
     {"A>B:1", "B>C:1", "C>D:1"}},
    {"HyphenRunsAndEnds", "Bus\n--A---B-\n", "Bus\n-\n", {"A", "B"}, {"A>B:1"}},
    {"HyphensOnlyAddNothing",
     "Bus\n---\nA - B\n",
     "Bus\n-\nB - A\n",
     {"A", "B"},
     {"A>B:1", "B>A:1"}},
    // Blanks between two hyphens name the empty station, and the route leads through it.
    {"BlankPieceIsTheEmptyStation",
     "Bus\nA - - B\n",
     "Bus\nB - A\n",
     {"A", "", "B"},
     {"A>:1", ">B:1", "B>A:1"}},
    {"TrimmedNamesMeet",
     "Bus\nNorth Gate\t- Market - North  Gate\n",
     "Bus\n\fMarket - North Gate\r\n",
     {"North Gate", "Market", "North  Gate", "\fMarket"},
     {"North Gate>Market:1", "Market>North  Gate:1", "North  Gate>\fMarket:1",
      "\fMarket>North Gate:1"}},
    // A line is cut as text: what follows a NUL byte is never a station.
    {"NulEndsTheLine", "Bus\nA - B\0- C\n"s, "Bus\nB - A\n", {"A", "B"}, {"A>B:1", "B>A:1"}},
    // Pairs in file order, each under its own bus; a bus joining a hop extends its label.
    {"BusIndicesInFileOrder",
     "Bus A\nX - Y\nBus B\nY - Z\nX - Y\n",
     "Bus A\nY - X\nBus B\nZ - Y\nY - X\n",
     {"X", "Y", "Z"},
     {"X>Y:1-2", "Y>X:1-2", "Y>Z:2", "Z>Y:2"}},
};

void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.name;
}

std::FILE* streamOf(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

class ModelTest : public testing::Test {
protected:
    Graph g = createGraph();
    Jrb* table = createBusTable();

    void SetUp() override { freeRouteTables(); }
    void TearDown() override {
        freeBusTable(table);
        freeHopLabels(g);
        freeGraph(g);
        freeRouteTables();
    }

    // Reads the two files and builds the model the way start-up does.
    void build(const std::string& outbound, const std::string& back) {
        std::FILE* out = streamOf(outbound);
        std::FILE* ret = streamOf(back);
        ASSERT_EQ(readFile(out, ret), ReadResult::Ok);
        std::fclose(out);
        std::fclose(ret);
        makeBusTable(table, sizeBuses, buses.data());
        dataProcess(g, table);
    }

    std::vector<std::string> stations() {
        std::vector<std::string> names;
        for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next) {
            EXPECT_EQ(jval_i(e->key), static_cast<int>(names.size()));
            names.push_back(jval_s(e->val));
        }
        return names;
    }

    std::vector<std::string> hops() {
        std::vector<std::string> all;
        for (Jrb* from = g.edges->next; from != g.edges; from = from->next) {
            Jrb* tree = static_cast<Jrb*>(jval_v(from->val));
            for (Jrb* to = tree->next; to != tree; to = to->next) {
                all.push_back(std::string(getVertex(g, jval_i(from->key))) + ">" +
                              getVertex(g, jval_i(to->key)) + ":" + jval_s(to->val));
            }
        }
        return all;
    }
};

class BuildTest : public ModelTest, public testing::WithParamInterface<BuildCase> {};

TEST_P(BuildTest, BuildsStationsAndHops) {
    const BuildCase& c = GetParam();
    build(c.outbound, c.back);
    EXPECT_EQ(stations(), c.stations);
    EXPECT_EQ(hops(), c.hops);
}

INSTANTIATE_TEST_SUITE_P(RouteFiles, BuildTest, testing::ValuesIn(kBuildCases),
                         [](const testing::TestParamInfo<BuildCase>& info) {
                             return std::string(info.param.name);
                         });

// Station names are the trimmed pieces of the stored route lines themselves, not copies.
TEST_F(ModelTest, StationNamesLiveInTheRouteLines) {
    build("Bus\n A - B\n", "Bus\nB -\tC\n");
    ASSERT_EQ(stations(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(getVertex(g, 0), readHolder1[0]);
    EXPECT_EQ(getVertex(g, 2), readHolder2[0] + 3);
}

// The route pairs kept for the rides: each pair under its bus, outbound then return stations as
// registered, a station twice in a row kept as the lines hold it (the ride index takes it once).
TEST_F(ModelTest, RoutePairsInFileOrderForTheRides) {
    std::FILE* out = streamOf("Bus A\nX - Y - Y\nBus B\nY - Z\n");
    std::FILE* ret = streamOf("Bus A\nY - X\nBus B\nZ - - Y\n");
    ASSERT_EQ(readFile(out, ret), ReadResult::Ok);
    std::fclose(out);
    std::fclose(ret);
    makeBusTable(table, sizeBuses, buses.data());
    std::vector<RoutePairStops> pairs;
    dataProcess(g, table, &pairs);
    ASSERT_EQ(pairs.size(), 2U);
    EXPECT_EQ(pairs[0].bus, 0);
    EXPECT_EQ(pairs[0].stations, (std::vector<int>{0, 1, 1, 1, 0}));
    EXPECT_EQ(pairs[1].bus, 1);
    EXPECT_EQ(pairs[1].stations, (std::vector<int>{1, 2, 2, 3, 1}));  // 3 is the empty name
}

// Labels are joined from the per-bus entries while these still end with the separator.
TEST_F(ModelTest, LabelsOfTwoBusesJoinTheirNames) {
    build("Bus A\nX - Y\nBus B\nX - Y\n", "Bus A\nY - Z\nBus B\nY - W\n");
    adjustBusVal(table);
    testing::internal::CaptureStdout();
    printBuses(table);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 - Bus A\n1-2 - Bus A/Bus B\n2 - Bus B\n");
}

}  // namespace
