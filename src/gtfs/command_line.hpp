// command_line: busroute-gtfs's command line, read into the import's options and paths, and its
// help text.
//
// Contract: parseGtfsCommandLine reads the whole of argv[1] to argv[argc - 1] through the
// options layer (option_reader.hpp: "--routes 1,2" or "--routes=1,2", "--" ends the options, a
// lone "-" is a path, --routes may be given again and its lists add up, no other option may)
// into args (which starts out as a default GtfsArguments) and gives false with the reason in
// error when the command line is wrong; the caller then prints the reason and kGtfsUsage on
// standard error and ends with status 2. "-h" or "--help" sets help and "--version" sets
// version, wherever they stand, and then neither the paths nor the pairing of --near and
// --radius are checked; an option that is wrong fails all the same. Without help or version,
// exactly three paths are needed: FEED OUTBOUND_FILE RETURN_FILE.
#pragma once

#include <string>
#include <vector>

#include "gtfs/bus_lines.hpp"

struct GtfsArguments {
    ImportOptions options;
    std::vector<std::string> paths;
    bool positionsGiven = false;
    std::string positions;  // --positions FILE
    bool help = false;
    bool version = false;
};

// The help text, printed for --help; it begins with the usage line.
extern const char* const kGtfsHelp;
// The usage line, printed after a wrong command line's reason.
extern const char* const kGtfsUsage;
// The line --version prints.
extern const char kGtfsVersion[];

bool parseGtfsCommandLine(int argc, const char* const* argv, GtfsArguments& args,
                          std::string& error);
