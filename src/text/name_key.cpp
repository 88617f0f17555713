// name_key: case, forms, spacing, dashes, ignorables and marks folded by utf8proc; words,
// pieces and bounded edit distances on the keys.
#include "text/name_key.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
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

// Appends text to key with every run of blanks as one blank, none at either end, with the
// letters A to Z lowered when lowerAscii says so, and with every dash a hyphen when dashes does.
void appendSpaced(std::string& key, std::string_view text, bool controlBlanks, bool lowerAscii,
                  bool dashes) {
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
        if (dashes && length > 1 && isDashLike(decodeUtf8At(text, i).codepoint))
            key += '-';
        else if (length == 1)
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
        appendSpaced(key, name, how.controlBlanks, true, false);
        return;
    }
    std::string text;
    if (firstBadUtf8(name) == std::string_view::npos)
        text = name;
    else
        text = how.badBytes == BadBytes::Latin1 ? fromLatin1(name) : validUtf8(name).text;
    int options = UTF8PROC_CASEFOLD | (how.forms ? UTF8PROC_COMPAT | UTF8PROC_COMPOSE : 0);
    if (how.ignorables) options |= UTF8PROC_IGNORE;
    if (how.marks) options |= UTF8PROC_STRIPMARK | UTF8PROC_COMPOSE;
    appendSpaced(key, mapped(text, options), how.controlBlanks, false, how.dashes);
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

std::string bareName(std::string_view typed) {
    return nameKey(typed, kBareName);
}

namespace {

// A letter, a mark or a digit: what words are made of.
bool isWordPoint(std::int32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    switch (utf8proc_category(c)) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_NL:
        case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            return false;
    }
}

// A character of a script written without spaces between words, where a name's words cannot be
// told apart: each character starts a word of its own.
bool standsAlone(std::int32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) ||  // hiragana, katakana
           (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
           (c >= 0xFF66 && c <= 0xFF9F) ||  // half-width katakana
           (c >= 0x20000 && c <= 0x3FFFF);  // CJK extensions B and beyond
}

std::int32_t pointAt(std::string_view text, std::size_t at) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return byte;
    Decoded d = decodeUtf8At(text, at);
    return d.length > 0 ? d.codepoint : 0xFFFD;
}

// The code point that ends just before at (at > 0).
std::int32_t pointBefore(std::string_view text, std::size_t at) {
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    Decoded d = decodeUtf8At(text, start);
    if (d.length == at - start) return d.codepoint;
    return static_cast<unsigned char>(text[at - 1]) < 0x80 ? text[at - 1] : 0xFFFD;
}

bool isWordStart(std::string_view key, std::size_t at) {
    return at == 0 || !isWordPoint(pointBefore(key, at)) || standsAlone(pointAt(key, at));
}

bool isWordEnd(std::string_view key, std::size_t at) {
    if (at == key.size()) return true;
    std::int32_t next = pointAt(key, at);
    return !isWordPoint(next) || standsAlone(next) || standsAlone(pointBefore(key, at));
}

// The first place at or after from where piece starts a word of key, or npos.
std::size_t findAtWordStart(std::string_view key, std::string_view piece, std::size_t from) {
    for (std::size_t at = key.find(piece, from); at != std::string_view::npos;
         at = key.find(piece, at + 1))
        if (isWordStart(key, at)) return at;
    return std::string_view::npos;
}

std::vector<std::string_view> wordsBetweenSpaces(std::string_view key) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start < key.size();) {
        std::size_t end = std::min(key.find(' ', start), key.size());
        if (end > start) words.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

int lettersOf(std::string_view word) {
    if (isAscii(word))
        return static_cast<int>(std::count_if(word.begin(), word.end(), [](char c) {
            return isWordPoint(static_cast<unsigned char>(c));
        }));
    int letters = 0;
    for (std::int32_t c : codePoints(word))
        letters += isWordPoint(c) ? 1 : 0;
    return letters;
}

// Optimal string alignment within bound (see the header), over the code points of a and b, or
// over their bytes where both are ASCII.
template <typename Text>
int boundedDistance(const Text& a, const Text& b, int bound) {
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    const int over = bound + 1;
    if (bound < 0) return over;
    if (std::abs(n - m) > bound) return over;
    // Three rows of the table, of which only the band |i - j| <= bound is ever read: a cell
    // beyond it stands at over, which is all that it could add. Names are short: their rows
    // stand on the stack.
    const auto width = static_cast<std::size_t>(m) + 2;
    constexpr std::size_t kOnStack = 64;
    std::array<int, 3 * kOnStack> stack{};
    std::vector<int> heap;
    int* cells = stack.data();
    if (width > kOnStack) {
        heap.resize(3 * width);
        cells = heap.data();
    }
    int* before = cells;
    int* row = cells + width;
    int* next = cells + 2 * width;
    std::fill(cells, cells + 3 * width, over);
    for (int j = 0; j <= std::min(m, bound); ++j)
        row[j] = j;
    for (int i = 1; i <= n; ++i) {
        int low = std::max(1, i - bound), high = std::min(m, i + bound);
        next[low - 1] = low == 1 && i <= bound ? i : over;
        int least = next[low - 1];
        auto x = a[static_cast<std::size_t>(i - 1)];
        for (int j = low; j <= high; ++j) {
            auto y = b[static_cast<std::size_t>(j - 1)];
            int cell = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (x == y ? 0 : 1)});
            if (i > 1 && j > 1 && x == b[static_cast<std::size_t>(j - 2)] &&
                a[static_cast<std::size_t>(i - 2)] == y)
                cell = std::min(cell, before[j - 2] + 1);
            next[j] = std::min(cell, over);
            least = std::min(least, next[j]);
        }
        next[high + 1] = over;
        if (least > bound) return over;
        int* spent = before;
        before = row;
        row = next;
        next = spent;
    }
    return std::min(row[m], over);
}

