// Finding stations as people type them: the order in which an id, the exact bytes, the folded
// name, the name without diacritics, pieces at word starts and typos are tried, and how the
// names that match several or none are ranked.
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
    {"DigitsWithoutAnIdAreANumberInAName", "42", MatchKind::Station, 5, {}, 0},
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
    {"OneTypoFindsTheNearest", "Gild Hall", MatchKind::Station, 3, {}, 0},
    {"NoMatchNearestFirst", "Gld Hl", MatchKind::NoMatch, -1, {3, 0, 1, 4, 5}, 0},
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

// The rules of a name as people type it, on names of real cities' kinds:
// 0 Freda, 1 Rėda, 2 Hlavní nádraží, 3 Hlavní pošta, 4 Harbour, 5 Harbour Terminal,
// 6 Doubravka – Mrakodrap (an en dash), 7 Zoo·logická (a soft hyphen), 8 3831 Center St,
// 9 Marketplace, 10 Mill Lane, 11 Mill Road, 12 Bory, 13 Borek, 14 Kew, 15 Lake View 7,
// 16 Lake View 17, 17 17 Mile Road, 18 Mill Lake, 19 Mill Lane East
const std::vector<std::string> kTypedNames = {
    "Freda",
    "R\304\227da",
    "Hlavn\303\255 n\303\241dra\305\276\303\255",
    "Hlavn\xC3\xAD po\xC5\xA1ta",
    "Harbour",
    "Harbour Terminal",
    "Doubravka \xE2\x80\x93 Mrakodrap",
    "Zoo\xC2\xADlogick\xC3\xA1",
    "3831 Center St",
    "Marketplace",
    "Mill Lane",
    "Mill Road",
    "Bory",
    "Borek",
    "Kew",
    "Lake View 7",
    "Lake View 17",
    "17 Mile Road",
    "Mill Lake",
    "Mill Lane East",
};

const FindCase kTypedCases[] = {
    // Case and spacing, diacritics: the marks typed pick the name that has them.
    {"AnyCase", "HLAVN\303\215 N\303\201DRA\305\275\303\215", MatchKind::Station, 2, {}, 0},
    {"AnySpacing",
     "  hlavn\303\255 \t n\303\241dra\305\276\303\255 ",
     MatchKind::Station,
     2,
     {},
     0},
    {"WithoutDiacritics", "hlavni nadrazi", MatchKind::Station, 2, {}, 0},
    {"WithoutDiacriticsInUpperCase", "HLAVNI NADRAZI", MatchKind::Station, 2, {}, 0},
    {"MarksTypedDecomposed", "Re\314\207da", MatchKind::Station, 1, {}, 0},
    // A piece matches at a word start, not inside a word: "Reda" is no piece of "Freda".
    {"WordStartNotInside", "Reda", MatchKind::Station, 1, {}, 0},
    {"PieceInsideAWordOnly", "reda", MatchKind::Station, 1, {}, 0},
    {"WordAfterADash", "mrakodrap", MatchKind::Station, 6, {}, 0},
    {"PieceAtTwoWordStarts", "hlav", MatchKind::Ambiguous, -1, {2, 3}, 0},
    {"SeveralPiecesInOrder", "hlav nad", MatchKind::Station, 2, {}, 0},
    {"SeveralPiecesWithoutMarks", "hlav po", MatchKind::Station, 3, {}, 0},
    // Dashes and ignorables.
    {"HyphenForEnDash", "doubravka - mrakodrap", MatchKind::Station, 6, {}, 0},
    {"MinusForEnDash", "Doubravka \xE2\x88\x92 Mrakodrap", MatchKind::Station, 6, {}, 0},
    {"SoftHyphenIgnored", "zoologicka", MatchKind::Station, 7, {}, 0},
    {"ZeroWidthSpaceIgnored", "Zoo\xE2\x80\x8Blogick\xC3\xA1", MatchKind::Station, 7, {}, 0},
    // Typos: one in a word of 4 letters or more, two in 8 or more; a swap is one edit. A name
    // whose words pair off whole wins over one that holds the words as pieces.
    {"SwapInSevenLetters", "Harbuor", MatchKind::Station, 4, {}, 0},
    {"TypoAndAWholeWord", "harbuor terminal", MatchKind::Station, 5, {}, 0},
    {"TypoAndAPiece", "harbuor term", MatchKind::Station, 5, {}, 0},
    {"TwoTyposInSevenLetters", "Hrbuor", MatchKind::NoMatch, -1, {4, 12, 0, 1, 13}, 0},
    {"OneTypoInFourLetters", "Bori", MatchKind::Station, 12, {}, 0},
    {"NoTypoInThreeLetters", "Kwe", MatchKind::NoMatch, -1, {14, 0, 1, 12, 13}, 0},
    {"TwoSwapsInElevenLetters", "Markteplcae", MatchKind::Station, 9, {}, 0},
    {"TwoDropsInElevenLetters", "mrketplce", MatchKind::Station, 9, {}, 0},
    {"ThreeTyposInElevenLetters", "mrktplce", MatchKind::NoMatch, -1, {9, 10, 18, 0, 1}, 0},
    {"TypoInEachWord", "Mll Lnae", MatchKind::Station, 10, {}, 0},
    // Several as near: the words paired off whole first, then the pieces, each by id.
    {"TyposTiedRankedByKind", "Mill Lame", MatchKind::Ambiguous, -1, {10, 18, 19}, 0},
    {"TyposTiedAsPieces", "Mll", MatchKind::Ambiguous, -1, {10, 11, 18, 19}, 0},
    // All digits: the id, else the number as a word of a name.
    {"DigitsAnId", "17", MatchKind::Station, 17, {}, 0},
    {"DigitsANumberOfOneName", "3831", MatchKind::Station, 8, {}, 0},
    {"DigitsANumberOfSeveral", "7", MatchKind::Station, 7, {}, 0},
    {"DigitsAWholeWordOnly", "383", MatchKind::NoSuchId, 383, {}, 0},
    {"DigitsNoIdInSeveralNames", "0017", MatchKind::Station, 17, {}, 0},
};

