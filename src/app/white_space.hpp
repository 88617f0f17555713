// white_space: the bytes that the readers of user text take for white space.
//
// Contract: isWhiteSpace is the class of the POSIX locale, whatever locale the process runs in:
// the space and the bytes 0x09 to 0x0D (tab, line feed, vertical tab, form feed, carriage
// return). EOF and every byte from 0x80 up are not white space. A reader that skips fewer bytes
// on purpose names its own set beside its use.
#pragma once

inline bool isWhiteSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
