// dot_reader: a recursive-descent reader of the DOT grammar, with a tokenizer of its own.
#include "dot_reader.hpp"

#include <cctype>

namespace {

// Parses a DOT text in one pass and counts its node statements and edges. readDot builds a Reader
// and calls whole, which descends through the grammar methods; these look only at the current
// token and call next to have scan cut another from the text. A method entered at its first token
// leaves the token just after its construct. Failure travels up as false, with the reason stored
// by fail. next must run once before any grammar method, as whole does.
enum class Kind { End, Name, Text, Html, Punct, EdgeOp, Bad };

struct Token {
    Kind kind = Kind::End;
    std::string_view text;  // for a keyword check, the name as written; for Punct its one char
    std::size_t at = 0;
};

// Whether text is well-formed UTF-8: no stray continuation, no overlong form, no surrogate,
// nothing past U+10FFFF.
bool wellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte: C0 and C1 could only start overlong forms and F5
        // upward would pass U+10FFFF, so they get 0 like a stray continuation byte.
        std::size_t n = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        auto second = n > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
        // These four leads allow a narrower second byte. E0 80 80 would be overlong, ED A0 80 is
        // the surrogate U+D800, and F4 90 80 80 would be U+110000.
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
            (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
            return false;
        i += n;
    }
    return true;
}

struct Reader {
    std::string_view text;
    // Stays at or below text.size(): substr throws for a start past the end, but gives an empty
    // view at the end itself.
    std::size_t pos = 0;
    Token token;
    std::string error;
    DotGraph graph;

    bool fail(const std::string& why) {
        // Only the first reason is kept, with the offset where the current token starts, not where
        // scanning stopped.
        if (error.empty()) error = "at byte " + std::to_string(token.at) + ": " + why;
        return false;
    }

