// feed_tables: one table reader per file, with the checks that file needs.
#include "gtfs/feed_tables.hpp"

#include <algorithm>
#include <charconv>

#include "gtfs/station_names.hpp"
#include "text/message_text.hpp"

namespace {

std::string at(const char* file, const TableRow& row) {
    return std::string(file) + " line " + std::to_string(row.line) + ": ";
}

bool parseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

bool parseDouble(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

// Registers id under the next index; false with a message when the file defined it before.
bool defineId(IdIndex& index, std::string_view id, int next, const char* file, const char* column,
              const TableRow& row, std::string& error) {
    if (index.emplace(std::string(id), next).second) return true;
    error = at(file, row) + column + " " + quotedName(id) + " is defined twice";
    return false;
}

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
    enum : char { Unseen, OnWalk, Known };
    std::vector<char> state(feed.stops.size(), Unseen);
    std::vector<int> walk;
    for (std::size_t s = 0; s < feed.stops.size(); ++s) {
        walk.clear();
        int at = static_cast<int>(s);
        while (at >= 0 && state[static_cast<std::size_t>(at)] == Unseen) {
            state[static_cast<std::size_t>(at)] = OnWalk;
            walk.push_back(at);
            at = feed.stops[static_cast<std::size_t>(at)].parent;
        }
        if (at >= 0 && state[static_cast<std::size_t>(at)] == OnWalk) {
            auto loopStart = static_cast<std::size_t>(at);
            std::size_t length = walk.end() - std::find(walk.begin(), walk.end(), at);
            error = "stops.txt line " + std::to_string(parents[loopStart].second) +
                    ": parent_station " + quotedName(parents[loopStart].first) +
                    " leads back to stop " + quotedName(feed.stops[loopStart].id) + " (a loop of " +
                    std::to_string(length) + " parent stations)";
            return false;
        }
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
    if (!std::is_sorted(times.begin(), times.end(), before))
        std::stable_sort(times.begin(), times.end(), before);
    auto twice = std::adjacent_find(times.begin(), times.end(), [](const auto& a, const auto& b) {
        return a.trip == b.trip && a.sequence == b.sequence;
    });
    if (twice == times.end()) return true;
    std::string tripId;
    for (const auto& [id, index] : feed.tripIndex)
        if (index == twice->trip) tripId = id;
    error = "stop_times.txt: trip_id " + quotedName(tripId) + " has stop_sequence " +
            std::to_string(twice->sequence) + " on two rows";
    return false;
}

}  // namespace

bool loadStops(const FeedFiles& files, Feed& feed, std::string& error) {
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
        Stop stop{std::string(row[Id]), std::string(row[Name]), -1, next, false, 0, 0};
        stop.located = parseDouble(row[Lat], stop.lat) && parseDouble(row[Lon], stop.lon);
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

bool loadAgencies(const FeedFiles& files, Feed& feed, std::string& error) {
    feed.agencyFile = hasFile(files, "agency.txt");
    if (!feed.agencyFile) return true;
    const std::vector<ColumnSpec> columns = {{"agency_id", false}};
    auto take = [&](const TableRow& row, std::string&) {
        feed.agencies.emplace_back(row[0]);
        return true;
    };
    return readTable(files, "agency.txt", columns, take, error);
}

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
        if (!parseInt(row[Type], type)) {
            e = at("routes.txt", row) + "route_type " + quotedName(row[Type]) +
                " is not a whole number";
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
        if (agency.empty()) agency = onlyAgency;
        feed.routes.push_back({std::string(row[Id]), std::move(agency), std::string(row[Short]),
                               std::string(row[Long]), type, row.line, false});
        return true;
    };
    return readTable(files, "routes.txt", columns, take, error);
}

bool loadTrips(const FeedFiles& files, Feed& feed, std::string& error) {
    enum { Route, Id, Direction };
    const std::vector<ColumnSpec> columns = {
        {"route_id", true}, {"trip_id", true}, {"direction_id", false}};
    auto take = [&](const TableRow& row, std::string& e) {
        int route = find(feed.routeIndex, row[Route]);
        if (route < 0) {
            e = undefined("trips.txt", row, "route_id", row[Route], "routes.txt");
            return false;
        }
        int direction = kNoDirection;
        std::string_view d = row[Direction];
        if (d == "0" || d == "1") {
            direction = d[0] - '0';
        } else if (!d.empty()) {
            e = at("trips.txt", row) + "direction_id " + quotedName(d) + " is neither 0 nor 1";
            return false;
        }
        int next = static_cast<int>(feed.trips.size());
        if (!defineId(feed.tripIndex, row[Id], next, "trips.txt", "trip_id", row, e)) return false;
        feed.trips.push_back({route, direction});
        return true;
    };
    return readTable(files, "trips.txt", columns, take, error);
}

bool loadStopTimes(const FeedFiles& files, Feed& feed, std::string& error) {
    enum { TripId, StopId, Sequence };
    const std::vector<ColumnSpec> columns = {
        {"trip_id", true}, {"stop_id", true}, {"stop_sequence", true}};
    // Rows come grouped by trip, so the last trip found is usually the next one asked for.
    std::string lastTripId;
    int lastTrip = -1;
    auto take = [&](const TableRow& row, std::string& e) {
        ++feed.stopTimeRows;
        std::string_view tripId = row[TripId];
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
        const Trip& trip = feed.trips[static_cast<std::size_t>(lastTrip)];
        if (feed.routes[static_cast<std::size_t>(trip.route)].selected)
            feed.stopTimes.push_back({lastTrip, sequence, stop});
        return true;
    };
    return readTable(files, "stop_times.txt", columns, take, error) && sortStopTimes(feed, error);
}
