// bus_lines: the rules that turn a feed's routes into buses, each with one outbound and one
// return line of station names.
//
// Contract: selectRoutes marks the routes that the options select: of a bus type (route_type 3
// or 700-799) unless allTypes, of the agency if one is given, and named by route_id or
// route_short_name in the list if one is given. A list entry or agency that matches no route is
// an error. makeBusLines then makes one bus per selected route that has a usable trip, in
// routes.txt order, merging the routes that publish the two directions of one line apart (same
// agency and route_type, same route_short_name, each route with trips of one direction or
// none). The outbound line is the most common stop pattern of direction 0, the return line
// that of direction 1; ties go to the pattern of the earliest trip in trips.txt order (a bus
// whose short and long names are one text is named by it once). A route with one direction gets
// the reverse as its return line; without direction_id the most common pattern goes out and the
// return line is the most common pattern that starts where the outbound ends, or nearest to it,
// else the reverse. Station names are those of cleanName: a stop with a parent station takes the
// name of its topmost parent, and an empty name becomes the stop's id; a station repeated on
// consecutive stops appears once. The summary gets one line for people per name changed, per
// merge and per route skipped with its reason, and the counts.
#pragma once

#include <string>
#include <vector>

#include "gtfs/feed_tables.hpp"

struct ImportOptions {
    bool allTypes = false;
    std::vector<std::string> routes;  // route_short_name or route_id values; empty: every route
    bool agencyGiven = false;
    std::string agency;
    bool feedFolderGiven = false;
    std::string feedFolder;  // the folder of the feed's files, in a zip or below a folder feed
};

struct BusLines {
    std::string name;
    std::string agency;
    std::vector<std::string> outbound, back;  // at least two stations each
};

struct ImportSummary {
    std::vector<std::string> namesChanged;   // one line each
    std::vector<std::string> merges;         // one line each
    std::vector<std::string> routesSkipped;  // one line each, with the reason
    int routesNotSelected = 0;               // left out by --routes or --agency
};

// Marks feed.routes[i].selected and notes in the summary why the others are left out. False
// with a message when an option matches nothing.
bool selectRoutes(Feed& feed, const ImportOptions& options, ImportSummary& summary,
                  std::string& error);

// The buses of the selected routes, after every stop time is loaded.
std::vector<BusLines> makeBusLines(Feed& feed, ImportSummary& summary);

// Whether a route_type is a bus.
bool isBusType(int type);
