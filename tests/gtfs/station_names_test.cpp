// Tests of cleanName: what a route file can hold intact.
#include "gtfs/station_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/message_text.hpp"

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
        // Each byte that is not valid UTF-8 becomes U+FFFD: a lead byte before a plain byte or
        // at the end, a cut sequence, overlong forms, a surrogate, past U+10FFFF, a lone
        // continuation byte.
        {"A\xC2"
         "B",
         "A\xEF\xBF\xBD"
         "B"},
        {"A\xC2", "A\xEF\xBF\xBD"},
        {"\xE2\x80"
         "A",
         "\xEF\xBF\xBD\xEF\xBF\xBD"
         "A"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\x80-", "\xEF\xBF\xBD\xE2\x80\x93"},
        {"\xF0\x9F\x9A\x8C \xEF\xBF\xBD", "\xF0\x9F\x9A\x8C \xEF\xBF\xBD"},  // a bus, U+FFFD itself
        {"  two  inner  ", "two  inner"},
        {" \t\r\n ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanName(c.raw), c.clean) << quotedName(c.raw);
}

}  // namespace
