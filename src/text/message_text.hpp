// message_text: the pieces of the messages for people, so that busroute, busroute-check and
// busroute-gtfs show names and counts alike.
//
// Contract: pure functions of their arguments; nothing is kept between calls. quotedName shows a
// name in double quotes, with a backslash written as "\\", a double quote as "\"", and every
// control byte, and every byte that is no part of well-formed UTF-8, as "\t", "\n", "\r", "\f",
// "\v" or "\xNN", so that a name shows what the file holds and where it ends, and a message
// stays on one line. A text longer than kQuotedBytes shows only its start (cut before a
// character), then "...", the closing quote and its length in bytes:
// "Harbour..." (104857600 bytes). counted gives "1 bus", "2 buses": the count and the noun, the
// plural given. busroute quotes so what a user typed, the companions the names the files hold.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t kQuotedBytes = 80;
std::string quotedName(std::string_view text);

// Any integer type, so that sizes and ints alike are counted without a conversion.
template <std::integral Count>
std::string counted(Count count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}
