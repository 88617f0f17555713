// check_state: the places a check reports at.
#include "check/check_state.hpp"

#include <utility>

Location at(int file, int lineIndex, std::size_t offset) {
    return {file, lineIndex + 1, static_cast<int>(offset) + 1};
}

Location whole(int file) {
    return {file, 0, 0};
}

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
