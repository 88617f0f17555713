// feed_tables: one table reader per file, with the checks that file needs.
#include "gtfs/feed_tables.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "gtfs/station_names.hpp"
#include "text/message_text.hpp"

namespace {

// Turns the rows of a feed's files into the vectors of a Feed, whose records refer to each other
// by position in those vectors. Id indexes map the text ids to positions, so a later file can turn
// its references into numbers: trips look up routes, stop times look up trips and stops. This is
// why the load order matters, and why routes must be marked selected before the stop times are
// read. Checks that need a whole file, on parent stations and repeated stop_sequence values, run
// after its last row. A load that returns false can leave the Feed partly filled.
std::string at(const char* file, const TableRow& row) {
    return std::string(file) + " line " + std::to_string(row.line) + ": ";
}

// Succeeds when the whole text is one number that fits an int: "12x" stops before the end, and
// blanks, a leading plus, empty text and overflow fail too. A minus is accepted, so callers that
// want no sign check for it themselves. After "12x" value holds 12, so it counts only when the
// result is true.
bool parseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

bool parseDouble(std::string_view text, double& value) {
    // A sign is part of how numbers are written, though from_chars takes only the minus.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan". The isfinite test matters for the range check in
    // badCoordinate, because a comparison with NaN is false and would let it through.
    return ec == std::errc() && p == end && std::isfinite(value);
}

// Digits only: a route_type is a code, written without a sign.
bool parseCode(std::string_view text, int& value) {
    // The empty test is needed because find_first_not_of finds nothing wrong in empty text. A
    // number of digits too large for an int passes here and is refused by parseInt.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return parseInt(text, value);
}

// Why a coordinate gives the stop no position, or "" when it reads as one within limit degrees.
std::string badCoordinate(const char* column, std::string_view text, double limit, double& value) {
    if (text.empty()) return std::string(column) + " is empty";
    if (!parseDouble(text, value))
        return std::string(column) + " " + quotedName(text) + " is not a number";
    // The limits themselves are allowed: with limit 90, both 90 and -90 pass and 90.5 is refused
    // as outside "-90 to 90". By then value is already written, so a caller must go by the
    // returned text and not by value.
    if (std::abs(value) > limit) {
        char range[32];
        std::snprintf(range, sizeof range, "%g to %g", -limit, limit);
        return std::string(column) + " " + quotedName(text) + " is outside " + range;
    }
    return {};
}

// Registers id under the next index; false with a message when the file defined it before.
bool defineId(IdIndex& index, std::string_view id, int next, const char* file, const char* column,
              const TableRow& row, std::string& error) {
    // emplace leaves an existing entry alone, so the first definition keeps its index. The caller
    // must pass the position its record is about to take, the current size of the vector, and
    // append the record before the next row comes.
    if (index.emplace(std::string(id), next).second) return true;
    error = at(file, row) + column + " " + quotedName(id) + " is defined twice";
    return false;
}

// Returns -1 for an unknown id, which real indexes cannot be, so callers test for a negative
// result before using it as a position.
int find(const IdIndex& index, std::string_view id) {
    auto found = index.find(id);
    return found == index.end() ? -1 : found->second;
}

std::string undefined(const char* file, const TableRow& row, const char* column,
                      std::string_view id, const char* definer) {
    return at(file, row) + column + " " + quotedName(id) + " is not defined in " + definer;
}

// Sets each stop's topmost parent station. A walk up the parents ends at a stop whose station
// is known already, so every stop is walked over once and deep chains cost linear time; a walk
// that comes back to a stop it passed is a loop.
bool findStations(Feed& feed, const std::vector<std::pair<std::string, long>>& parents,
                  std::string& error) {
    // OnWalk marks stops of the current walk only, since a finished walk turns all its stops to
    // Known. Meeting OnWalk therefore means a loop, and meeting Known means a station that can be
    // reused.
    enum : char { Unseen, OnWalk, Known };
    std::vector<char> state(feed.stops.size(), Unseen);
    std::vector<int> walk;
    for (std::size_t s = 0; s < feed.stops.size(); ++s) {
        walk.clear();
        int at = static_cast<int>(s);
        // Stops at the top (-1), at a Known stop or at one already on this walk. A stop that an
        // earlier walk settled leaves the walk empty, and the code below then changes nothing.
        while (at >= 0 && state[static_cast<std::size_t>(at)] == Unseen) {
            state[static_cast<std::size_t>(at)] = OnWalk;
            walk.push_back(at);
            at = feed.stops[static_cast<std::size_t>(at)].parent;
        }
        if (at >= 0 && state[static_cast<std::size_t>(at)] == OnWalk) {
            auto loopStart = static_cast<std::size_t>(at);
            // Counts from the first visit of the repeated stop, leaving out the stops that merely
            // lead into the loop. With walk 5, 7, 9 and 9 pointing back to 7, the loop starts at
            // position 1 and its length is 3 - 1 = 2. A stop that is its own parent gives 1.
            std::size_t length = walk.end() - std::find(walk.begin(), walk.end(), at);
            error = "stops.txt line " + std::to_string(parents[loopStart].second) +
                    ": parent_station " + quotedName(parents[loopStart].first) +
                    " leads back to stop " + quotedName(feed.stops[loopStart].id) + " (a loop of " +
                    std::to_string(length) + " parent stations)";
            return false;
        }
        // When the walk ran off the top, its last stop is the topmost one. For parents 0 to 1 to
        // 2, the walk is 0, 1, 2 and all three get station 2; a later stop 3 with parent 1 finds 1
        // Known and takes 2 from it. walk.back() has an element here, because at can only be
        // negative after at least one step.
        int top = at >= 0 ? feed.stops[static_cast<std::size_t>(at)].station : walk.back();
        for (int w : walk) {
            feed.stops[static_cast<std::size_t>(w)].station = top;
            state[static_cast<std::size_t>(w)] = Known;
        }
    }
    return true;
}

// Sorts the stop times by trip and stop_sequence; false when a trip has a stop_sequence twice,
// which leaves the order of its stops unknown.
bool sortStopTimes(Feed& feed, std::string& error) {
    auto& times = feed.stopTimes;
    auto before = [](const StopTime& a, const StopTime& b) {
        return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence;
    };
    // Files already in order skip the sort at the cost of one pass. Two equal neighbours still
    // count as sorted, so repeated values reach the check below either way.
    if (!std::is_sorted(times.begin(), times.end(), before))
        std::stable_sort(times.begin(), times.end(), before);
    // Looks at neighbours only, which is enough because sorting has put equal pairs of trip and
    // stop_sequence side by side.
    auto twice = std::adjacent_find(times.begin(), times.end(), [](const auto& a, const auto& b) {
        return a.trip == b.trip && a.sequence == b.sequence;
    });
    if (twice == times.end()) return true;
    std::string tripId;
    // A Trip does not hold its own id, so the index is searched by value. This linear search runs
    // only on the way to an error.
    for (const auto& [id, index] : feed.tripIndex)
        if (index == twice->trip) tripId = id;
    error = "stop_times.txt: trip_id " + quotedName(tripId) + " has stop_sequence " +
            std::to_string(twice->sequence) + " on two rows";
    return false;
}

}  // namespace