class TypedRuleRows : public testing::TestWithParam<FindCase> {};

TEST_P(TypedRuleRows, FindsOrExplains) {
    const FindCase& c = GetParam();
    Stations s(kTypedNames);
    StationMatch match = findStation(s.graph, s.index, c.typed);
    EXPECT_EQ(match.kind, c.kind);
    if (c.kind == MatchKind::Station || c.kind == MatchKind::NoSuchId) {
        EXPECT_EQ(match.id, c.id);
    }
    EXPECT_EQ(match.candidates, c.candidates);
    EXPECT_EQ(match.more, c.more);
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedRuleRows, testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<FindCase>& info) {
                             return std::string(info.param.name);
                         });

// Marks typed count before the bare names: a name with them and its twin without are both
// found, each by its own spelling, and a text that is neither names both.
TEST(FindStation, MarksTypedPickTheNameThatHasThem) {
    Stations s({"Reda", "R\304\227da", "R\304\227dos st."});
    EXPECT_EQ(findStation(s.graph, s.index, "r\304\227da").id, 1);
    EXPECT_EQ(findStation(s.graph, s.index, "REDA").id, 0);
    StationMatch neither = findStation(s.graph, s.index, "r\303\251da");  // réda
    EXPECT_EQ(neither.kind, MatchKind::Ambiguous);
    EXPECT_EQ(neither.candidates, (std::vector<int>{0, 1}));
}

// A number that several names hold as a word, with no station of that id.
TEST(FindStation, ANumberThatSeveralNamesHold) {
    Stations s({"Lake View 7", "Lake View 17", "17 Mile Road", "Stop 170"});
    StationMatch match = findStation(s.graph, s.index, "17");
    EXPECT_EQ(match.kind, MatchKind::Ambiguous);
    EXPECT_EQ(match.candidates, (std::vector<int>{1, 2}));
}

// Text far longer than every name is refused before any comparison; up to twice the longest
// name it is compared, and gets its nearest names.
TEST(FindStation, RefusesTextFarLongerThanEveryName) {
    Stations s(kTypedNames);
    const std::size_t longest = 21;  // Doubravka – Mrakodrap, in code points
    const std::size_t huge = std::size_t{128} * 1024;
    StationMatch within = findStation(s.graph, s.index, std::string(2 * longest, 'x'));
    EXPECT_EQ(within.kind, MatchKind::NoMatch);
    EXPECT_EQ(within.candidates.size(), static_cast<std::size_t>(kNearestShown));
    for (std::size_t length : {2 * longest + 1, huge}) {
        StationMatch beyond = findStation(s.graph, s.index, std::string(length, 'x'));
        EXPECT_EQ(beyond.kind, MatchKind::TooLong) << length;
        EXPECT_TRUE(beyond.candidates.empty());
    }
    // Blanks and ignorables do not count: the text is what it folds to.
    EXPECT_EQ(findStation(s.graph, s.index, std::string(huge, ' ') + "harbour").id, 4);
    EXPECT_EQ(findStation(s.graph, s.index, std::string(huge, '7')).kind, MatchKind::NoSuchId);
}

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
    Stations s({"Guild Hall", "Market", "Town HALL", "Freda", "R\304\227da"});
    EXPECT_EQ(stationsHolding(s.graph, s.index, "hAll"), (std::vector<int>{0, 2}));
    EXPECT_EQ(stationsHolding(s.graph, s.index, "reda"), std::vector<int>{4});
    EXPECT_EQ(stationsHolding(s.graph, s.index, "t h"), std::vector<int>{2});
    EXPECT_EQ(stationsHolding(s.graph, s.index, "zzz"), std::vector<int>{});
    EXPECT_EQ(stationsHolding(s.graph, s.index, ""), (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
