// message_text: the pieces of the messages for people, so that busroute, busroute-check and
// busroute-gtfs show names and counts alike.
//
// Contract: pure functions of their arguments; nothing is kept between calls. quotedName shows a
// name in double quotes, with a backslash written as "\\", a double quote as "\"", and every
// control byte, and every byte that is no part of well-formed UTF-8, as "\t", "\n", "\r", "\f",
// "\v" or "\xNN", and every character that would not show as itself (isUnshowable in utf8.hpp:
// a no-break space, a zero-width space, a bidi mark) as "\uXXXX", so that a name shows what the
// file holds and where it ends, and a message stays on one line. A text longer than kQuotedBytes
// shows only its start (cut before a character), then "...", the closing quote and its length in
// bytes: "Harbour..." (104857600 bytes). counted gives "1 bus", "2 buses": the count and the noun,
// the plural given. busroute quotes so what a user typed, the companions the names the files hold.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t kQuotedBytes = 80;
std::string quotedName(std::string_view text);
// A code point as quotedName shows one it cannot show: "\u200B" (four hex digits or more).
std::string codePointText(std::int32_t codepoint);

// Any integer type, so that sizes and ints alike are counted without a conversion.
template <std::integral Count>
std::string counted(Count count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// A count with its thousands grouped by commas, as the long counts of messages read: "199,993".
std::string grouped(long long count);
