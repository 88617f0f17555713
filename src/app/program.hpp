// program: one whole run of busroute, from the command line to the exit status.
//
// Contract: runBusroute loads the two route files named by argv[1] (outbound) and argv[2]
// (return), then runs the menu on the input stream and standard output until the user leaves
// or the input ends, and returns the exit status: 0 after "Bye!", 1 after a failure message.
// A lone argument "--help" or "-h" prints the usage and "--version" the version instead, with
// status 0. The arguments after the two paths are ignored; each that looks like an option is
// named on standard error as ignored, before anything is opened. Options before the paths
// (command_line.hpp) ask one question instead of the menu:
// the answer is printed (one_shot.hpp) and the run ends, reading nothing from the input; every
// failure of such a run is told on standard error alone, and a wrong command line is answered
// with its reason and the usage, status 2, before any file is opened. The outbound file is opened,
// and refused if it is a directory, before the return file is opened. Standard output carries the
// dialogue only; what a failure means for people (the usage, the path of a file that cannot be read
// and the system's reason, output that cannot be written) goes to standard error. The menu stops,
// with status 1, as soon as standard output can no longer be written. Every stop returns here;
// nothing ends the process except running out of memory. Each run starts from empty route tables
// and releases everything it allocated before it returns, so runBusroute may be called any number
// of times in one process.
#pragma once

#include <cstdio>

// Runs the program with the menu reading its entries from input.
int runBusroute(int argc, char** argv, std::FILE* input);

// Runs the program on standard input.
int runBusroute(int argc, char** argv);

// Reads both route files into the (emptied) route tables as a one-shot run does, for a tool that
// serves them: every failure is told on standard error, the path's after "TOOL: ", and gives
// false. The paths must not be null. freeRouteTables releases the tables after either result.
bool loadRouteFilesFor(const char* tool, const char* outboundPath, const char* returnPath);
