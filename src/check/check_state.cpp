// check_state: the places a check reports at.
#include "check/check_state.hpp"

#include <utility>

#include "text/message_text.hpp"

Location at(int file, int lineIndex, std::size_t offset) {
    return {file, lineIndex + 1, static_cast<int>(offset) + 1};
}

Location whole(int file) {
    return {file, 0, 0};
}

// The reference points into the findings vector, so add any notes before the next finding, which
// may move the elements.
Diagnostic& warn(Check& c, Location where, std::string message) {
    return addDiagnostic(c.diagnostics, where, Severity::Warning, std::move(message));
}

Diagnostic& fail(Check& c, Location where, std::string message) {
    return addDiagnostic(c.diagnostics, where, Severity::Error, std::move(message));
}

std::string_view line(const Check& c, int file, int lineIndex) {
    return c.text[file].lines[static_cast<std::size_t>(lineIndex)];
}

Location busAt(const Check& c, int bus) {
    int lineIndex = c.stored.busNames[static_cast<std::size_t>(bus)];
    return lineIndex < 0 ? whole(kOutboundFile) : at(kOutboundFile, lineIndex, 0);
}

std::string_view busName(const Check& c, int bus) {
    int lineIndex = c.stored.busNames[static_cast<std::size_t>(bus)];
    return lineIndex < 0 ? std::string_view() : asText(line(c, kOutboundFile, lineIndex));
}

std::string position(const Check& c, int file, int lineIndex) {
    return c.diagnostics.files[static_cast<std::size_t>(file)] + ":" +
           std::to_string(lineIndex + 1);
}

Diagnostic* warnRepeated(Check& c, int kind, int file, int lineIndex, Location where,
                         std::string message, const char* scope) {
    Repeats& r = c.repeats[{kind, file, lineIndex}];
    // The count goes up before the test, so findings held back are counted too.
    if (++r.count > kRepeatsGiven) return nullptr;
    Diagnostic& d = warn(c, where, std::move(message));
    // An index stays good while the vector grows; a pointer would not.
    r.last = c.diagnostics.found.size() - 1;
    r.scope = scope;
    return &d;
}

void countRepeats(Check& c) {
    for (auto& [cause, r] : c.repeats) {
        if (r.count <= kRepeatsGiven) continue;
        Diagnostic& last = c.diagnostics.found[r.last];
        // With five repeats, three were given and the note says 2 more.
        addNote(last, last.at, "and " + grouped(r.count - kRepeatsGiven) + " more " + r.scope);
    }
    // Emptied so that a second call adds no second note.
    c.repeats.clear();
}
