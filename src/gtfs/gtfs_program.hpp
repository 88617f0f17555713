// gtfs_program: one whole run of busroute-gtfs, from the command line to the exit status.
//
// Contract: runGtfsImport reads the options and the three paths of argv (FEED OUTBOUND_FILE
// RETURN_FILE), imports the feed and writes the two route files, and returns the exit status:
// 0 when both files were written, 1 for any failure, each told on standard error with the
// reason; --help and --version print the usage or the version on standard output and return 0.
// Nothing is written on a failure, and nothing goes to standard output but the help. The summary of
// a run that wrote the files (names changed, routes merged and skipped, then the counts) goes to
// standard error. Everything allocated is released before it returns. importFeed is the import
// without the command line and without writing: it opens the feed at path, loads and checks its
// files, selects the routes and makes the buses (and the places of their stations), with no
// limit on their number. False with a message in error when the feed is refused.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "gtfs/bus_lines.hpp"
#include "gtfs/feed_tables.hpp"

int runGtfsImport(int argc, char** argv);

bool importFeed(const std::string& path, const ImportOptions& options, Feed& feed,
                std::vector<BusLines>& buses, ImportSummary& summary,
                std::unordered_map<std::string, StationPlace>& places, std::string& error);
