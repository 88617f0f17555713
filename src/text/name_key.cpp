// name_key: case, forms and spacing folded by utf8proc.
#include "text/name_key.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "text/utf8.hpp"

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isBlankByte(char c, bool controlBlanks) {
    if (c == ' ' || c == '\t') return true;
    return controlBlanks && (c == '\n' || c == '\v' || c == '\f' || c == '\r');
}

// Appends text to key with every run of blanks as one blank, none at either end, and with the
// letters A to Z lowered when lowerAscii says so.
void appendSpaced(std::string& key, std::string_view text, bool controlBlanks, bool lowerAscii) {
    bool blank = false;
    bool any = false;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        std::size_t length = 1;
        bool isBlank = isBlankByte(c, controlBlanks);
        if (static_cast<unsigned char>(c) >= 0x80) {
            Decoded d = decodeUtf8At(text, i);
            length = std::max<std::size_t>(d.length, 1);
            isBlank = isUnicodeSpace(d.codepoint);  // -1, no space, where none decodes
        }
        if (isBlank) {
            blank = true;
            i += length;
            continue;
        }
        if (blank && any) key += ' ';
        blank = false;
        any = true;
        if (lowerAscii && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (length == 1)
            key += c;
        else
            key.append(text.substr(i, length));
        i += length;
    }
}

// The text folded by utf8proc under options, or as it is should the library refuse it (it
// refuses valid text only when out of memory).
std::string mapped(std::string_view text, int options) {
    utf8proc_uint8_t* result = nullptr;
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                      static_cast<utf8proc_ssize_t>(text.size()), &result,
                                      static_cast<utf8proc_option_t>(options | UTF8PROC_STABLE));
    std::string folded =
        n >= 0 && result != nullptr
            ? std::string(reinterpret_cast<const char*>(result), static_cast<std::size_t>(n))
            : std::string(text);
    std::free(result);  // NOLINT(cppcoreguidelines-no-malloc): utf8proc_map allocates with malloc
    return folded;
}

}  // namespace

void appendNameKey(std::string& key, std::string_view name, NameFolding how) {
    if (isAscii(name)) {
        // Most names of most cities are ASCII, and one pass over a city's names is most of what
        // a lookup costs: ASCII is its own compatibility form, and folds its case by lowering
        // the letters A to Z alone, which is all that the library would do to it.
        appendSpaced(key, name, how.controlBlanks, true);
        return;
    }
    std::string text;
    if (firstBadUtf8(name) == std::string_view::npos)
        text = name;
    else
        text = how.badBytes == BadBytes::Latin1 ? fromLatin1(name) : validUtf8(name).text;
    int options = UTF8PROC_CASEFOLD | (how.forms ? UTF8PROC_COMPAT | UTF8PROC_COMPOSE : 0);
    appendSpaced(key, mapped(text, options), how.controlBlanks, false);
}

std::string nameKey(std::string_view name, NameFolding how) {
    std::string key;
    key.reserve(name.size());
    appendNameKey(key, name, how);
    return key;
}

std::string foldName(std::string_view typed) {
    return nameKey(typed, kTypedName);
}

int editDistance(std::string_view a, std::string_view b) {
    std::vector<std::int32_t> from = codePoints(a);
    std::vector<std::int32_t> to = codePoints(b);
    // One row of the table at a time: row[j] is the distance from the first i points of from to
    // the first j points of to.
    std::vector<int> row(to.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= from.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= to.size(); ++j) {
            int above = row[j];
            int replace = diagonal + (from[i - 1] == to[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row.back();
}
