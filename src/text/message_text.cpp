// message_text: names shown as they are held, and counts with their nouns.
#include "text/message_text.hpp"

#include <cstdio>

#include "text/utf8.hpp"

std::string codePointText(std::int32_t codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(codepoint));
    return text;
}

std::string quotedName(std::string_view text) {
    // A name of any length is quoted by its start: a 100 MB name must not make a 100 MB line.
    std::size_t shown = text.size();
    if (shown > kQuotedBytes) {
        shown = kQuotedBytes;
        // The cut falls before a character, not inside one; a character is at most four bytes,
        // so bytes that only continue one go no further back than that.
        while (shown > kQuotedBytes - 3 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80)
            --shown;
    }
    std::string q = "\"";
    for (std::size_t i = 0; i < shown;) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Well-formed UTF-8 shows as the character; any other byte by its code.
            // A character that would not show (a zero-width space, a no-break space, a bidi
            // mark) shows by its code point, so that two names that look alike read apart.
            Decoded d = decodeUtf8At(text.substr(0, shown), i);
            std::size_t n = d.length;
            if (n > 0 && isUnshowable(d.codepoint)) {
                q += codePointText(d.codepoint);
                i += n;
                continue;
            }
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

std::string grouped(long long count) {
    std::string digits = std::to_string(count < 0 ? -count : count);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return count < 0 ? "-" + text : text;
}
