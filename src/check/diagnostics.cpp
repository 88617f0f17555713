// diagnostics: gathering, ordering and printing the checker's findings.
#include "check/diagnostics.hpp"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <tuple>

#include <utf8proc.h>

#include "app/text_output.hpp"

namespace {

const char* severityName(Severity severity, bool werror) {
    switch (severity) {
        case Severity::Error:
            return "error";
        case Severity::Warning:
            return werror ? "error" : "warning";
        case Severity::Note:
            return "note";
    }
    return "note";
}

// Messages quote names of any length, so they are written whole, without a formatted print's
// int limit; a failed write shows in the stream's error flag, which the caller checks.
void printOne(const Diagnostics& d, const Diagnostic& found, std::FILE* out) {
    // Appended piece by piece: GCC 12 at -O3 misfires -Wrestrict on a literal plus a temporary.
    std::string place;
    if (found.at.line > 0) {
        place += ':';
        place += std::to_string(found.at.line);
        place += ':';
        place += std::to_string(found.at.column);
    }
    writeTexts(out, {d.files[static_cast<std::size_t>(found.at.file)], place, ": ",
                     severityName(found.severity, d.werror), ": ", found.message, "\n"});
}

int countOf(const Diagnostics& d, Severity severity) {
    return static_cast<int>(std::count_if(d.found.begin(), d.found.end(), [&](const Diagnostic& f) {
        return f.severity == severity;
    }));
}

}  // namespace

Diagnostic& addDiagnostic(Diagnostics& d, Location at, Severity severity, std::string message) {
    d.found.push_back(Diagnostic{at, severity, std::move(message), {}});
    return d.found.back();
}

void addNote(Diagnostic& parent, Location at, std::string message) {
    parent.notes.push_back(Diagnostic{at, Severity::Note, std::move(message), {}});
}

int errorCount(const Diagnostics& d) {
    return countOf(d, Severity::Error) + (d.werror ? countOf(d, Severity::Warning) : 0);
}

int warningCount(const Diagnostics& d) {
    return d.werror ? 0 : countOf(d, Severity::Warning);
}

void printDiagnostics(const Diagnostics& d, std::FILE* out) {
    // A stable sort keeps the findings at one place in the order the checks made them.
    std::vector<std::size_t> order(d.found.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Location& x = d.found[a].at;
        const Location& y = d.found[b].at;
        return std::tie(x.file, x.line, x.column) < std::tie(y.file, y.line, y.column);
    });
    for (std::size_t i : order) {
        printOne(d, d.found[i], out);
        for (const Diagnostic& note : d.found[i].notes)
            printOne(d, note, out);
    }
}

namespace {

// The length of the well-formed UTF-8 sequence that starts text, or 0 when none does.
std::size_t utf8Sequence(std::string_view text) {
    utf8proc_int32_t codepoint = 0;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                          static_cast<utf8proc_ssize_t>(text.size()), &codepoint);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

std::string quoted(std::string_view text) {
    // A name of any length is quoted by its start: a 100 MB name must not make a 100 MB line.
    std::size_t shown = text.size();
    if (shown > kQuotedBytes) {
        shown = kQuotedBytes;
        // The cut falls before a character, not inside one.
        while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80)
            --shown;
    }
    std::string q = "\"";
    for (std::size_t i = 0; i < shown;) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Well-formed UTF-8 shows as the character; any other byte by its code.
            std::size_t n = utf8Sequence(text.substr(i, shown - i));
            if (n > 0) {
                q.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        ++i;
        switch (c) {
            case '\\':
                q += "\\\\";
                break;
            case '"':
                q += "\\\"";
                break;
            case '\t':
                q += "\\t";
                break;
            case '\r':
                q += "\\r";
                break;
            case '\f':
                q += "\\f";
                break;
            case '\v':
                q += "\\v";
                break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    static const char kHex[] = "0123456789ABCDEF";
                    q += "\\x";
                    q += kHex[c >> 4];
                    q += kHex[c & 0xF];
                } else {
                    q += static_cast<char>(c);
                }
        }
    }
    if (shown < text.size()) return q + "...\" (" + std::to_string(text.size()) + " bytes)";
    q += '"';
    return q;
}

std::string counted(long long count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}
