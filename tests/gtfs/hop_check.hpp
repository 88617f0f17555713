// hop_check: imports a feed, builds busroute's network from the route files written, and checks
// it against the feed's trips.
//
// Contract: checkImport runs the import in process with the options given, writes the route
// files into dir with the tool's own writer, reads them back with busroute's reader and builds
// the network with busroute's builder. It reports every hop of the network that a bus of its
// label rides although no trip of that bus serves the two stations one after the other (a
// station repeated on consecutive stops counts once), and every station that a written bus's
// trips serve but the network lacks. An import that is refused is a failure of its own.
#pragma once

#include <string>
#include <vector>

#include "gtfs/bus_lines.hpp"

struct ImportCheck {
    bool imported = false;
    std::string error;                         // why the import was refused
    std::size_t stations = 0, hops = 0;        // of the built network
    std::size_t buses = 0, pairs = 0;          // written
    std::size_t stationsServed = 0;            // by the written buses' trips
    std::vector<std::string> inventedHops;     // "A > B: bus N", the first 20
    std::size_t inventedCount = 0;             // bus labels on hops no trip of the bus runs
    std::vector<std::string> missingStations;  // the first 20
    std::size_t missingCount = 0;
};

ImportCheck checkImport(const std::string& feed, const ImportOptions& options,
                        const std::string& dir);
