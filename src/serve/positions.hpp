// positions: where the stations lie, read from a positions file as busroute-gtfs writes it.
//
// Contract: readPositions reads lines NAME<TAB>LATITUDE<TAB>LONGITUDE (degrees, -90 to 90 and
// -180 to 180) and places each station of that exact name; a name that no station bears is
// passed over, an empty line too. It gives false, with the reason in error (the line's number
// for a line that is none of these), when the file cannot be read or a line is wrong; the
// caller names the file. places gets one entry per station id up to the highest.
#pragma once

#include <string>
#include <vector>

#include "network/graph.hpp"
#include "serve/api.hpp"

bool readPositions(Graph g, const char* path, std::vector<Place>& places, std::string& error);