    void skipSpaceAndComments() {
        for (;;) {
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
                ++pos;
            // A "#" opens a comment only as the very first byte or right after a newline;
            // elsewhere it reaches scan and becomes a Bad token.
            if (text.substr(pos, 2) == "//" ||
                (pos < text.size() && text[pos] == '#' && (pos == 0 || text[pos - 1] == '\n'))) {
                while (pos < text.size() && text[pos] != '\n')
                    ++pos;
            } else if (text.substr(pos, 2) == "/*") {
                std::size_t end = text.find("*/", pos + 2);
                pos = end == std::string_view::npos ? text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    static bool nameByte(unsigned char c, bool first) {
        return c == '_' || c >= 0x80 || std::isalpha(c) != 0 || (!first && std::isdigit(c) != 0);
    }

    // A quoted string from pos (at its opening quote) to its closing quote.
    Token quotedString(std::size_t start) {
        std::size_t i = start + 1;
        // A backslash takes the next byte with it, so the middle quote in "a\"b" does not close
        // the string. A backslash as the last byte of the text moves one step, which keeps i
        // within the text.
        while (i < text.size() && text[i] != '"')
            i += text[i] == '\\' && i + 1 < text.size() ? 2 : 1;
        // For a Bad token the text field carries the reason, which id and stmtList hand to fail.
        // pos stays put, which is harmless because parsing ends there.
        if (i >= text.size()) return {Kind::Bad, "an unterminated string", start};
        pos = i + 1;
        std::string_view body = text.substr(start + 1, i - start - 1);
        if (!wellFormed(body)) return {Kind::Bad, "a string that is no UTF-8", start};
        return {Kind::Text, body, start};
    }

    Token htmlString(std::size_t start) {
        int depth = 0;
        std::size_t i = start;
        for (; i < text.size(); ++i) {
            if (text[i] == '<') ++depth;
            // The depth falls only when ">" is met: "<a<b>c>" counts 1, 2, 1, 0 and gives the body
            // a<b>c.
            if (text[i] == '>' && --depth == 0) break;
        }
        if (i >= text.size()) return {Kind::Bad, "an unterminated HTML-like string", start};
        pos = i + 1;
        std::string_view body = text.substr(start + 1, i - start - 1);
        if (!wellFormed(body)) return {Kind::Bad, "an HTML-like string that is no UTF-8", start};
        return {Kind::Html, body, start};
    }

    Token scan() {
        skipSpaceAndComments();
        std::size_t start = pos;
        if (pos >= text.size()) return {Kind::End, {}, start};
        auto c = static_cast<unsigned char>(text[pos]);
        if (c == '"') return quotedString(start);
        if (c == '<') return htmlString(start);
        // Must come before the numeral case, which also starts at "-" and would refuse "->" as a
        // numeral without digits.
        if (text.substr(pos, 2) == "->" || text.substr(pos, 2) == "--") {
            pos += 2;
            return {Kind::EdgeOp, text.substr(start, 2), start};
        }
        if (nameByte(c, true)) {
            while (pos < text.size() && nameByte(static_cast<unsigned char>(text[pos]), false))
                ++pos;
            return {Kind::Name, text.substr(start, pos - start), start};
        }
        if (c == '-' || c == '.' || std::isdigit(c) != 0) {
            std::size_t i = pos + (c == '-' ? 1 : 0);
            std::size_t digits = 0;
            bool dot = false;
            // One dot at most belongs to a numeral: "-.5" is one token, while "1.2.3" gives "1.2"
            // and then ".3".
            for (; i < text.size(); ++i) {
                if (std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
                    ++digits;
                } else if (text[i] == '.' && !dot) {
                    dot = true;
                } else {
                    break;
                }
            }
            if (digits == 0) return {Kind::Bad, "a numeral without digits", start};
            pos = i;
            // Numerals share the kind Name, since the grammar takes both as IDs; no keyword starts
            // with a digit, dot or hyphen.
            return {Kind::Name, text.substr(start, pos - start), start};
        }
        if (std::string_view("{}[]=;,:+").find(static_cast<char>(c)) != std::string_view::npos) {
            ++pos;
            return {Kind::Punct, text.substr(start, 1), start};
        }
        return {Kind::Bad, "a byte no token starts with", start};
    }

    void next() { token = scan(); }

    bool isPunct(char c) const { return token.kind == Kind::Punct && token.text[0] == c; }

    // Compares without regard to case, but lowers only the token, so word must be given in lower
    // case. A quoted "graph" has the kind Text and so remains a usable ID.
    static bool keyword(const Token& t, std::string_view word) {
        if (t.kind != Kind::Name || t.text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(t.text[i])) != word[i]) return false;
        }
        return true;
    }

    bool isKeyword() const {
        for (std::string_view word : {"node", "edge", "graph", "digraph", "subgraph", "strict"}) {
            if (keyword(token, word)) return true;
        }
        return false;
    }

    bool atId() const {
        return (token.kind == Kind::Name && !isKeyword()) || token.kind == Kind::Text ||
               token.kind == Kind::Html;
    }

    // An ID; quoted strings may be joined by "+".
    bool id() {
        if (token.kind == Kind::Bad) return fail(std::string(token.text));
        if (!atId()) return fail("an ID is expected");
        // Noted before next replaces the token, because only quoted strings may be joined by "+".
        bool text = token.kind == Kind::Text;
        next();
        while (text && isPunct('+')) {
            next();
            if (token.kind != Kind::Text) return fail("a string is expected after '+'");
            next();
        }
        return true;
    }

    bool attrList() {
        while (isPunct('[')) {
            next();
            // The end of the text cannot trap this loop: id refuses an End token.
            while (!isPunct(']')) {
                if (!id()) return false;
                if (!isPunct('=')) return fail("'=' is expected in an attribute");
                next();
                if (!id()) return false;
                // The separator is optional, so "[a=1 b=2]" passes as well as "[a=1, b=2]".
                if (isPunct(',') || isPunct(';')) next();
            }
            next();
        }
        return true;
    }

    bool nodeId() {
        if (!id()) return false;
        // At most two parts may follow the name, as in a:b:c; a third ":" is left for the caller,
        // where it fits nothing.
        for (int k = 0; k < 2 && isPunct(':'); ++k) {
            next();
            if (!id()) return false;
        }
        return true;
    }

    // A statement list between braces, as the graph and every subgraph hold one.
    bool braced() {
        if (!isPunct('{')) return fail("'{' is expected");
        next();
        if (!stmtList()) return false;
        if (!isPunct('}')) return fail("'}' is expected");
        next();
        return true;
    }

    bool subgraph() {
        if (keyword(token, "subgraph")) {
            next();
            if (atId() && !id()) return false;
        }
        return braced();
    }

    bool endpoint(bool& isNode) {
        // A bare "{" is a subgraph without its keyword, so "{a b} -> c" is an edge statement.
        isNode = !keyword(token, "subgraph") && !isPunct('{');
        return isNode ? nodeId() : subgraph();
    }

    bool stmt() {
        if (keyword(token, "graph") || keyword(token, "node") || keyword(token, "edge")) {
            next();
            if (!isPunct('[')) return fail("'[' is expected after an attribute statement");
            return attrList();
        }
        bool isNode = false;
        if (!endpoint(isNode)) return false;
        // ID=ID returns before the counting below, so it adds neither a node nor an edge.
        if (isNode && isPunct('=')) {
            next();
            return id();
        }
        std::size_t hops = 0;
        while (token.kind == Kind::EdgeOp) {
            // graph.directed must be settled before the body is read; whole sets it from the
            // opening keyword.
            if ((token.text == "->") != graph.directed)
                return fail("the edge operator does not fit the kind of graph");
            next();
            bool ignored = false;
            if (!endpoint(ignored)) return false;
            ++hops;
        }
        // A name inside an edge is no node statement: "a -> b -> c" adds two edges and no node,
        // "a" alone adds one node. Statements within a subgraph were already counted by their own
        // stmt calls.
        if (hops == 0 && isNode) ++graph.nodes;
        graph.edges += hops;
        return attrList();
    }

    bool stmtList() {
        // Stopping at the end of the text is no success by itself: braced then finds no "}" and
        // fails.
        while (!isPunct('}') && token.kind != Kind::End) {
            if (token.kind == Kind::Bad) return fail(std::string(token.text));
            if (!stmt()) return false;
            if (isPunct(';')) next();
        }
        return true;
    }

    bool whole() {
        next();
        if (keyword(token, "strict")) next();
        if (keyword(token, "digraph")) {
            graph.directed = true;
        } else if (!keyword(token, "graph")) {
            return fail("'graph' or 'digraph' is expected");
        }
        next();
        if (atId() && !id()) return false;
        if (!braced()) return false;
        if (token.kind != Kind::End) return fail("nothing may follow the graph");
        return true;
    }
};

}  // namespace

bool readDot(std::string_view text, DotGraph& graph, std::string& error) {
    Reader reader{text, 0, {}, {}, {}};
    bool ok = reader.whole();
    // Copied on failure too, so a refused text leaves the counts reached so far in graph; on
    // success error is emptied.
    graph = reader.graph;
    error = reader.error;
    return ok;
}
