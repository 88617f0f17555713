// text_output: the one writer of the program's texts of unbounded length.
#include "app/text_output.hpp"

bool writeTexts(std::FILE* out, std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) {
        if (text.empty()) continue;
        // On an unbuffered stream glibc's fwrite can count a failed write as done; the error
        // flag is set all the same.
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::ferror(out)) {
            return false;
        }
    }
    return true;
}
