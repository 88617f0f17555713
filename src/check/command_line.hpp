// command_line: busroute-check's command line, read into a check request, and its help text.
//
// Contract: parseCheckCommandLine reads the whole of argv[1] to argv[argc - 1] through the
// options layer (option_reader.hpp: "--dot FILE" or "--dot=FILE", "--" ends the options, a lone
// "-" is a file name, --bus may be given again and no other option) and says what the run is to
// do. "-h" or "--help" asks for kCheckHelp on standard output, "--version" for the name and
// version; either wins only when no option on the line is wrong. A wrong command line gives
// Wrong with error set to what is wrong, which the caller prints on standard error before
// kCheckUsage, and ends with status 2. The request's texts point into argv, which must outlive
// it. Nothing is opened or allocated beyond the request and the message.
#pragma once

#include <string>

#include "check/route_check.hpp"

enum class CheckAction { Check, Help, Version, Wrong };

struct CheckCommandLine {
    CheckAction action = CheckAction::Wrong;
    CheckRequest request{nullptr, nullptr, nullptr, false};
    std::string error;  // with Wrong: what is wrong, one line without its line feed
};

// The help text, printed for --help; it begins with the usage lines.
extern const char* const kCheckHelp;
// The usage lines, printed after a wrong command line's reason.
extern const char* const kCheckUsage;
// The line --version prints.
extern const char kCheckVersion[];

CheckCommandLine parseCheckCommandLine(int argc, const char* const* argv);
