// Finding stations as people type them: the order in which an id, the exact bytes, the folded
// name and a piece of one name are tried.
#include "app/station_search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- Finding a station ---------------------------------------------------------------------
// A graph of stations only, named as given, ids from 0.
struct Stations {
    std::vector<std::string> names;
    Graph graph;
    StationIndex index;

    explicit Stations(std::vector<std::string> given)
        : names(std::move(given)), graph(createGraph()), index(emptyStationIndex()) {
        int counter = 0;
        for (std::string& name : names)
            addStations(graph, name.data(), &counter);
    }
    ~Stations() { freeGraph(graph); }
    Stations(const Stations&) = delete;
    Stations& operator=(const Stations&) = delete;
};

struct FindCase {
    const char* name;
    std::string typed;
    MatchKind kind;
    int id;
    std::vector<int> candidates;
    int more;
};

// 0 Market, 1 MARKET (folds alike), 2 Old Market Hall, 3 Guild Hall, 4 Town Hall, 5 42,
// 6 Náměstí Míru, 7 Fish Quay
const FindCase kFindCases[] = {
    {"Id", "3", MatchKind::Station, 3, {}, 0},
    {"IdZero", "0", MatchKind::Station, 0, {}, 0},
    {"IdWithLeadingZeros", "007", MatchKind::Station, 7, {}, 0},
    {"DigitsAreAnIdBeforeAName", "42", MatchKind::NoSuchId, 42, {}, 0},
    {"IdBeyondAnyStation", "8", MatchKind::NoSuchId, 8, {}, 0},
    {"IdBeyondAnyInt", "123456789012345678901234567890", MatchKind::NoSuchId, 0, {}, 0},
    {"ExactBytesBeforeFolding", "MARKET", MatchKind::Station, 1, {}, 0},
    {"ExactBytes", "Market", MatchKind::Station, 0, {}, 0},
    {"FoldedAlikeIsAmbiguous", "market", MatchKind::Ambiguous, -1, {0, 1}, 0},
    {"FoldedOnlyOne", "  guild   HALL ", MatchKind::Station, 3, {}, 0},
    {"FoldedAccentsDecomposed",
     "NA\xCC\x81ME\xCC\x8CSTI\xCC\x81 MI\xCC\x81RU",
     MatchKind::Station,
     6,
     {},
     0},
    {"PieceOfOneName", "quay", MatchKind::Station, 7, {}, 0},
    {"PieceOfSeveral", "hall", MatchKind::Ambiguous, -1, {2, 3, 4}, 0},
    {"FoldedEqualWinsOverPieces", "Town hall", MatchKind::Station, 4, {}, 0},
    {"NoMatchNearestFirst", "Gild Hall", MatchKind::NoMatch, -1, {3, 4, 7, 0, 1}, 0},
    {"BlanksOnlyMatchNothing", "   ", MatchKind::NoMatch, -1, {5, 0, 1, 4, 7}, 0},
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class FindStationRows : public testing::TestWithParam<FindCase> {};

TEST_P(FindStationRows, FindsOrExplains) {
    const FindCase& c = GetParam();
    Stations s({"Market", "MARKET", "Old Market Hall", "Guild Hall", "Town Hall", "42",
                "N\xC3\xA1m\xC4\x9Bst\xC3\xAD M\xC3\xADru", "Fish Quay"});
    StationMatch match = findStation(s.graph, s.index, c.typed);
    EXPECT_EQ(match.kind, c.kind);
    if (c.kind == MatchKind::Station) {
        EXPECT_EQ(match.id, c.id);
    }
    EXPECT_EQ(match.candidates, c.candidates);
    EXPECT_EQ(match.more, c.more);
}

INSTANTIATE_TEST_SUITE_P(Typed, FindStationRows, testing::ValuesIn(kFindCases),
                         [](const testing::TestParamInfo<FindCase>& info) {
                             return std::string(info.param.name);
                         });

// Many names holding the text: the first ten by id, and how many more.
TEST(FindStation, ListsTenMatchesAndCountsTheRest) {
    std::vector<std::string> names;
    names.reserve(14);
    for (int i = 0; i < 14; ++i)
        names.push_back("Stop " + std::to_string(i));
    Stations s(names);
    StationMatch match = findStation(s.graph, s.index, "stop");
    EXPECT_EQ(match.kind, MatchKind::Ambiguous);
    EXPECT_EQ(match.candidates, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(match.more, 4);
}

TEST(StationsHolding, FoldsTheTextAndKeepsIdOrder) {
    Stations s({"Guild Hall", "Market", "Town HALL"});
    EXPECT_EQ(stationsHolding(s.graph, s.index, "hAll"), (std::vector<int>{0, 2}));
    EXPECT_EQ(stationsHolding(s.graph, s.index, "zzz"), std::vector<int>{});
    EXPECT_EQ(stationsHolding(s.graph, s.index, ""), (std::vector<int>{0, 1, 2}));
}

}  // namespace
