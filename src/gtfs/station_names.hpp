// station_names: names made safe for a route file.
//
// Contract: cleanName returns the name as a route file keeps it intact: every control character
// (bytes 0x00-0x1F and 0x7F, and U+0080-U+009F in UTF-8) becomes a blank, every hyphen, which
// would split a station name on a route line, becomes U+2013 EN DASH, and blanks at both ends
// go, so that busroute's own trimming finds nothing to remove. Each byte that is not part of
// valid UTF-8 becomes U+FFFD; other characters pass unchanged; the result may be empty.
// Messages show names through quotedName (message_text.hpp), as busroute-check does.
#pragma once

#include <string>
#include <string_view>

std::string cleanName(std::string_view name);
