// bus_lines: the rules that turn a feed's routes into buses, each with route pairs of station
// names: an outbound and a return line.
//
// Contract: selectRoutes marks the routes that the options select: of a bus type (route_type 3
// or 700-799) unless allTypes, of the agency if one is given, and named by route_id or
// route_short_name in the list if one is given. A list entry or agency that matches no route is
// an error. narrowRoutes, once the stop times are loaded, keeps of those the routes that serve a
// stop within the radius of the point (near), then the busiest routes (the most departures
// selected: each trip counts its weight), and
// drops the stop times of the routes it leaves out. makeBusLines then makes one bus per selected
// route that has a usable trip, in routes.txt order, merging the routes that publish the two
// directions of one line apart, always of one agency and route_type: the same route_short_name,
// each route with trips of one direction or none; or, without short names, two such routes
// whose most common lines swap their end stations or whose long names are "A - B" and "B - A",
// and that share a hop run each way. A bus whose short and long names are one text is named by
// it once. Only the trips selected count (weight above 0), each as often as it leaves (its
// weight). The first route pair is the most common stop pattern of direction 0 and that of
// direction 1 (ties to the earliest trip in trips.txt order); without direction_id the most
// common pattern goes out and the return line is the most common pattern that starts where the
// outbound ends, or nearest to it. Unless mainPatterns, further patterns follow, each adding the
// most stations not yet on a line, until every station of the bus's trips is on one, and then
// each adding the most hops not yet written, until every hop that a trip of the bus runs is one
// that busroute builds. Every hop that busroute builds from a pair (along each line and from the
// outbound's last station to the return's first) is run by a trip of the bus: main lines that do
// not meet swap places when the return line ends where the outbound starts, or else each gets a
// partner, the rest of another line of the bus from where it ends (or another line up to where
// it begins), or else the station where it ends alone; such buses are named in the summary.
// Station names are those of cleanName: a stop with a parent station takes the name of its
// topmost parent, and an empty name becomes the stop's id; a station repeated on consecutive
// stops appears once. Stops of one name are one station only where they are one place (see
// station_places, with the limit mergeWithin); the places of a name that lie apart take a
// number in brackets after it. The summary gets one line for people per name changed, per name
// split, per merge, per bus that ends a line one way and per route skipped with its reason, and
// the counts.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "gtfs/feed_tables.hpp"
#include "gtfs/service_days.hpp"
#include "gtfs/station_places.hpp"

struct ImportOptions {
    bool allTypes = false;
    std::vector<std::string> routes;  // route_short_name or route_id values; empty: every route
    bool agencyGiven = false;
    std::string agency;
    bool mainPatterns = false;  // one route pair per bus: the most common pattern each way
    int busiest = 0;            // keep the routes with the most trips, this many; 0: all
    bool nearGiven = false;     // keep the routes serving a stop within radiusKm of the point
    double nearLat = 0, nearLon = 0, radiusKm = 0;
    double mergeWithin = kDefaultMergeWithin;  // metres: the farthest two stops of one name
                                               // that are one station
    std::string nearText, radiusText;          // as given, for the messages
    ServiceSelection service;                  // the day and hours whose trips count
    bool feedFolderGiven = false;
    std::string feedFolder;  // the folder of the feed's files, in a zip or below a folder feed
};

// One route pair: the outbound line has at least two stations; the return line has one station
// alone (the outbound's last, where no trip of the bus runs on) or at least two.
struct LinePair {
    std::vector<std::string> outbound, back;
};

struct BusLines {
    std::string name;
    std::string agency;
    std::vector<int> routes;  // indices into feed.routes of the routes the bus joins
    std::vector<LinePair> pairs;
};

// Where a station is: the mean position of the stops of that name which the buses' trips serve.
struct StationPlace {
    double lat, lon;
};

struct ImportSummary {
    std::vector<std::string> namesChanged;   // one line each
    std::vector<std::string> merges;         // one line each
    std::vector<std::string> oneWay;         // one line each: a bus with a line that ends one way
    std::vector<std::string> routesSkipped;  // one line each, with the reason
    int routesNotSelected = 0;               // left out by --routes or --agency
    std::vector<std::string> namesSplit;     // one line each: a name that is several places
    double largestJoined = -1;  // metres between the farthest two stops of different places that
                                // one name joins into one station; -1: no such stops
    std::vector<std::string> warnings;  // one line each: what the feed gets wrong
    // The day and hours selected ("on Sunday 2027-01-10", "between 07:00 and 09:00", or
    // both); "" when every trip counts. byHours: the hours are part of it.
    std::string selection;
    bool byHours = false;
};

// Marks feed.routes[i].selected and notes in the summary why the others are left out. False
// with a message when an option matches nothing.
bool selectRoutes(Feed& feed, const ImportOptions& options, ImportSummary& summary,
                  std::string& error);

// After loadStopTimes: applies options.nearGiven and options.busiest to the selected routes
// (the routes left out count as not selected) and drops the stop times of the routes left out.
// False with a message when no route serves a stop near the point.
bool narrowRoutes(Feed& feed, const ImportOptions& options, ImportSummary& summary,
                  std::string& error);

// The buses of the selected routes, after every stop time is loaded. places gets the position of
// every station on a line that has one (stops without stop_lat and stop_lon count for nothing).
std::vector<BusLines> makeBusLines(Feed& feed, bool mainPatterns, double mergeWithin,
                                   ImportSummary& summary,
                                   std::unordered_map<std::string, StationPlace>& places);

// The written station name of every stop of the feed (by stop index), as makeBusLines names
// them: cleanName of its topmost parent's name, or of its own id when that is empty, with a
// number in brackets where stops of that name that the selected trips serve lie apart.
std::vector<std::string> stationNames(const Feed& feed, double mergeWithin);

// Whether a route_type is a bus.
bool isBusType(int type);
