// dot_output: stations, hops and bus colours written as a Graphviz digraph.
#include "check/dot_output.hpp"

#include <cmath>
#include <string>
#include <string_view>

namespace {

// The length of the UTF-8 sequence that starts text, or 0 when none does.
std::size_t utf8Length(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char c = byte(0);
    std::size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    // Overlong forms, surrogates and code points above U+10FFFF are no UTF-8.
    unsigned char second = byte(1);
    if (c == 0xE0 && second < 0xA0) return 0;
    if (c == 0xED && second > 0x9F) return 0;
    if (c == 0xF0 && second < 0x90) return 0;
    if (c == 0xF4 && second > 0x8F) return 0;
    return length;
}

// A DOT string, quotes included. A backslash is escaped, since DOT labels give it a meaning of
// its own ("\n", "\N" and so on).
std::string dotString(std::string_view text) {
    std::string s = "\"";
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += text[i++];
        } else if (c >= 0x20 && c < 0x7F) {
            s += text[i++];
        } else if (std::size_t n = c >= 0x80 ? utf8Length(text.substr(i)) : 0; n > 0) {
            s.append(text.substr(i, n));
            i += n;
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            s += "\\\\x";
            s += kHex[c >> 4];
            s += kHex[c & 0xF];
            ++i;
        }
    }
    s += '"';
    return s;
}

// Hues spread by the golden ratio stay apart for any number of buses; saturation and value
// keep every colour readable on white.
std::string busColour(int busIndex) {
    double hue = std::fmod(busIndex * 0.618033988749895, 1.0);
    char text[32];
    std::snprintf(text, sizeof text, "%.3f 0.850 0.750", hue);
    return dotString(text);
}

}  // namespace

bool writeDot(Graph g, Jrb* busTable, int stationCount, std::FILE* out) {
    // The text goes out in pieces of about 64 KiB, so a large network needs no second copy.
    std::string text = "digraph busroute {\n    node [shape=box, style=rounded];\n";
    bool written = true;
    auto flush = [&](std::size_t atLeast) {
        if (text.size() < atLeast) return;
        written = written && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        text.clear();
    };
    for (int id = 0; id < stationCount; ++id) {
        // Station ids run from 0 without a gap, so every id below the count names a station.
        text += "    " + std::to_string(id) +
                " [label=" + dotString(std::to_string(id) + ": " + getVertex(g, id)) + "];\n";
        flush(1 << 16);
    }
    for (Jrb* e = g.edges->next; e != g.edges; e = e->next) {
        auto* tree = static_cast<Jrb*>(jval_v(e->val));
        for (Jrb* hop = tree->next; hop != tree; hop = hop->next) {
            const char* label = jval_s(hop->val);
            Jrb* entry = jrb_find_str(busTable, label);
            text += "    " + std::to_string(jval_i(e->key)) + " -> " +
                    std::to_string(jval_i(hop->key)) +
                    " [label=" + dotString(entry != nullptr ? jval_s(entry->val) : label);
            // A one-bus label is the bus's code alone: 0x31 plus its index.
            if (label[0] != '\0' && label[1] == '\0') {
                std::string colour = busColour(static_cast<unsigned char>(label[0]) - 0x31);
                text += ", color=" + colour + ", fontcolor=" + colour;
            }
            text += "];\n";
            flush(1 << 16);
        }
    }
    text += "}\n";
    flush(0);
    return written;
}
