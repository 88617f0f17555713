// output_file: a file written so that no reader ever meets it half-written and no failed run
// leaves a piece of it behind.
//
// Contract: openOutput opens the place given for writing. A regular file, or a path with
// nothing at it yet, is written to a fresh temporary file beside it (same folder, so the
// rename stays on one file system), with the mode the file has (a new one: 0666 less the
// umask); closeOutput renames it into place only when every byte is written and flushed to the
// disk, and otherwise removes it and leaves the place as it was. A link to a regular file
// replaces the file it leads to, so the link stays. Anything else that can be written (a FIFO, a
// terminal, a device) cannot be replaced and is written in place. Both give false with errno
// set when they fail; an OutputFile that failed to open holds nothing to close. isFifo tells the
// caller whether opening will wait for a reader. sameFile compares the identities (device and
// inode) of two paths, following links, so that two spellings of one file, and links to it,
// are found out; a path that names nothing is the same as no other.
#pragma once

#include <cstdio>
#include <string>

struct OutputFile {
    std::FILE* stream = nullptr;
    std::string path;      // where the file ends up
    std::string tempPath;  // the file written, when it is renamed into place; empty otherwise
};

bool isFifo(const char* path);
bool openOutput(const char* path, OutputFile& out);
bool closeOutput(OutputFile& out);
bool sameFile(const char* a, const char* b);
