// station_names: byte-wise cleaning of names, aware of UTF-8's encoding of C1 controls.
#include "gtfs/station_names.hpp"

#include <cstdio>

namespace {

constexpr std::string_view kEnDash = "\xE2\x80\x93";

bool isC0Control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// U+0080-U+009F is encoded as C2 80 - C2 9F.
bool isC1ControlAt(std::string_view name, std::size_t i) {
    return static_cast<unsigned char>(name[i]) == 0xC2 && i + 1 < name.size() &&
           static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(name[i + 1]) <= 0x9F;
}

}  // namespace

std::string cleanName(std::string_view name) {
    std::string clean;
    clean.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (isC0Control(c)) {
            clean += ' ';
        } else if (isC1ControlAt(name, i)) {
            clean += ' ';
            ++i;
        } else if (c == '-') {
            clean += kEnDash;
        } else {
            clean += static_cast<char>(c);
        }
    }
    std::size_t begin = clean.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    std::size_t end = clean.find_last_not_of(' ');
    return clean.substr(begin, end - begin + 1);
}

std::string quotedText(std::string_view name) {
    std::string shown = "\"";
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '"' || c == '\\') {
            shown += '\\';
            shown += ch;
        } else if (isC0Control(c)) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        } else {
            shown += ch;
        }
    }
    return shown + "\"";
}
