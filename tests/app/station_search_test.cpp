// Finding stations as people type them: folding, the distance between names, and the order in
// which an id, the exact bytes, the folded name and a piece of one name are tried.
#include "app/station_search.hpp"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// ---- Folding -------------------------------------------------------------------------------
struct FoldCase {
    const char* typed;
    const char* folded;
};

const FoldCase kFoldCases[] = {
    {"Opera House", "opera house"},
    {"  OPERA \t  house  ", "opera house"},  // blanks: runs and both ends
    {"Pl\xC5\xBE"
     "e\xC5\x88",
     "pl\xC5\xBE"
     "e\xC5\x88"},  // Plžeň, composed
    {"PLZ\xCC\x8C"
     "EN\xCC\x8C",
     "pl\xC5\xBE"
     "e\xC5\x88"},  // PLŽEŇ, decomposed, composes
    {"Stra\xC3\x9F"
     "e",
     "strasse"},  // ß folds to ss
    {"\xEF\xAC\x81"
     "eld",
     "field"},  // the ligature ﬁ
    {"Caf\xC3\xA9\xC2\xA0"
     "Row",
     "caf\xC3\xA9 row"},  // a no-break space is a blank
    {"bad\xFF"
     "byte",
     "bad\xEF\xBF\xBD"
     "byte"},  // an invalid byte becomes U+FFFD
    {"", ""},
};

TEST(FoldName, FoldsAsAPersonTypes) {
    for (const FoldCase& c : kFoldCases)
        EXPECT_EQ(foldName(c.typed), c.folded) << c.typed;
}

// ASCII names fold without the library, as the library folds them: every ASCII byte beside a
// letter, folded both ways.
TEST(FoldName, AsciiFoldsAsTheLibraryFoldsIt) {
    for (int c = 1; c < 0x80; ++c) {
        std::string text = std::string("a") + static_cast<char>(c) + "Z";
        utf8proc_uint8_t* mapped = nullptr;
        utf8proc_ssize_t length =
            utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                         static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                         static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPAT |
                                                        UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
        ASSERT_GE(length, 0);
        std::string library(reinterpret_cast<const char*>(mapped),
                            static_cast<std::size_t>(length));
        std::free(mapped);  // NOLINT(cppcoreguidelines-no-malloc): the library's own malloc
        // Blanks are the one thing folding changes beyond the library.
        if (std::string(" \t\n\v\f\r").find(static_cast<char>(c)) != std::string::npos)
            library = "a z";
        EXPECT_EQ(foldName(text), library) << "byte " << c;
    }
}

TEST(ValidUtf8, ReplacesEachInvalidByteAndSaysSo) {
    struct Row {
        std::string bytes, text;
        bool replaced;
    };
    for (const Row& r :
         {Row{"Market", "Market", false},
          Row{"N\xC3\xA1m\xC4\x9Bst\xC3\xAD", "N\xC3\xA1m\xC4\x9Bst\xC3\xAD", false},
          Row{"a\xC3", "a\xEF\xBF\xBD", true},                  // cut short at the end
          Row{"\xE9t\xE9", "\xEF\xBF\xBDt\xEF\xBF\xBD", true},  // Latin-1
          Row{"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true},  // surrogate
          Row{"", "", false}}) {
        ValidText valid = validUtf8(r.bytes);
        EXPECT_EQ(valid.text, r.text) << r.bytes;
        EXPECT_EQ(valid.replaced, r.replaced) << r.bytes;
    }
}

TEST(EditDistance, CountsCodePointsNotBytes) {
    struct Row {
        const char *a, *b;
        int distance;
    };
    for (const Row& r : {Row{"", "", 0}, Row{"market", "", 6}, Row{"", "abc", 3},
                         Row{"market", "marktt", 1}, Row{"kitten", "sitting", 3},
                         Row{"plzen",
                             "pl\xC5\xBE"
                             "e\xC5\x88",
                             2},
                         Row{"ab", "ba", 2}}) {
        EXPECT_EQ(editDistance(r.a, r.b), r.distance) << r.a << " / " << r.b;
        EXPECT_EQ(editDistance(r.b, r.a), r.distance) << r.b << " / " << r.a;
    }
}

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
