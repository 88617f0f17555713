// route_writer: the two route files of a set of buses, written whole or not at all.
//
// Contract: writeRouteFiles writes, for each bus in order, its name line and then, for each of
// its route pairs, its line of stations joined by " - ", the outbound lines to one file and the
// return lines to the other, each line ended by a line feed; a line of one station is written
// with a hyphen after it ("Depot -"), which keeps it a route line that busroute reads as that
// station alone. The names must already be clean (no hyphen, no control character, no blank at
// either end, not empty), so that busroute reads back exactly these buses and stations. The
// two route files and the extra ones (at most kMaxExtraFiles) are one set for the safe writer
// (safe_files/safe_writer.hpp): every one written whole, or none replaced; false with the
// message in error otherwise (also when two of the paths name one file). positionsText gives
// one line "NAME<TAB>LATITUDE<TAB>LONGITUDE" per station of the buses that has a place, in the
// order busroute numbers the stations, with six decimals. networkSize counts what busroute
// will build from the buses: route pairs, distinct station names, and distinct directed hops
// between consecutive stations of each pair's outbound line followed by its return line.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "gtfs/bus_lines.hpp"

// A file written beside the route files, and as safely.
constexpr std::size_t kMaxExtraFiles = 2;
struct ExtraFile {
    std::string path, text;
};

bool writeRouteFiles(const std::string& outboundPath, const std::string& returnPath,
                     const std::vector<BusLines>& buses, const std::vector<ExtraFile>& extra,
                     std::string& error);

std::string positionsText(const std::vector<BusLines>& buses,
                          const std::unordered_map<std::string, StationPlace>& places);

struct NetworkSize {
    std::size_t pairs;
    std::size_t stations;
    std::size_t hops;
};

NetworkSize networkSize(const std::vector<BusLines>& buses);
