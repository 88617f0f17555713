// request: the target's path and percent-decoded query parameters.
#include "serve/request.hpp"

#include <algorithm>

#include "text/utf8.hpp"

namespace {

// The value 0 to 15 of a hex digit in either case, or -1, which decodePart takes as a broken
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one key or value; gives false at a broken escape, a NUL or bytes that are no UTF-8.
bool decodePart(std::string_view part, std::string& out, std::string& error) {
    out.clear();
    for (std::size_t i = 0; i < part.size(); ++i) {
        char c = part[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside part: in "%41" i + 2 is 2 and the size 3, so high is 4,
            // low is 1 and the byte is 65, "A". "%4" gives -1 twice and is refused.
            int high = i + 2 < part.size() ? hexValue(part[i + 1]) : -1;
            int low = i + 2 < part.size() ? hexValue(part[i + 2]) : -1;
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
            error = "a query parameter holds a \"%\" without two hex digits after it";
            return false;
        } else {
            out.push_back(c);
        }
    }
    // NUL and UTF-8 are checked on the decoded bytes, since escapes can produce either fault and a
    // character may be spread over several escapes.
    if (out.find('\0') != std::string::npos) {
        error = "a query parameter holds a NUL byte";
        return false;
    }
    if (firstBadUtf8(out) != std::string::npos) {
        error = "a query parameter is not valid UTF-8";
        return false;
    }
    return true;
}

}  // namespace

Target parseTarget(std::string_view target) {
    Target result;
    if (target.empty() || target[0] != '/') {
        result.error = "the request target must begin with \"/\"";
        return result;
    }
    // Without a "?" the position is npos, and substr then takes the whole target as the path.
    std::size_t question = target.find('?');
    result.path = std::string(target.substr(0, question));
    if (question == std::string_view::npos) {
        result.ok = true;
        return result;
    }
    std::string_view query = target.substr(question + 1);
    // Pairs are split before they are decoded, so "%26" and "%3D" stay data. Empty pairs, as in
    // "a=1&&b=2", are skipped.
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        // The first "=" separates: "a=b=c" gives the value "b=c", and "a" alone an empty value.
        std::size_t equals = pair.find('=');
        std::string key, value;
        if (!decodePart(pair.substr(0, equals), key, result.error)) return result;
        if (equals != std::string_view::npos &&
            !decodePart(pair.substr(equals + 1), value, result.error))
            return result;
        // Keys are compared decoded, so "%61=1&a=2" counts as giving "a" twice. An early return
        // leaves ok false, though path and earlier pairs are already filled.
        if (queryValue(result, key) != nullptr) {
            result.error = "a query parameter is given twice";
            return result;
        }
        result.query.emplace_back(std::move(key), std::move(value));
    }
    result.ok = true;
    return result;
}

const std::string* queryValue(const Target& target, std::string_view key) {
    auto found = std::find_if(target.query.begin(), target.query.end(),
                              [&](const auto& pair) { return pair.first == key; });
    return found == target.query.end() ? nullptr : &found->second;
}
