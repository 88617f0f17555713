// diagnostics: gathering, ordering and printing the checker's findings.
#include "check/diagnostics.hpp"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <tuple>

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
