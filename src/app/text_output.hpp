// text_output: texts of any length written whole to a stream, with every failure seen.
//
// Contract: writeTexts writes its texts in order, each whole, with calls that take the length
// as a size_t, so a text longer than any int is written like a short one (a formatted print
// cannot do that: it fails past INT_MAX bytes and leaves the stream's error flag clear). It
// stops at the first write that fails, or once the stream's error flag is set, and gives false;
// the error flag then stays set, so that the check before the next read sees the failure too. An
// empty text writes nothing. A text made from a char pointer ends at its NUL, as a formatted "%s"
// would end it.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string_view>

bool writeTexts(std::FILE* out, std::initializer_list<std::string_view> texts);
