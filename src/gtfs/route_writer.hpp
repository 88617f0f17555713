// route_writer: the two route files of a set of buses, written whole or not at all.
//
// Contract: writeRouteFiles writes, for each bus in order, its name line and then its line of
// stations joined by " - ", the outbound lines to one file and the return lines to the other,
// each line ended by a line feed. The names must already be clean (no hyphen, no control
// character, no blank at either end, not empty), so that busroute reads back exactly these
// buses and stations. Both files are written in full to temporary files beside their targets
// and only then renamed into place; on a failure before the renames no target is touched, and
// no temporary file is left in any case. networkSize counts what busroute will build from the
// buses: distinct station names, and distinct directed hops between consecutive stations of
// each bus's outbound line followed by its return line.
#pragma once

#include <string>
#include <vector>

#include "gtfs/bus_lines.hpp"

bool writeRouteFiles(const std::string& outboundPath, const std::string& returnPath,
                     const std::vector<BusLines>& buses, std::string& error);

struct NetworkSize {
    std::size_t stations;
    std::size_t hops;
};

NetworkSize networkSize(const std::vector<BusLines>& buses);
