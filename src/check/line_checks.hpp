// line_checks: what the checker finds on the files' lines as read, before the network is
// built.
//
// Contract: checkCapacities reports as errors what busroute refuses (too many buses, an
// outbound route line without its return line); checkLines reports as warnings and notes what
// busroute accepts but a person rarely means: empty files, an empty line that ends a file
// early, a byte-order mark, CR line ends, NUL bytes, carriage returns, blank bus names,
// invisible characters in bus names, two buses of one name, dashes that are no hyphen, bytes that
// are no UTF-8 (one note per file, at its first name), bus names that read as route lines, bus
// codes the listing cannot show, return name lines that do not repeat the bus names, and
// return route lines without an outbound one. Both run after mapStoredLines, on the route
// tables that readFile filled, and change nothing but the findings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "check/check_state.hpp"

void checkCapacities(Check& c);
// What a text holds of invisible characters (utf8.hpp's isInvisible) from offset from on: "an
// invisible character, U+200B at column 4" (columns count from column0 + 1); empty for none.
std::string invisibleText(std::string_view text, std::size_t from, std::size_t column0);
void checkLines(Check& c);