// Reads the rows first and links the parents afterwards. parents runs parallel to feed.stops, one
// entry per stop, because the text and line of a parent_station are still needed for messages once
// the rows are gone.
bool loadStops(const FeedFiles& files, Feed& feed, std::string& error) {
    // The enumerators are positions in the columns list below, so both must be changed together
    // and kept in the same order.
    enum { Id, Name, Parent, Lat, Lon };
    const std::vector<ColumnSpec> columns = {{"stop_id", true},
                                             {"stop_name", false},
                                             {"parent_station", false},
                                             {"stop_lat", false},
                                             {"stop_lon", false}};
    std::vector<std::pair<std::string, long>> parents;  // parent_station and line, per stop
    auto take = [&](const TableRow& row, std::string& e) {
        int next = static_cast<int>(feed.stops.size());
        if (!defineId(feed.stopIndex, row[Id], next, "stops.txt", "stop_id", row, e)) return false;
        // Each stop starts as its own station, without a parent or a position. findStations
        // replaces the station once the parents are linked.
        Stop stop{std::string(row[Id]), std::string(row[Name]), -1, next, false, 0, 0};
        // A stop without both is one the feed does not place (a station's entrance, a zone);
        // one with a position that does not read as one is a mistake, said but not fatal.
        if (!row[Lat].empty() || !row[Lon].empty()) {
            std::string why = badCoordinate("stop_lat", row[Lat], 90, stop.lat);
            // The longitude is read only if the latitude was good, so a warning gives one reason.
            // A row with only stop_lon is reported as having an empty stop_lat.
            if (why.empty()) why = badCoordinate("stop_lon", row[Lon], 180, stop.lon);
            stop.located = why.empty();
            if (!stop.located)
                feed.warnings.push_back(at("stops.txt", row) + "stop " + quotedName(stop.id) +
                                        " has no position: " + why);
        }
        // Must come after the warning, which still reads stop.id, since the move gives up the
        // strings.
        feed.stops.push_back(std::move(stop));
        parents.emplace_back(std::string(row[Parent]), row.line);
        return true;
    };
    if (!readTable(files, "stops.txt", columns, take, error)) return false;
    // Parents may come after their platforms in the file, so they are resolved at the end.
    for (std::size_t s = 0; s < feed.stops.size(); ++s) {
        const auto& [parent, line] = parents[s];
        if (parent.empty()) continue;
        feed.stops[s].parent = find(feed.stopIndex, parent);
        if (feed.stops[s].parent < 0) {
            error = "stops.txt line " + std::to_string(line) + ": parent_station " +
                    quotedName(parent) + " is not defined in stops.txt";
            return false;
        }
    }
    return findStations(feed, parents, error);
}

