// name_keys: names alike, found through one table of their keys.
#include "check/name_keys.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/confusable.hpp"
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

bool isAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// A name as it shows: without its invisible characters, which a finding of their own tells of.
// Most names hold none, and are given back as they are, in view.
std::string_view shownName(std::string_view name, std::string& scratch) {
    std::size_t i = 0;
    bool any = false;
    while (i < name.size() && !any) {
        if (static_cast<unsigned char>(name[i]) < 0x80) {
            ++i;
            continue;
        }
        Decoded d = decodeUtf8At(name, i);
        any = d.length > 0 && isInvisible(d.codepoint);
        i += std::max<std::size_t>(1, d.length);
    }
    if (!any) return name;
    scratch.clear();
    for (i = 0; i < name.size();) {
        Decoded d = decodeUtf8At(name, i);
        std::size_t length = std::max<std::size_t>(1, d.length);
        if (d.length == 0 || !isInvisible(d.codepoint)) scratch.append(name.substr(i, length));
        i += length;
    }
    return scratch;
}

// Where two confusable names part: the first character of a that differs from b's at its place.
std::string confusedPart(std::string_view a, std::string_view b) {
    std::vector<std::int32_t> x = codePoints(a);
    std::vector<std::int32_t> y = codePoints(b);
    if (x.size() != y.size()) return {};
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] == y[i]) continue;
        char text[64];
        std::snprintf(text, sizeof text, " (U+%04X where it has U+%04X)",
                      static_cast<unsigned>(x[i]), static_cast<unsigned>(y[i]));
        return text;
    }
    return {};
}

// Names that look alike to the eye (a Cyrillic "а" for a Latin "a"): their confusable
// skeletons are equal. Only where one of the two goes beyond ASCII: "rn" and "m", or "0" and
// "O", typed in ASCII, are names of their own, not misreadings. A name that mixes scripts but
// looks like no other is no finding.
void checkConfusableNames(Check& c, const std::vector<const char*>& names,
                          const std::vector<Location>& firstSeen, const std::vector<bool>& twin) {
    std::size_t n = names.size();
    if (std::all_of(names.begin(), names.end(), [](const char* name) { return isAscii(name); }))
        return;
    Skeletons skeletons = openSkeletons();
    // As the twins' keys: the skeletons end to end in one text, an open-addressed table of ids.
    std::string all;
    std::size_t bytes = 0;
    for (const char* name : names)
        bytes += std::strlen(name);
    all.reserve(bytes + n);
    std::vector<std::size_t> start(n + 1, 0);
    std::size_t slots = 16;
    while (slots < 2 * n)
        slots *= 2;
    std::vector<int> table(slots, -1);
    std::string skeleton;
    std::string scratch;
    std::string earlierScratch;
    for (std::size_t id = 0; id < n; ++id) {
        start[id] = all.size();
        start[id + 1] = all.size();
        if (twin[id]) continue;
        std::string_view shown = shownName(names[id], scratch);
        if (!skeletonOf(skeletons, shown, skeleton) || skeleton.empty()) continue;
        all += skeleton;
        start[id + 1] = all.size();
        auto skeletonAt = [&](std::size_t k) {
            return std::string_view(all).substr(start[k], start[k + 1] - start[k]);
        };
        std::size_t slot = std::hash<std::string_view>{}(skeleton) & (slots - 1);
        while (table[slot] >= 0 && skeletonAt(static_cast<std::size_t>(table[slot])) != skeleton)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] < 0) {
            table[slot] = static_cast<int>(id);
            continue;
        }
        auto first = static_cast<std::size_t>(table[slot]);
        const char* earlier = names[first];
        std::string_view shownEarlier = shownName(earlier, earlierScratch);
        if (isAscii(shown) && isAscii(shownEarlier)) continue;
        // Alike but for invisible characters, case or spacing: told already.
        if (shown == shownEarlier ||
            nameKey(shown, kStoredName) == nameKey(shownEarlier, kStoredName))
            continue;
        Diagnostic& d = warn(c, firstSeen[id],
                             quotedName(names[id]) + " looks like " + quotedName(earlier) +
                                 confusedPart(shown, shownEarlier) +
                                 ", and busroute takes them as two stations");
        addNote(d, firstSeen[first], quotedName(earlier) + " first stands here");
    }
    closeSkeletons(skeletons);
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
    std::vector<bool> twin(n, false);   // an earlier station has its key
    for (std::size_t id = 0; id < n; ++id) {
        std::string_view key = keyAt(id);
        std::size_t slot = std::hash<std::string_view>{}(key) & (slots - 1);
        while (table[slot] >= 0 && keyAt(static_cast<std::size_t>(table[slot])) != key)
            slot = (slot + 1) & (slots - 1);
        if (table[slot] < 0) {
            table[slot] = static_cast<int>(id);
            continue;
        }
        twin[id] = true;
        auto first = static_cast<std::size_t>(table[slot]);
        Diagnostic& d = warn(c, firstSeen[id],
                             quotedName(names[id]) + " differs from " + quotedName(names[first]) +
                                 " " + alikeReason(names[id], names[first]) +
                                 ", and busroute takes them as two stations");
        addNote(d, firstSeen[first], quotedName(names[first]) + " first stands here");
    }
    checkConfusableNames(c, names, firstSeen, twin);
}
