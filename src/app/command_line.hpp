// command_line: what busroute's arguments ask for, decided before any file is opened.
//
// Contract: parseCommandLine reads argv[1..argc) and gives a CommandLine; it opens nothing and
// prints nothing. A lone "--help" or "-h" asks for the help and a lone "--version" for the
// version. A first argument that is "--route", "--stations", "--format", "--journeys" or "--"
// starts the options of a one-shot run; any other first argument is a path, and every argument
// then is a path of the menu's run (so the menu's command line means what it always meant). In
// the one-shot options "--route FROM TO" takes its two values whatever they look like, "--format"
// takes "text" or "json", "--journeys" (only beside "--route") asks for the journeys too, "-h",
// "--help" and "--version" ask for what they ask for alone, and "--" ends the options; the
// arguments left are OUTBOUND RETURN, or TEXT OUTBOUND RETURN after "--stations". "--" with no
// option before it leads to the menu on the paths after it. A command line that asks for nothing
// coherent gives Mode::Usage with a one-line reason, which the program prints with the usage and
// status 2. kBusrouteHelp is the one help text: the program prints it and the tests compare with
// it.
#pragma once

#include <string>

extern const char kBusrouteHelp[];
// The usage lines that follow a wrong command line's reason on standard error.
extern const char kBusrouteUsage[];

enum class Mode {
    Menu,      // the menu on OUTBOUND RETURN (fewer than two paths: the menu's own failure)
    Help,      // print kBusrouteHelp
    Version,   // print the version
    Route,     // answer one route query and exit
    Stations,  // list the stations, or those whose name holds the text
    Usage,     // a wrong command line: reason says what is wrong
};

struct CommandLine {
    Mode mode;
    bool json;             // --format json: the one-shot answer as one JSON document
    std::string from;      // --route: the source as typed (an id or a name)
    std::string to;        // --route: the destination as typed
    bool journeys;         // --journeys: the route's answer also lists the journeys
    bool hasText;          // --stations TEXT was given
    std::string text;      // --stations: the text the names must hold
    const char* outbound;  // argv's outbound path, or null when none was given
    const char* back;      // argv's return path, or null when none was given
    std::string reason;    // Mode::Usage: what is wrong, one line without its line end
};

CommandLine parseCommandLine(int argc, char** argv);
