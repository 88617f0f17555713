// station_names: names read as UTF-8 with utf8proc, one code point or one invalid byte a step.
#include "gtfs/station_names.hpp"

#include <utf8proc.h>

#include <cstdio>

namespace {

constexpr std::string_view kEnDash = "\xE2\x80\x93";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isControl(utf8proc_int32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The size of the valid UTF-8 character at the start of text, or 0 for an invalid byte there.
std::size_t characterAt(std::string_view text, utf8proc_int32_t& code) {
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                          static_cast<utf8proc_ssize_t>(text.size()), &code);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

std::string cleanName(std::string_view name) {
    std::string clean;
    clean.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        utf8proc_int32_t c = 0;
        std::size_t n = characterAt(name.substr(i), c);
        if (n == 0) {
            clean += kReplacement;
            ++i;
            continue;
        }
        if (isControl(c)) {
            clean += ' ';
        } else if (c == '-') {
            clean += kEnDash;
        } else {
            clean += name.substr(i, n);
        }
        i += n;
    }
    std::size_t begin = clean.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    std::size_t end = clean.find_last_not_of(' ');
    return clean.substr(begin, end - begin + 1);
}