// agencyFile is kept apart from the list because an absent file and one without rows differ:
// loadRoutes accepts any agency_id in the first case and refuses every non-empty one in the
// second.
bool loadAgencies(const FeedFiles& files, Feed& feed, std::string& error) {
    feed.agencyFile = hasFile(files, "agency.txt");
    if (!feed.agencyFile) return true;
    const std::vector<ColumnSpec> columns = {{"agency_id", false}};
    auto take = [&](const TableRow& row, std::string&) {
        // A row without an agency_id is kept as an empty string, so the size of the list still
        // tells how many agencies there are.
        feed.agencies.emplace_back(row[0]);
        return true;
    };
    return readTable(files, "agency.txt", columns, take, error);
}

// Needs loadAgencies to have run, since both the reference check and the default agency come from
// its list.
bool loadRoutes(const FeedFiles& files, Feed& feed, std::string& error) {
    enum { Id, Agency, Short, Long, Type };
    const std::vector<ColumnSpec> columns = {{"route_id", true},
                                             {"agency_id", false},
                                             {"route_short_name", false},
                                             {"route_long_name", false},
                                             {"route_type", true}};
    // A route without agency_id belongs to the feed's agency when there is only one.
    std::string onlyAgency = feed.agencies.size() == 1 ? feed.agencies[0] : std::string();
    auto take = [&](const TableRow& row, std::string& e) {
        int type = 0;
        if (!parseCode(row[Type], type)) {
            e = at("routes.txt", row) + "route_type " + quotedName(row[Type]) +
                " is not a whole number in range (0 or more, digits only)";
            return false;
        }
        int next = static_cast<int>(feed.routes.size());
        if (!defineId(feed.routeIndex, row[Id], next, "routes.txt", "route_id", row, e))
            return false;
        std::string agency(row[Agency]);
        if (!agency.empty() && feed.agencyFile &&
            std::find(feed.agencies.begin(), feed.agencies.end(), agency) == feed.agencies.end()) {
            e = undefined("routes.txt", row, "agency_id", agency, "agency.txt");
            return false;
        }
        // Filled in after the reference check, which concerns only what the file says. With
        // several agencies, or none, the route keeps an empty agency.
        if (agency.empty()) agency = onlyAgency;
        feed.routes.push_back({std::string(row[Id]), std::move(agency), std::string(row[Short]),
                               std::string(row[Long]), type, row.line, false});
        return true;
    };
    return readTable(files, "routes.txt", columns, take, error);
}

// Needs the index that loadRoutes builds. Trips of unselected routes are stored too, so that
// loadStopTimes can tell their rows from rows with an undefined trip_id.
bool loadTrips(const FeedFiles& files, Feed& feed, std::string& error) {
    enum { Route, Id, Direction, Service };
    const std::vector<ColumnSpec> columns = {
        {"route_id", true}, {"trip_id", true}, {"direction_id", false}, {"service_id", false}};
    auto take = [&](const TableRow& row, std::string& e) {
        feed.serviceColumn = row.has(Service);
        int route = find(feed.routeIndex, row[Route]);
        if (route < 0) {
            e = undefined("trips.txt", row, "route_id", row[Route], "routes.txt");
            return false;
        }
        int direction = kNoDirection;
        std::string_view d = row[Direction];
        // Compares the text and not a number, so "01" or "+1" is refused although it would read as
        // 1.
        if (d == "0" || d == "1") {
            direction = d[0] - '0';
        } else if (!d.empty()) {
            e = at("trips.txt", row) + "direction_id " + quotedName(d) + " is neither 0 nor 1";
            return false;
        }
        int next = static_cast<int>(feed.trips.size());
        if (!defineId(feed.tripIndex, row[Id], next, "trips.txt", "trip_id", row, e)) return false;
        Trip trip{route, direction};
        if (!row[Service].empty()) {
            // The size of serviceIds is the index a new id would get; for an id already known, the
            // stored index is returned and the list does not grow. The values A, B, A give 0, 1, 0
            // and leave two entries.
            auto [known, added] = feed.serviceIndex.try_emplace(
                std::string(row[Service]), static_cast<int>(feed.serviceIds.size()));
            if (added) feed.serviceIds.emplace_back(row[Service]);
            trip.service = known->second;
        }
        feed.trips.push_back(trip);
        return true;
    };
    return readTable(files, "trips.txt", columns, take, error);
}

