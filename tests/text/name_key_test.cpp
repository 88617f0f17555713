// The text layer in process: the folding of names typed and stored, the replacement of bytes
// that are no UTF-8, the reading of a Latin-1 file's names, and the distance between names.
#include "text/name_key.hpp"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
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
                         Row{"ab", "ba", 2}}) {
        EXPECT_EQ(editDistance(r.a, r.b), r.distance) << r.a << " / " << r.b;
        EXPECT_EQ(editDistance(r.b, r.a), r.distance) << r.b << " / " << r.a;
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
