// diagnostics: the checker's findings, gathered while the files are checked and printed in
// file order, one line each, the way compilers print theirs.
//
// Contract: a Diagnostic points at a byte of a file by 1-based line and column (bytes counted
// from 1), or at the whole file with line 0. Notes follow the finding they belong to and print
// right after it; a note may also stand on its own. printDiagnostics prints every finding as
// "FILE:LINE:COLUMN: error|warning|note: message" ("FILE: ..." for line 0), ordered by file
// (in the order of Diagnostics::files), line and column, findings at one place in the order
// they were added. With werror every warning prints, and counts, as an error.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

enum class Severity { Error, Warning, Note };

struct Location {
    int file;    // index into Diagnostics::files
    int line;    // 1-based; 0 for the whole file
    int column;  // 1-based byte column; 0 for the whole file
};

struct Diagnostic {
    Location at;
    Severity severity;
    std::string message;
    std::vector<Diagnostic> notes;  // print directly after this one, in this order
};

struct Diagnostics {
    std::vector<std::string> files;  // the file names as the user gave them
    std::vector<Diagnostic> found;
    bool werror = false;
};

// Adds a finding and returns it, so that notes can be attached to it. The reference holds
// until the next addDiagnostic.
Diagnostic& addDiagnostic(Diagnostics& d, Location at, Severity severity, std::string message);
void addNote(Diagnostic& parent, Location at, std::string message);

// The number of errors and of warnings, as printed (werror counts warnings as errors).
int errorCount(const Diagnostics& d);
int warningCount(const Diagnostics& d);

void printDiagnostics(const Diagnostics& d, std::FILE* out);
