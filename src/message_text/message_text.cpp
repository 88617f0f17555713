// message_text: names shown as the files hold them, and counts with their nouns.
#include "message_text/message_text.hpp"

#include <utf8proc.h>

namespace {

// The length of the well-formed UTF-8 sequence that starts text, or 0 when none does.
std::size_t utf8Sequence(std::string_view text) {
    utf8proc_int32_t codepoint = 0;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                          static_cast<utf8proc_ssize_t>(text.size()), &codepoint);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

std::string quotedName(std::string_view text) {
    // A name of any length is quoted by its start: a 100 MB name must not make a 100 MB line.
    std::size_t shown = text.size();
    if (shown > kQuotedBytes) {
        shown = kQuotedBytes;
        // The cut falls before a character, not inside one.
        while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80)
            --shown;
    }
    std::string q = "\"";
    for (std::size_t i = 0; i < shown;) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Well-formed UTF-8 shows as the character; any other byte by its code.
            std::size_t n = utf8Sequence(text.substr(i, shown - i));
            if (n > 0) {
                q.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        ++i;
        switch (c) {
            case '\\':
                q += "\\\\";
                break;
            case '"':
                q += "\\\"";
                break;
            case '\t':
                q += "\\t";
                break;
            case '\n':
                q += "\\n";
                break;
            case '\r':
                q += "\\r";
                break;
            case '\f':
                q += "\\f";
                break;
            case '\v':
                q += "\\v";
                break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    static const char kHex[] = "0123456789ABCDEF";
                    q += "\\x";
                    q += kHex[c >> 4];
                    q += kHex[c & 0xF];
                } else {
                    q += static_cast<char>(c);
                }
        }
    }
    if (shown < text.size()) return q + "...\" (" + std::to_string(text.size()) + " bytes)";
    q += '"';
    return q;
}
