// command_line: what busroute's arguments ask for, decided before any file is opened.
//
// Contract: parseCommandLine reads argv[1..argc) and gives a CommandLine; it opens nothing and
// prints nothing. A lone "--help" or "-h" asks for the help and a lone "--version" for the
// version. A first argument that is one of the options (other than those two beside another
// argument) or "--" starts the options of a one-shot run, read whole by the options layer
// (option_reader.hpp): "--route FROM TO" takes its two values whatever they look like,
// "--format" takes "text" or "json", "--journeys" (only beside "--route") asks for the journeys
// too, "-h", "--help" and "--version" ask for what they ask for once the line is found right,
// and "--" ends the options; the arguments left are OUTBOUND RETURN, or TEXT OUTBOUND RETURN
// after "--stations". "--" with no option before it leads to the menu on the paths after it. Any
// other first argument is a path of the menu's run, and the next one the return path whatever it
// looks like (so the menu's command line means what it always meant), except a first argument that
// looks like an option, is none, and names nothing that exists: that is an unknown option (the only
// look at the file system here). Of the arguments after the menu's two paths, which the run
// ignores, those that look like options are kept in ignored, for the program to say so. A command
// line that asks for nothing coherent gives Mode::Usage with a one-line reason, which the program
// prints with the usage and status
// 2. kBusrouteHelp is the one help text and begins with kBusrouteUsage, which begins with
// kBusrouteMenuUsage: the program prints them and the tests compare with them.
#pragma once

#include <string>
#include <vector>

extern const char* const kBusrouteHelp;
// The usage lines that follow a wrong command line's reason on standard error.
extern const char* const kBusrouteUsage;
// The usage's first line, the menu's, which the menu's run prints when a path is missing.
extern const char* const kBusrouteMenuUsage;

enum class Mode {
    Menu,      // the menu on OUTBOUND RETURN (fewer than two paths: the menu's own failure)
    Help,      // print kBusrouteHelp
    Version,   // print the version
    Route,     // answer one route query and exit
    Stations,  // list the stations, or those whose name holds the text
    Usage,     // a wrong command line: reason says what is wrong
};

struct CommandLine {
    Mode mode = Mode::Menu;
    bool json = false;               // --format json: the one-shot answer as one JSON document
    std::string from;                // --route: the source as typed (an id or a name)
    std::string to;                  // --route: the destination as typed
    bool journeys = false;           // --journeys: the route's answer lists the journeys too
    bool hasText = false;            // --stations TEXT was given
    std::string text;                // --stations: the text the names must hold
    const char* outbound = nullptr;  // argv's outbound path, or null when none was given
    const char* back = nullptr;      // argv's return path, or null when none was given
    std::string reason;              // Mode::Usage: what is wrong, one line without its line end
    // Mode::Menu: the arguments past the two paths that look like options, which the run ignores.
    std::vector<const char*> ignored;
};

CommandLine parseCommandLine(int argc, char** argv);
