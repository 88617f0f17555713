// utf8: reading UTF-8 one character at a time, and making any bytes valid UTF-8.
//
// Contract: pure functions of their arguments. A well-formed sequence is one that utf8proc
// decodes (no surrogate, no overlong form, nothing past U+10FFFF); every other byte stands for
// itself, one at a time, so that the next byte starts afresh. validUtf8 puts U+FFFD for each
// such byte, fromLatin1 reads all of a text's bytes from 0x80 up as the Latin-1 characters of
// those codes. The character classes are Unicode's general categories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The code point of the well-formed sequence at text[at] and its length; a length of 0 when
// none starts there (or at is past the end).
struct Decoded {
    std::int32_t codepoint;
    std::size_t length;
};
Decoded decodeUtf8At(std::string_view text, std::size_t at);

// The offset of the first byte that is no part of a well-formed sequence, or npos.
std::size_t firstBadUtf8(std::string_view text);

// Text made valid UTF-8, and whether a byte had to be replaced for that.
struct ValidText {
    std::string text;
    bool replaced;
};
ValidText validUtf8(std::string_view bytes);

// The text's bytes as Latin-1, in UTF-8: ASCII as it is, each other byte as two.
std::string fromLatin1(std::string_view bytes);

// The code points of a text, each byte that is no part of a well-formed sequence as U+FFFD.
std::vector<std::int32_t> codePoints(std::string_view text);

// A space separator (category Zs) beyond ASCII: a no-break space, an em space, ...
bool isUnicodeSpace(std::int32_t codepoint);
// A dash (category Pd), or a minus sign, that a person takes for a hyphen.
bool isDashLike(std::int32_t codepoint);
// A character that shows nothing where it stands inside a name: a format character (category
// Cf: zero-width space, soft hyphen, byte-order mark, bidi marks) or a default-ignorable one.
bool isInvisible(std::int32_t codepoint);
// A character that a message cannot show as itself: the invisible ones above, the controls
// (Cc), the line and paragraph separators (Zl, Zp), and every space but U+0020.
bool isUnshowable(std::int32_t codepoint);
