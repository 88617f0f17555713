// utf8: decoding by utf8proc, one character at a time.
#include "text/utf8.hpp"

#include <utf8proc.h>

// Decodes UTF-8 one character at a time and sorts code points into spaces, dashes and characters
// that do not show. The scanning functions rest on decodeUtf8At, which reports a byte that starts
// no well-formed character, or a place past the end, as code point -1 with length 0. A caller must
// therefore step over such a byte itself, or its loop would never advance.
Decoded decodeUtf8At(std::string_view text, std::size_t at) {
    if (at >= text.size()) return Decoded{-1, 0};
    utf8proc_int32_t codepoint = -1;
    utf8proc_ssize_t n =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                         static_cast<utf8proc_ssize_t>(text.size() - at), &codepoint);
    return n > 0 ? Decoded{codepoint, static_cast<std::size_t>(n)} : Decoded{-1, 0};
}

std::size_t firstBadUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        Decoded d = decodeUtf8At(text, i);
        if (d.length == 0) return i;
        i += d.length;
    }
    return std::string_view::npos;
}

// Replaces bad bytes one by one, not as a run: the cut-off pair E2 82 becomes two U+FFFD, six
// bytes in all. A U+FFFD already in the input is copied as it is and does not set replaced.
ValidText validUtf8(std::string_view bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    ValidText result{{}, false};
    result.text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length =
            static_cast<unsigned char>(bytes[i]) < 0x80 ? 1 : decodeUtf8At(bytes, i).length;
        if (length > 0) {
            result.text.append(bytes.substr(i, length));
            i += length;
        } else {
            result.text.append(kReplacement);
            result.replaced = true;
            ++i;
        }
    }
    return result;
}

std::string fromLatin1(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
            text += ch;
        } else {
            // A byte from 0x80 up becomes two: 0xE9 gives 0xC3, from its top two bits, then 0xA9,
            // from its low six.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::vector<std::int32_t> codePoints(std::string_view text) {
    std::vector<std::int32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        Decoded d = decodeUtf8At(text, i);
        // A bad byte counts as one point, which keeps edit distances defined for malformed text.
        points.push_back(d.length > 0 ? d.codepoint : 0xFFFD);
        i += d.length > 0 ? d.length : 1;
    }
    return points;
}

bool isUnicodeSpace(std::int32_t codepoint) {
    // The plain space is left out, so callers test for it themselves; -1 from a failed decode is
    // no space either.
    return codepoint > 0x7F && utf8proc_category(codepoint) == UTF8PROC_CATEGORY_ZS;
}

bool isDashLike(std::int32_t codepoint) {
    // The minus signs U+2212 and U+2796 are symbols in Unicode, not dash punctuation, so the
    // category alone would miss them.
    return utf8proc_category(codepoint) == UTF8PROC_CATEGORY_PD || codepoint == 0x2212 ||
           codepoint == 0x2796;
}

bool isInvisible(std::int32_t codepoint) {
    if (codepoint < 0x80) return false;
    const utf8proc_property_t* property = utf8proc_get_property(codepoint);
    // The ignorable flag adds characters outside the format category, such as variation selectors,
    // which are marks.
    return property->category == UTF8PROC_CATEGORY_CF || property->ignorable != 0;
}

bool isUnshowable(std::int32_t codepoint) {
    // The ASCII space counts as showable, while a no-break space falls under ZS below and does
    // not.
    if (codepoint < 0x80) return codepoint < 0x20 || codepoint == 0x7F;
    switch (utf8proc_category(codepoint)) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return true;
        default:
            return isInvisible(codepoint);
    }
}
