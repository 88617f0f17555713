// Tests of cleanName and quotedText: what a route file can hold intact, and one-line messages.
#include "gtfs/station_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    std::string raw, clean;
};

TEST(StationNames, CleanedForRouteFiles) {
    const NameCase cases[] = {
        {"Market", "Market"},
        {"North-Gate", "North\xE2\x80\x93Gate"},
        {"--A--",
         "\xE2\x80\x93\xE2\x80\x93"
         "A\xE2\x80\x93\xE2\x80\x93"},
        {"\tHarbour\tQuay\r", "Harbour Quay"},
        {"A\nB", "A B"},
        {std::string("A\0B", 3), "A B"},
        {"\f\vFerry\x7F", "Ferry"},
        {"A\xC2\x85"
         "B",
         "A B"},                                                     // U+0085, a C1 control
        {"Caf\xC3\xA9 \xC2\xA0 Nord", "Caf\xC3\xA9 \xC2\xA0 Nord"},  // é and no-break space stay
        {"A\xC2"
         "B",
         "A\xC2"
         "B"},               // a lead byte before a plain byte is no control: kept
        {"A\xC2", "A\xC2"},  // nor is one cut off at the end
        {"  two  inner  ", "two  inner"},
        {" \t\r\n ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanName(c.raw), c.clean) << quotedText(c.raw);
}

TEST(StationNames, QuotedOnOneLine) {
    EXPECT_EQ(quotedText("Old Mill"), "\"Old Mill\"");
    EXPECT_EQ(quotedText("a\tb\nc\rd"), "\"a\\tb\\nc\\rd\"");
    EXPECT_EQ(quotedText("say \"hi\" \\"), "\"say \\\"hi\\\" \\\\\"");
    EXPECT_EQ(quotedText(std::string("\x01\0", 2)), "\"\\x01\\x00\"");
}

}  // namespace
