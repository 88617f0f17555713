// help_check: whether a guide or a manual page names every option that a tool's help text
// lists, so that the docs cannot miss an option the tool takes.
//
// Contract: unnamedOptions gives, in order, every long option ("--" and lower-case letters and
// hyphens) of help that the file at path does not hold; a manual page's "\-" counts as "-". A
// file that cannot be read gives one entry, "cannot read PATH".
#pragma once

#include <string>
#include <vector>

std::vector<std::string> unnamedOptions(const std::string& help, const std::string& path);
