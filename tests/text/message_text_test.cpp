// The names and counts of the companion tools' messages, in process: every escape, the UTF-8
// that shows as it is, and the cut of a long name, which must fall before a character.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/message_text.hpp"

namespace {

struct QuotedCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const QuotedCase& c, std::ostream* os) {
    *os << c.name;
}

const QuotedCase kCases[] = {
    {"Plain", "Central Square", "\"Central Square\""},
    {"Empty", "", "\"\""},
    {"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"NamedControls", "\t\n\r\f\v", "\"\\t\\n\\r\\f\\v\""},
    {"OtherControls", std::string("\x01\x1F\x7F", 3) + std::string(1, '\0'),
     "\"\\x01\\x1F\\x7F\\x00\""},
    {"WellFormedUtf8", "Caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x9A\x8C",
     "\"Caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x9A\x8C\""},
    {"BrokenUtf8", "Caf\xE9 \xC3", "\"Caf\\xE9 \\xC3\""},
    // The messages of busroute-gtfs name stops, routes and agencies so.
    {"OldMill", "Old Mill", "\"Old Mill\""},
    {"ControlsBetweenWords", "a\tb\nc\rd", "\"a\\tb\\nc\\rd\""},
    {"QuotedWords", "say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
    {"BrokenBeforeWellFormed", "Caf\xE9 \xC3\xA9", "\"Caf\\xE9 \xC3\xA9\""},
    {"JustShort", std::string(80, 'x'), "\"" + std::string(80, 'x') + "\""},
    {"CutLong", std::string(81, 'x'), "\"" + std::string(80, 'x') + "...\" (81 bytes)"},
    // The 80th byte is the first of a two-byte character: the cut falls before it.
    {"CutBeforeACharacter", std::string(79, 'x') + "\xC3\xA9" + "y",
     "\"" + std::string(79, 'x') + "...\" (82 bytes)"},
    // Bytes that only continue a character, and begin none, are cut where they stand: no
    // character is longer than four bytes.
    {"CutAmongStrayContinuationBytes", std::string(100, '\x80'),
     "\"" +
         [] {
             std::string shown;
             for (int i = 0; i < 77; ++i)
                 shown += "\\x80";
             return shown;
         }() +
         "...\" (100 bytes)"},
};

class Quoted : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(Quoted, ShowsTheName) {
    EXPECT_EQ(quotedName(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Names, Quoted, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Counted, TakesThePluralForAllButOne) {
    EXPECT_EQ(counted(0, "bus", "buses"), "0 buses");
    EXPECT_EQ(counted(1, "bus", "buses"), "1 bus");
    EXPECT_EQ(counted(2, "route pair", "route pairs"), "2 route pairs");
}

}  // namespace
