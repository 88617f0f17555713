// api: the fixed table of what busroute-serve answers, and the answers themselves.
//
// Contract: answerRequest gives the response to one request, from its method and its target as
// sent: GET and HEAD on a path of the table (the page and its assets, /api/v1/stations, route,
// buses and network), 405 for any other method, 404 for any other path, 400 for a target that
// parseTarget refuses or a parameter missing or wrong; every error is a JSON document
// {"error": {"status": N, "message": TEXT}}, and a typed station that finds no single station
// adds "suggestions" (the stations nearest it, or those it matches). A route's document is
// routeDocument's, the bytes busroute --route X Y --journeys --format json prints; the stations
// of a search come as the station search ranks them: findStation's answer first (its station,
// its best matches or its nearest names, in its order), then the names that hold the text
// piece by piece, in ascending id, then the names nearest by edits. No path
// reaches the file system. ServeData is read-only once made and shared by every thread; each
// thread passes its own SearchState. Names are JSON strings, never markup; a name that is no
// valid UTF-8 is sent with U+FFFD and "name_replaced" as busroute's JSON does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/network_builder.hpp"
#include "app/station_search.hpp"
#include "network/journeys.hpp"

struct Place {
    bool known = false;
    double lat = 0;
    double lon = 0;
};

struct ServeData {
    const Model* model = nullptr;
    RideIndex rides;
    std::vector<Place> places;  // by station id; empty without --positions
    std::string busesDocument;  // made once: the network never changes
    std::string networkDocument;
    std::string configDocument;  // what the page needs to know: the map and its tiles
};

struct SearchState {
    StationIndex index;  // filled at start-up, one per thread
};

struct Response {
    int status = 200;
    const char* contentType = "application/json";
    std::string body;
    bool cacheable = false;  // an asset of the page, the same for the server's whole life
};

// The data behind every answer. model must hold its route pairs and outlive the result.
ServeData makeServeData(const Model& model, std::vector<Place> places, const char* tiles);
SearchState makeSearchState(const Model& model);

Response answerRequest(const ServeData& data, SearchState& search, std::string_view method,
                       std::string_view target);

// The JSON error document of a status, for the errors the server loop meets before a request
// is whole (a URI or headers too long, a request line that is none).
Response errorResponse(int status, std::string_view message);
