// confusable: skeletons through ICU's spoof checker, word by word.
#include "text/confusable.hpp"

#include <unicode/uspoof.h>

#include <algorithm>
#include <limits>

#include "text/utf8.hpp"

namespace {

// Builds the skeleton of a text word by word, so that ICU is asked as seldom as possible.
// openSkeletons first fills a table with the skeletons of the ASCII characters; skeletonOf then
// cuts a text at its plain spaces, joins words of plain ASCII from that table, and asks ICU about
// another word once, keeping the answer in the Skeletons. Since a look-up may add to that store,
// two threads must not use one Skeletons at the same time. A null checker marks one that failed to
// open or was closed.
bool askIcu(const Skeletons& s, std::string_view text, std::string& skeleton) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4))
        return false;
    // A skeleton is mostly as long as its text; ICU tells the length it needs when it is not.
    skeleton.resize(text.size() + 16);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Reset for each attempt: ICU functions do nothing when handed a status that already holds
        // a failure.
        UErrorCode status = U_ZERO_ERROR;
        int32_t length =
            uspoof_getSkeletonUTF8(s.checker, 0, text.data(), static_cast<int32_t>(text.size()),
                                   skeleton.data(), static_cast<int32_t>(skeleton.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // After an overflow, length is the size needed; the extra byte leaves room for the
            // terminating zero, and the second attempt then fits.
            skeleton.resize(static_cast<std::size_t>(length) + 1);
            continue;
        }
        if (U_FAILURE(status)) return false;
        skeleton.resize(static_cast<std::size_t>(length));
        return true;
    }
    return false;
}

bool isAsciiWord(std::string_view word) {
    return std::all_of(word.begin(), word.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

bool isPlainWord(const Skeletons& s, std::string_view word) {
    return std::all_of(word.begin(), word.end(), [&](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c < 0x80 && s.plain[c];
    });
}

}  // namespace

Skeletons openSkeletons() {
    UErrorCode status = U_ZERO_ERROR;
    Skeletons s;
    s.checker = uspoof_open(&status);
    if (U_FAILURE(status)) {
        if (s.checker != nullptr) uspoof_close(s.checker);
        s.checker = nullptr;
        return s;
    }
    // Starts at 1, so plain[0] stays false and a word holding a NUL byte goes to ICU whole.
    for (int ch = 1; ch < 128; ++ch) {
        char text = static_cast<char>(ch);
        // askIcu runs first because it fills the entry that isAsciiWord then reads.
        s.plain[ch] =
            askIcu(s, std::string_view(&text, 1), s.ascii[ch]) && isAsciiWord(s.ascii[ch]);
    }
    return s;
}

void closeSkeletons(Skeletons& s) {
    if (s.checker != nullptr) uspoof_close(s.checker);
    s.checker = nullptr;
    s.words.clear();
}

bool skeletonOf(Skeletons& s, std::string_view text, std::string& skeleton) {
    if (s.checker == nullptr || firstBadUtf8(text) != std::string_view::npos) return false;
    // A plain space is its own skeleton and starts no mark, so the words' skeletons join.
    skeleton.clear();
    std::string part;
    // The <= lets an empty last word through: "a " gives "a", a space, then an empty word at start
    // 2, which ends the loop with the space kept.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find(' ', start), text.size());
        std::string_view word = text.substr(start, end - start);
        if (isPlainWord(s, word)) {
            for (char ch : word) {
                const std::string& mapped = s.ascii[static_cast<unsigned char>(ch)];
                if (mapped.size() == 1) {
                    skeleton.push_back(mapped[0]);
                } else {
                    skeleton += mapped;
                }
            }
        } else {
            auto found = s.words.find(word);
            if (found == s.words.end()) {
                // On this failure skeleton holds only the words joined so far, so callers must not
                // use it.
                if (!askIcu(s, word, part)) return false;
                found = s.words.emplace(word, part).first;
            }
            skeleton += found->second;
        }
        if (end == text.size()) break;
        skeleton += ' ';
        start = end + 1;
    }
    return true;
}
