// name_keys: names alike, found through one table of their keys.
#include "check/name_keys.hpp"

#include <functional>
#include <string>
#include <string_view>

#include "text/message_text.hpp"
#include "text/name_key.hpp"
#include "text/utf8.hpp"

// Each name gets a key that its twins share; the keys live end to end in one text, and an
// open-addressed table of station ids finds a key's first holder, so a million names cost a few
// large blocks, not a million small.

namespace {

std::string alikeReason(std::string_view a, std::string_view b) {
    bool badA = firstBadUtf8(a) != std::string_view::npos;
    bool badB = firstBadUtf8(b) != std::string_view::npos;
    if (badA != badB) return "only in encoding (Latin-1 against UTF-8), case or spacing";
    NameFolding withoutForms = kStoredName;
    withoutForms.forms = false;
    if (nameKey(a, withoutForms) == nameKey(b, withoutForms)) return "only in case or spacing";
    return "only in Unicode form, case or spacing";
}

}  // namespace

void checkAlikeNames(Check& c, const std::vector<const char*>& names,
                     const std::vector<Location>& firstSeen) {
    std::size_t n = names.size();
    std::string keys;
    std::vector<std::size_t> keyEnd(n + 1,
                                    0);  // station id's key is keys[keyEnd[id], keyEnd[id+1])
    for (std::size_t id = 0; id < n; ++id) {
        appendNameKey(keys, names[id], kStoredName);
        keyEnd[id + 1] = keys.size();
    }
    auto keyAt = [&](std::size_t id) {
        return std::string_view(keys).substr(keyEnd[id], keyEnd[id + 1] - keyEnd[id]);
    };
    std::size_t slots = 16;
    while (slots < 2 * n)
        slots *= 2;
    std::vector<int> table(slots, -1);  // a station id, the first of its key; -1 for none
    for (std::size_t id = 0; id < n; ++id) {
        std::string_view key = keyAt(id);
        std::size_t slot = std::hash<std::string_view>{}(key) & (slots - 1);
        while (table[slot] >= 0 && keyAt(static_cast<std::size_t>(table[slot])) != key)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] < 0) {
            table[slot] = static_cast<int>(id);
            continue;
        }
        auto first = static_cast<std::size_t>(table[slot]);
        Diagnostic& d = warn(c, firstSeen[id],
                             quotedName(names[id]) + " differs from " + quotedName(names[first]) +
                                 " " + alikeReason(names[id], names[first]) +
                                 ", and busroute takes them as two stations");
        addNote(d, firstSeen[first], quotedName(names[first]) + " first stands here");
    }
}
