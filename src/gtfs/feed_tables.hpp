// feed_tables: the parts of a feed that make bus lines: stops, agencies, routes, trips and the
// stop times of the trips that matter.
//
// Contract: each load function reads one file of an open feed into the Feed, in file order, and
// checks what it needs: the required columns, the numbers it reads (route_type, direction_id 0
// or 1 or empty, stop_sequence a whole number >= 0), ids defined once, every reference to a
// stop, route, trip or (when agency.txt is there) agency that some file defines, parent
// stations that lead to a top one without a loop, and no stop_sequence twice in a trip of the
// selected routes. Load in the order of the declarations below;
// loadStopTimes keeps only the rows of trips whose route is marked selected, so mark the routes
// first, and notes each such trip's first departure (the time at its lowest stop_sequence).
// A stop_lat or stop_lon that is not a number in its range is no failure: the stop has no
// position, and a warning names it. Every failure comes back as false with a message that names the
// file, the line and the id. A Feed owns everything it holds.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gtfs/feed_files.hpp"

// string-keyed map that string_views can search without a copy.
struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
};
using IdIndex = std::unordered_map<std::string, int, IdHash, std::equal_to<>>;

struct Stop {
    std::string id;
    std::string name;  // stop_name as written
    int parent;        // index of the parent station, or -1
    int station;       // index of the topmost parent station, or its own
    bool located;      // stop_lat and stop_lon were given
    double lat, lon;   // degrees, when located
};

struct Route {
    std::string id, agency, shortName, longName;  // agency: agency_id, or the feed's only agency
    int type;
    long line;      // in routes.txt
    bool selected;  // set by the caller before loadStopTimes
};

constexpr int kNoDirection = -1;

// A trip's first departure when stop_times.txt gives none, or none that reads as a time.
constexpr int kNoTime = -1, kBadTime = -2;

struct Trip {
    int route;         // index into routes
    int direction;     // 0, 1 or kNoDirection
    int service = -1;  // index into serviceIds, or -1 without a service_id
    // The departures of the trip that the day and hours selected count (a trip that
    // frequencies.txt repeats counts each time it leaves); 0: the trip is not selected.
    int weight = 1;
    int firstSequence = INT_MAX;  // the lowest stop_sequence loaded
    int firstTime = kNoTime;      // seconds into its service day, there
    long firstLine = 0;           // the line of stop_times.txt that gave it
};

struct StopTime {
    int trip;
    int sequence;
    int stop;
};

struct Feed {
    std::vector<Stop> stops;
    IdIndex stopIndex;
    std::vector<std::string> agencies;  // agency_id of each agency.txt row (may be empty)
    std::vector<Route> routes;
    IdIndex routeIndex;
    std::vector<Trip> trips;
    IdIndex tripIndex;
    std::vector<std::string> serviceIds;  // service_id values, by first appearance
    IdIndex serviceIndex;
    bool serviceColumn = false;         // trips.txt has service_id
    bool agencyFile = false;            // agency.txt is there
    std::vector<StopTime> stopTimes;    // of the selected routes' trips, by trip and stop_sequence
    long stopTimeRows = 0;              // every data row of stop_times.txt
    std::vector<std::string> warnings;  // one line each, for people
};

// Seconds of a GTFS time, H:MM:SS or HH:MM:SS (the hours may pass 24); -1 when text is none.
int parseGtfsTime(std::string_view text);

bool loadStops(const FeedFiles& files, Feed& feed, std::string& error);
// agency.txt is optional; without it the list stays empty.
bool loadAgencies(const FeedFiles& files, Feed& feed, std::string& error);
bool loadRoutes(const FeedFiles& files, Feed& feed, std::string& error);
bool loadTrips(const FeedFiles& files, Feed& feed, std::string& error);
bool loadStopTimes(const FeedFiles& files, Feed& feed, std::string& error);
