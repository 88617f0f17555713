// console_input: reading the user's entries at the program's prompts.
//
// Contract: readNumber reads one optionally signed decimal integer the way the dialogue expects
// it: white space (line ends included) is skipped, then an optional "+" or "-", then a run of
// digits. It consumes exactly the white space, the sign and the digits, and leaves the byte after
// them unread in the stream, so a caller can take "one more character" or discard the rest of
// the line. Every input gives a defined result; nothing here has undefined behaviour on any
// byte sequence. White space is that of the POSIX locale (bytes 0x09 to 0x0D and 0x20).
// Standard output is flushed before any byte is read, so a prompt printed just before is
// visible when the program waits; when standard output can no longer be written (the flush
// fails, or an earlier write left its error flag set), nothing is read. A read error counts as
// the end of the input.
#pragma once

#include <cstdio>

enum class NumberStatus {
    Number,      // value holds the number
    NotNumber,   // no digit where the number should start; the offending byte is left unread
    OutOfRange,  // a number that does not fit an int; all of its digits are consumed
    EndOfInput,  // the input ended before any byte other than white space
    OutputLost,  // standard output cannot be written; nothing was read
};

struct NumberRead {
    NumberStatus status;
    int value;  // the number for NumberStatus::Number, otherwise 0
};

// Reads one number from in, as described above. Only a sign followed by the end of the input
// gives NotNumber, so that the next read reports EndOfInput.
NumberRead readNumber(std::FILE* in);

// Reads and drops every byte up to and including the next line feed, or up to the end of the
// input.
void discardLine(std::FILE* in);
