// hop_check: imports a feed, builds busroute's network from the route files written, and checks
// it against the feed's trips.
//
// Contract: checkImport runs the import in process with the options given, writes the route
// files into dir with the tool's own writer, reads them back with busroute's reader and builds
// the network with busroute's builder. It checks the network against the feed's trips both
// ways: every hop of the network that a bus of its label rides although no trip of that bus
// serves the two stations one after the other (a station repeated on consecutive stops counts
// once), and every hop that a trip of a written bus runs but the network lacks, or lacks with
// that bus on its label; and every station that a written bus's trips serve but the network
// lacks. It measures, from the stops' own positions, how far apart the stops lie that one
// station joins: any two served stops, and two of different parent stations (joined by name
// only). An import that is refused is a failure of its own.
#pragma once

#include <string>
#include <vector>

#include "app/route_files.hpp"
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
    std::vector<std::string> missingHops;  // "A > B: bus N", the first 20
    std::size_t missingHopCount = 0;       // hops a trip of a bus runs, not built for that bus
    std::size_t namesSplit = 0;            // as the summary counts them
    double largestByName = -1;  // metres between two served stops of different parent stations
                                // in one station; -1: no station joins such stops
    double largestSpan = -1;    // metres between any two served stops of one station
};

ImportCheck checkImport(const std::string& feed, const ImportOptions& options,
                        const std::string& dir);

// Busroute's reader on the two route files at these paths, into fresh route tables; Unreadable
// where either cannot be opened.
ReadResult readRouteFilesAt(const std::string& outPath, const std::string& retPath);