int distanceWithin(std::string_view a, std::string_view b, int bound) {
    if (isAscii(a) && isAscii(b)) return boundedDistance(a, b, bound);
    return boundedDistance(codePoints(a), codePoints(b), bound);
}

}  // namespace

int editDistance(std::string_view a, std::string_view b) {
    return distanceWithin(a, b, static_cast<int>(std::max(a.size(), b.size())));
}

int editDistance(std::string_view a, std::string_view b, int bound) {
    // A code point takes 1 to 4 bytes: lengths in bytes this far apart rule it out.
    if (bound < 0) return bound + 1;
    std::size_t longer = std::max(a.size(), b.size()), shorter = std::min(a.size(), b.size());
    if (longer / 4 > shorter + static_cast<std::size_t>(bound)) return bound + 1;
    return distanceWithin(a, b, bound);
}

int editsAllowed(int letters) {
    return letters >= 8 ? 2 : letters >= 4 ? 1 : 0;
}

bool matchesWordStarts(std::string_view key, std::string_view typed) {
    std::size_t from = 0;
    for (std::size_t start = 0; start < typed.size();) {
        std::size_t end = std::min(typed.find(' ', start), typed.size());
        std::string_view piece = typed.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        std::size_t at = findAtWordStart(key, piece, from);
        if (at == std::string_view::npos) return false;
        from = at + piece.size();
    }
    return true;
}

bool holdsWord(std::string_view key, std::string_view word) {
    if (word.empty()) return false;
    for (std::size_t at = findAtWordStart(key, word, 0); at != std::string_view::npos;
         at = findAtWordStart(key, word, at + 1))
        if (isWordEnd(key, at + word.size())) return true;
    return false;
}

TypoMatch matchWithTypos(std::string_view key, std::string_view typed) {
    constexpr int kNone = 1 << 20;
    std::vector<std::string_view> words = wordsBetweenSpaces(key);
    std::vector<std::string_view> pieces = wordsBetweenSpaces(typed);
    const std::size_t n = pieces.size(), m = words.size();
    if (n == 0 || n > m) return TypoMatch{TypoFit::None, 0};
    // The edits of a typed word against a whole word of key, or kNone beyond what it allows.
    auto wholeEdits = [&](std::size_t p, std::size_t w) {
        int allowed = editsAllowed(lettersOf(words[w]));
        int edits = editDistance(pieces[p], words[w], allowed);
        return edits <= allowed ? edits : kNone;
    };
    if (n == m) {
        int edits = 0;
        for (std::size_t i = 0; i < n && edits < kNone; ++i)
            edits += wholeEdits(i, i);
        if (edits < kNone) return TypoMatch{TypoFit::Whole, edits};
    }
    // fewest[i][j]: the fewest edits that fit the first i typed words into the first j words.
    std::vector<int> fewest((n + 1) * (m + 1), kNone);
    auto at = [&](std::size_t i, std::size_t j) -> int& { return fewest[i * (m + 1) + j]; };
    for (std::size_t j = 0; j <= m; ++j)
        at(0, j) = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = i; j <= m; ++j) {
            int best = at(i, j - 1);
            if (at(i - 1, j - 1) < kNone) {
                int cost = words[j - 1].starts_with(pieces[i - 1]) ? 0 : wholeEdits(i - 1, j - 1);
                best = std::min(best, at(i - 1, j - 1) + cost);
            }
            at(i, j) = std::min(best, kNone);
        }
    }
    int edits = at(n, m);
    return edits < kNone ? TypoMatch{TypoFit::Pieces, edits} : TypoMatch{TypoFit::None, 0};
}

int keyLength(std::string_view key) {
    int length = 0;
    for (char c : key)
        length += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return length;
}
