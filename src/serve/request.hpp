// request: a request target read into its path and its query parameters.
//
// Contract: parseTarget takes the target of a request line as sent. It must be in origin form
// ("/" and more); the path is every byte up to the first "?", compared as sent (no route of the
// server holds a percent sign), and the query what follows it, "&"-separated KEY=VALUE pairs
// ("+" a space, "%XX" a byte). A key given twice, a "%" without two hex digits after it, a
// decoded key or value that is no valid UTF-8 or holds a NUL, all make the target wrong, and
// error says so in a line that quotes nothing of the request. Nothing is allocated beyond the
// result.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Target {
    bool ok = false;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;  // in the order given
    std::string error;                                       // when not ok
};

Target parseTarget(std::string_view target);

// The value of the query parameter key, or null when it is not given.
const std::string* queryValue(const Target& target, std::string_view key);
