// The text layer in process: the folding of names typed and stored, the replacement of bytes
// that are no UTF-8, the reading of a Latin-1 file's names, the distance between names, and
// the rules by which typed text matches a name (word starts, whole words, typos).
#include "text/name_key.hpp"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "text/utf8.hpp"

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
                         Row{"ab", "ba", 1}, Row{"harbuor", "harbour", 1}, Row{"ca", "abc", 3},
                         Row{"abcd", "badc", 2}}) {
        EXPECT_EQ(editDistance(r.a, r.b), r.distance) << r.a << " / " << r.b;
        EXPECT_EQ(editDistance(r.b, r.a), r.distance) << r.b << " / " << r.a;
    }
}

// The table in full, as the definition reads: the reference for the banded, bounded form.
int referenceDistance(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// Random texts over a small alphabet (with a two-byte letter), so that swaps, runs and near
// misses are common: the bounded distance is the distance where it is within the bound, and
// bound + 1 beyond.
TEST(EditDistance, BoundedAgreesWithTheFullTable) {
    std::mt19937 random(31);
    const std::vector<std::string> letters = {"a", "b", "c", "\xC3\xA9"};
    auto text = [&] {
        std::string t;
        for (std::size_t n = random() % 12; n > 0; --n)
            t += letters[random() % letters.size()];
        return t;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string a = text(), b = text();
        int full = referenceDistance(codePoints(a), codePoints(b));
        ASSERT_EQ(editDistance(a, b), full) << a << " / " << b;
        for (int bound = 0; bound <= 6; ++bound)
            ASSERT_EQ(editDistance(a, b, bound), std::min(full, bound + 1))
                << a << " / " << b << " within " << bound;
    }
}

TEST(EditDistance, AllowedByTheLettersOfTheWord) {
    for (auto [letters, edits] : {std::pair{0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {30, 2}})
        EXPECT_EQ(editsAllowed(letters), edits) << letters;
}

// ---- Typed names: dashes, ignorables, marks -------------------------------------------------
// A typed name's key takes every dash for a hyphen and leaves the default-ignorables out; its
// bare key leaves the diacritics out too. A stored name keeps all three, as busroute-check's
// names alike always did.
TEST(NameKey, TypedNamesFoldDashesIgnorablesAndMarks) {
    struct Row {
        std::string name;
        std::string typed, bare, stored;
    };
    for (const Row& r : {
             Row{"A\xE2\x80\x93"
                 "B",
                 "a-b", "a-b",
                 "a\xE2\x80\x93"
                 "b"},  // en dash
             Row{"A\xE2\x88\x92"
                 "B",
                 "a-b", "a-b",
                 "a\xE2\x88\x92"
                 "b"},  // minus sign
             Row{"A\xE2\x80\x94"
                 "B",
                 "a-b", "a-b",
                 "a\xE2\x80\x94"
                 "b"},                                                             // em dash
             Row{"Zoo\xC2\xADlogie", "zoologie", "zoologie", "zoo\xC2\xADlogie"},  // soft hyphen
             Row{"Zoo\xE2\x80\x8B"
                 "logie",
                 "zoologie", "zoologie",
                 "zoo\xE2\x80\x8B"
                 "logie"},  // zero-width space
             Row{"N\xC3\xA1m\xC4\x9Bst\xC3\xAD", "n\xC3\xA1m\xC4\x9Bst\xC3\xAD", "namesti",
                 "n\xC3\xA1m\xC4\x9Bst\xC3\xAD"},
             Row{"NA\xCC\x81MI\xCC\x81", "n\xC3\xA1m\xC3\xAD", "nami",
                 "n\xC3\xA1m\xC3\xAD"},  // decomposed
             Row{"R\xC4\x97"
                 "da \xE2\x80\x93 \xC5\xA0"
                 "iauliai",
                 "r\xC4\x97"
                 "da - \xC5\xA1"
                 "iauliai",
                 "reda - siauliai",
                 "r\xC4\x97"
                 "da \xE2\x80\x93 \xC5\xA1"
                 "iauliai"},
             Row{"Stra\xC3\x9F"
                 "e",
                 "strasse", "strasse", "strasse"},
         }) {
        EXPECT_EQ(foldName(r.name), r.typed) << r.name;
        EXPECT_EQ(bareName(r.name), r.bare) << r.name;
        EXPECT_EQ(nameKey(r.name, kStoredName), r.stored) << r.name;
    }
}

// ---- Matching ------------------------------------------------------------------------------
TEST(NameMatch, PiecesAtWordStartsInOrder) {
    struct Row {
        const char *key, *typed;
        bool matches;
    };
    for (const Row& r : {
             Row{"freda", "reda", false},  // inside a word
             Row{"reda", "reda", true},
             Row{"hlavni nadrazi", "hlav nad", true},
             Row{"hlavni nadrazi", "nad hlav", false},   // out of order
             Row{"hlavni nadrazi", "hlav hlav", false},  // one word start for each piece
             Row{"hlavni nadrazi", "hlavni nadrazi", true},
             Row{"hlavni nadrazi", "avni", false},
             Row{"doubravka - mrakodrap", "mrako", true},
             Row{"doubravka-mrakodrap", "mrako", true},  // after a hyphen
             Row{"stary plzenec, namesti", "plzenec, nam", true},
             Row{"bus (north)", "north", true},
             Row{"a1b", "1b", false},  // digits are of the word
             Row{"\xE5\x87\xBD\xE9\xA4\xA8\xE9\xA7\x85\xE5\x89\x8D", "\xE9\xA7\x85\xE5\x89\x8D",
                 true},  // 函館駅前: each Han character starts a word
             Row{"anything", "", true},
         }) {
        EXPECT_EQ(matchesWordStarts(r.key, r.typed), r.matches) << r.key << " / " << r.typed;
    }
}

TEST(NameMatch, NumbersAsWholeWords) {
    struct Row {
        const char *key, *word;
        bool holds;
    };
    for (const Row& r :
         {Row{"3831 center st", "3831", true}, Row{"3831 center st", "383", false},
          Row{"stop 38310", "3831", false}, Row{"line 12a", "12", false},
          Row{"stop 12-a", "12", true}, Row{"lake view 17", "17", true},
          Row{"lake view 17", "7", false}, Row{"17", "17", true}, Row{"x", "", false}}) {
        EXPECT_EQ(holdsWord(r.key, r.word), r.holds) << r.key << " / " << r.word;
    }
}

TEST(NameMatch, TyposWithinWhatEachWordAllows) {
    struct Row {
        const char *key, *typed;
        TypoFit fit;
        int edits;
    };
    for (const Row& r : {
             Row{"harbour", "harbuor", TypoFit::Whole, 1},                   // a swap
             Row{"harbour", "hrbuor", TypoFit::None, 0},                     // two in seven letters
             Row{"harbour terminal", "harbuor terminl", TypoFit::Whole, 2},  // one in each
             Row{"harbour terminal", "harbuor", TypoFit::Pieces, 1},
             Row{"harbour terminal", "harbuor term", TypoFit::Pieces, 1},
             Row{"harbour terminal", "terminl harbour", TypoFit::None, 0},  // out of order
             Row{"kew", "kwe", TypoFit::None, 0},                           // three letters
             Row{"bory", "bori", TypoFit::Whole, 1},                        // four
             Row{"marketplace", "mrketplce", TypoFit::Whole, 2},            // eight or more
             Row{"marketplace", "mrktplce", TypoFit::None, 0},
             Row{"st. john", "st jhon", TypoFit::Pieces, 1},  // "st" starts "st."
             Row{"3831 center st", "3831 centre", TypoFit::Pieces, 1},
         }) {
        TypoMatch match = matchWithTypos(r.key, r.typed);
        EXPECT_EQ(match.fit, r.fit) << r.key << " / " << r.typed;
        if (r.fit != TypoFit::None) {
            EXPECT_EQ(match.edits, r.edits) << r.key << " / " << r.typed;
        }
    }
}

// ---- Stored names: busroute-check's names alike -----------------------------------------
// Where a stored name folds otherwise than a typed one: bytes that are no UTF-8 read as
// Latin-1, and the ASCII white space beyond the space and the tab, which busroute keeps in a
// name, is no blank. Forms fold as for typed names, or not at all where the folding says so.
TEST(NameKey, StoredNamesFoldAsTheFilesMeanThem) {
    NameFolding withoutForms = kStoredName;
    withoutForms.forms = false;
    struct Row {
        std::string name;
        NameFolding how;
        std::string key;
    };
    for (const Row& r : {
             Row{"  OPERA \t  house  ", kStoredName, "opera house"},
             Row{"Caf\xE9", kStoredName, "caf\xC3\xA9"},  // Latin-1
             Row{"Caf\xE9", kTypedName, "caf\xEF\xBF\xBD"},
             Row{"Harbour\r", kStoredName, "harbour\r"},  // CRLF: busroute keeps the CR
             Row{"Harbour\r", kTypedName, "harbour"}, Row{"\fA  B", kStoredName, "\fa b"},
             Row{"A\xE1\x9A\x80"
                 "B",
                 kStoredName, "a b"},  // U+1680, a space that has no compatibility form
             Row{"A\xE1\x9A\x80"
                 "B",
                 kTypedName, "a b"},
             Row{"CAFE\xCC\x81", kStoredName, "caf\xC3\xA9"},    // the accent composes
             Row{"CAFE\xCC\x81", withoutForms, "cafe\xCC\x81"},  // or stays apart
             Row{"Caf\xC3\xA9\xC2\xA0"
                 "Row",
                 withoutForms, "caf\xC3\xA9 row"},  // a no-break space is a blank all the same
         }) {
        EXPECT_EQ(nameKey(r.name, r.how), r.key) << r.name;
    }
}

TEST(Utf8, DecodesAndFindsTheFirstBadByte) {
    struct Row {
        std::string text;
        std::size_t firstBad;
    };
    for (const Row& r : {Row{"", std::string::npos}, Row{"Market", std::string::npos},
                         Row{"N\xC3\xA1m", std::string::npos}, Row{"ab\xC3", 2},
                         Row{"a\xC3\xA9\xE9", 3}, Row{"\xED\xA0\x80", 0}}) {
        EXPECT_EQ(firstBadUtf8(r.text), r.firstBad) << r.text;
    }
    Decoded euro = decodeUtf8At("x\xE2\x82\xAC", 1);
    EXPECT_EQ(euro.codepoint, 0x20AC);
    EXPECT_EQ(euro.length, 3U);
    EXPECT_EQ(decodeUtf8At("x", 1).length, 0U);  // past the end
    EXPECT_EQ(fromLatin1("Caf\xE9 \xFF"), "Caf\xC3\xA9 \xC3\xBF");
    EXPECT_EQ(codePoints("a\xFF\xC3\xA9"), (std::vector<std::int32_t>{'a', 0xFFFD, 0xE9}));
}

TEST(Utf8, SpacesAndDashesBeyondAscii) {
    for (std::int32_t space : {0xA0, 0x1680, 0x2003, 0x202F, 0x3000})
        EXPECT_TRUE(isUnicodeSpace(space)) << space;
    for (std::int32_t other : {0x20, 0x09, 0x41, 0x2013, -1})
        EXPECT_FALSE(isUnicodeSpace(other)) << other;
    for (std::int32_t dash : {0x2010, 0x2013, 0x2014, 0x2212, 0x2796})
        EXPECT_TRUE(isDashLike(dash)) << dash;
    for (std::int32_t other : {0x41, 0xA0, 0x5F})
        EXPECT_FALSE(isDashLike(other)) << other;
}

}  // namespace