bool loadStopTimes(const FeedFiles& files, Feed& feed, std::string& error) {
    enum { TripId, StopId, Sequence, Departure, Arrival };
    const std::vector<ColumnSpec> columns = {{"trip_id", true},
                                             {"stop_id", true},
                                             {"stop_sequence", true},
                                             {"departure_time", false},
                                             {"arrival_time", false}};
    // Rows come grouped by trip, so the last trip found is usually the next one asked for.
    std::string lastTripId;
    int lastTrip = -1;
    auto take = [&](const TableRow& row, std::string& e) {
        // Counted before any check or skip, so rows of zones and of unselected routes are
        // included.
        ++feed.stopTimeRows;
        std::string_view tripId = row[TripId];
        // The test for a negative lastTrip covers the first row: lastTripId starts empty, and an
        // empty trip_id would otherwise match it and use -1 as an index.
        if (lastTrip < 0 || tripId != lastTripId) {
            lastTrip = find(feed.tripIndex, tripId);
            if (lastTrip < 0) {
                e = undefined("stop_times.txt", row, "trip_id", tripId, "trips.txt");
                return false;
            }
            lastTripId.assign(tripId);
        }
        // Rows that serve a zone instead of a stop (flexible services) have no stop_id.
        if (row[StopId].empty()) return true;
        int stop = find(feed.stopIndex, row[StopId]);
        if (stop < 0) {
            e = undefined("stop_times.txt", row, "stop_id", row[StopId], "stops.txt");
            return false;
        }
        int sequence = 0;
        if (!parseInt(row[Sequence], sequence) || sequence < 0) {
            e = at("stop_times.txt", row) + "stop_sequence " + quotedName(row[Sequence]) +
                " is not a whole number of 0 or more";
            return false;
        }
        Trip& trip = feed.trips[static_cast<std::size_t>(lastTrip)];
        // Comes after the checks on ids and stop_sequence, so a bad row fails the import even when
        // its route is not selected. Only the check for repeated values is limited to selected
        // routes.
        if (!feed.routes[static_cast<std::size_t>(trip.route)].selected) return true;
        feed.stopTimes.push_back({lastTrip, sequence, stop});
        // Rows come in stop_sequence order mostly, so the time is read about once per trip.
        if (sequence < trip.firstSequence) {
            trip.firstSequence = sequence;
            trip.firstLine = row.line;
            std::string_view time = row[Departure].empty() ? row[Arrival] : row[Departure];
            trip.firstTime = time.empty() ? kNoTime : parseGtfsTime(time);
            // parseGtfsTime reports failure as -1, the same number as kNoTime, so text that does
            // not read as a time is moved to kBadTime here. An unreadable departure_time is not
            // replaced by the arrival_time; only an empty one is.
            if (trip.firstTime < 0 && !time.empty()) trip.firstTime = kBadTime;
        }
        return true;
    };
    // Sorting waits for a complete read, and a failed read keeps its own message.
    return readTable(files, "stop_times.txt", columns, take, error) && sortStopTimes(feed, error);
}

int parseGtfsTime(std::string_view text) {
    std::size_t colon = text.find(':');
    // Fixes the whole layout from the first colon: one to three hour digits, then exactly six
    // characters. The length is tested before text[colon + 3] is read, which keeps that index
    // inside the text.
    if (colon == std::string_view::npos || colon == 0 || colon > 3 || text.size() != colon + 6 ||
        text[colon + 3] != ':')
        return -1;
    int hours = 0, minutes = 0, seconds = 0;
    // The digit test is needed because parseInt alone would accept a minus, as in "8:-5:00".
    auto digits = [](std::string_view part, int& value) {
        return part.find_first_not_of("0123456789") == std::string_view::npos &&
               parseInt(part, value);
    };
    if (!digits(text.substr(0, colon), hours) || !digits(text.substr(colon + 1, 2), minutes) ||
        !digits(text.substr(colon + 4, 2), seconds) || minutes > 59 || seconds > 59)
        return -1;
    // "8:05:30" gives 28800 + 300 + 30 = 29130, and "25:10:00" gives 90600, past midnight of the
    // same service day. Three hour digits reach at most 3599999, well within an int.
    return hours * 3600 + minutes * 60 + seconds;
}
