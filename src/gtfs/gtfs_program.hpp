// gtfs_program: one whole run of busroute-gtfs, from the command line to the exit status.
//
// Contract: runGtfsImport reads the options and the three paths of argv (FEED OUTBOUND_FILE
// RETURN_FILE), imports the feed and writes the two route files, and returns the exit status:
// 0 when both files were written, 1 for any failure, each told on standard error with the
// reason; --help prints the usage on standard output and returns 0. Nothing is written on a
// failure, and nothing goes to standard output but the help. The summary of a run that wrote
// the files (names changed, routes merged and skipped, then the counts) goes to standard error.
// Everything allocated is released before it returns.
#pragma once

int runGtfsImport(int argc, char** argv);
