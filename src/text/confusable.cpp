// confusable: skeletons through ICU's spoof checker.
#include "text/confusable.hpp"

#include <unicode/uspoof.h>

#include <limits>

#include "text/utf8.hpp"

Skeletons openSkeletons() {
    UErrorCode status = U_ZERO_ERROR;
    Skeletons s;
    s.checker = uspoof_open(&status);
    if (U_FAILURE(status)) {
        if (s.checker != nullptr) uspoof_close(s.checker);
        s.checker = nullptr;
    }
    return s;
}

void closeSkeletons(Skeletons& s) {
    if (s.checker != nullptr) uspoof_close(s.checker);
    s.checker = nullptr;
}

bool skeletonOf(const Skeletons& s, std::string_view text, std::string& skeleton) {
    if (s.checker == nullptr ||
        text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4) ||
        firstBadUtf8(text) != std::string_view::npos)
        return false;
    // A skeleton is mostly as long as its text; ICU tells the length it needs when it is not.
    skeleton.resize(text.size() + 16);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length =
            uspoof_getSkeletonUTF8(s.checker, 0, text.data(), static_cast<int32_t>(text.size()),
                                   skeleton.data(), static_cast<int32_t>(skeleton.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            skeleton.resize(static_cast<std::size_t>(length) + 1);
            continue;
        }
        if (U_FAILURE(status)) return false;
        skeleton.resize(static_cast<std::size_t>(length));
        return true;
    }
    return false;
}
