// bus_lines: route selection, stop patterns, direction rules and merging, station naming.
#include "gtfs/bus_lines.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "gtfs/station_names.hpp"

namespace {

// ---- Selection -----------------------------------------------------------------------------
std::string describe(const Route& route) {
    std::string text = "route " + quotedText(route.id);
    if (!route.shortName.empty()) text += " (" + quotedText(route.shortName) + ")";
    return text;
}

bool listed(const std::vector<std::string>& list, const Route& route) {
    return std::find(list.begin(), list.end(), route.id) != list.end() ||
           (!route.shortName.empty() &&
            std::find(list.begin(), list.end(), route.shortName) != list.end());
}

// ---- Stop patterns -------------------------------------------------------------------------
struct PatternHash {
    std::size_t operator()(const std::vector<int>& stops) const {
        std::size_t h = stops.size();
        for (int s : stops)
            h = h * 1000003u ^ static_cast<std::size_t>(s);
        return h;
    }
};

// The distinct stop sequences of the trips, and which one each trip runs (-1: fewer than two
// stops, so no line).
struct Patterns {
    std::vector<std::vector<int>> stops;
    std::vector<int> ofTrip;
};

Patterns findPatterns(Feed& feed) {
    auto& times = feed.stopTimes;
    std::stable_sort(times.begin(), times.end(), [](const StopTime& a, const StopTime& b) {
        return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence;
    });
    Patterns patterns;
    patterns.ofTrip.assign(feed.trips.size(), -1);
    std::unordered_map<std::vector<int>, int, PatternHash> index;
    std::vector<int> stops;
    for (std::size_t i = 0; i < times.size();) {
        std::size_t end = i;
        stops.clear();
        for (; end < times.size() && times[end].trip == times[i].trip; ++end)
            stops.push_back(times[end].stop);
        if (stops.size() >= 2) {
            auto [at, added] = index.emplace(stops, static_cast<int>(patterns.stops.size()));
            if (added) patterns.stops.push_back(stops);
            patterns.ofTrip[static_cast<std::size_t>(times[i].trip)] = at->second;
        }
        i = end;
    }
    return patterns;
}

// The most common pattern among the trips (in trips.txt order) that pass keep; a tie goes to
// the pattern met first. -1 when no trip passes.
template <typename Keep>
int mostCommon(const std::vector<int>& trips, const Patterns& patterns, Keep keep) {
    std::map<int, std::pair<int, std::size_t>> counts;  // pattern -> (trips, first position)
    for (std::size_t i = 0; i < trips.size(); ++i) {
        int p = patterns.ofTrip[static_cast<std::size_t>(trips[i])];
        if (!keep(trips[i], p)) continue;
        auto [at, added] = counts.try_emplace(p, 0, i);
        ++at->second.first;
    }
    int best = -1;
    std::pair<int, std::size_t> bestCount{0, 0};
    for (auto [p, count] : counts) {
        if (best < 0 || count.first > bestCount.first ||
            (count.first == bestCount.first && count.second < bestCount.second)) {
            best = p;
            bestCount = count;
        }
    }
    return best;
}

// ---- Stations ------------------------------------------------------------------------------
struct Stations {
    std::vector<int> namedBy;       // per stop: the stop whose name it takes (its top parent)
    std::vector<std::string> name;  // per stop: the station name, cleaned
    std::vector<bool> reported;     // per stop: its name change is in the summary already
};

Stations nameStations(const Feed& feed) {
    Stations stations;
    std::size_t n = feed.stops.size();
    stations.namedBy.resize(n);
    stations.name.resize(n);
    stations.reported.assign(n, false);
    std::vector<std::string> own(n);  // each stop's own name, cleaned
    for (std::size_t s = 0; s < n; ++s) {
        const Stop& stop = feed.stops[s];
        own[s] = cleanName(stop.name);
        if (own[s].empty()) own[s] = cleanName(stop.id);
        if (own[s].empty()) own[s] = "Unnamed stop";
        stations.namedBy[s] = stop.station;
    }
    for (std::size_t s = 0; s < n; ++s)
        stations.name[s] = own[static_cast<std::size_t>(stations.namedBy[s])];
    return stations;
}

void reportName(const Feed& feed, Stations& stations, int stop, ImportSummary& summary) {
    auto s = static_cast<std::size_t>(stations.namedBy[static_cast<std::size_t>(stop)]);
    if (stations.reported[s]) return;
    stations.reported[s] = true;
    const Stop& named = feed.stops[s];
    if (named.name == stations.name[s]) return;
    summary.namesChanged.push_back("stop " + quotedText(named.id) + ": " + quotedText(named.name) +
                                   " is written " + quotedText(stations.name[s]));
}

// The stations of a pattern, a station repeated on consecutive stops once.
std::vector<std::string> stationLine(const Feed& feed, Stations& stations,
                                     const std::vector<int>& stops, ImportSummary& summary) {
    std::vector<std::string> line;
    for (int stop : stops) {
        const std::string& name = stations.name[static_cast<std::size_t>(stop)];
        if (!line.empty() && line.back() == name) continue;
        reportName(feed, stations, stop, summary);
        line.push_back(name);
    }
    return line;
}

// Metres between two stops; 0 for one station, infinite when either has no position.
double distance(const Feed& feed, const Stations& stations, int a, int b) {
    auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    if (stations.name[ia] == stations.name[ib]) return 0;
    const Stop& p = feed.stops[ia];
    const Stop& q = feed.stops[ib];
    if (!p.located || !q.located) return std::numeric_limits<double>::infinity();
    constexpr double kRadian = 3.14159265358979323846 / 180, kEarthRadius = 6371000;
    double x = (q.lon - p.lon) * kRadian * std::cos((p.lat + q.lat) / 2 * kRadian);
    double y = (q.lat - p.lat) * kRadian;
    return std::sqrt(x * x + y * y) * kEarthRadius;
}

// ---- Direction rules -----------------------------------------------------------------------
// Without direction_id: the most common pattern that runs the other way, one that starts
// nearer to where the outbound ends than to where it begins; of those, the ones that start at
// the station nearest the outbound's end. -1 when none does.
int otherWay(const Feed& feed, const Stations& stations, const Patterns& patterns,
             const std::vector<int>& trips, int outbound) {
    const auto& out = patterns.stops[static_cast<std::size_t>(outbound)];
    std::map<int, double> fromEnd;  // candidate pattern -> distance of its start from the end
    for (int t : trips) {
        int p = patterns.ofTrip[static_cast<std::size_t>(t)];
        if (p == outbound || fromEnd.contains(p)) continue;
        int start = patterns.stops[static_cast<std::size_t>(p)].front();
        double toEnd = distance(feed, stations, start, out.back());
        if (toEnd < distance(feed, stations, start, out.front())) fromEnd[p] = toEnd;
    }
    if (fromEnd.empty()) return -1;
    auto nearest = std::min_element(fromEnd.begin(), fromEnd.end(),
                                    [](auto& a, auto& b) { return a.second < b.second; });
    auto startOf = [&](int p) {
        int stop = patterns.stops[static_cast<std::size_t>(p)].front();
        return stations.name[static_cast<std::size_t>(stop)];
    };
    std::string start = startOf(nearest->first);
    return mostCommon(trips, patterns,
                      [&](int, int p) { return fromEnd.contains(p) && startOf(p) == start; });
}

struct Choice {
    std::vector<int> outbound, back;  // stops; back empty: the reverse of outbound
};

// The two lines of a bus from its trips (in trips.txt order, each with a pattern). merged: the
// bus joins routes published per direction, whose direction_id may not tell the two apart.
Choice chooseLines(const Feed& feed, const Stations& stations, const Patterns& patterns,
                   const std::vector<int>& trips, bool merged) {
    bool has[2] = {false, false};
    for (int t : trips) {
        int d = feed.trips[static_cast<std::size_t>(t)].direction;
        if (d != kNoDirection) has[d] = true;
    }
    auto ofDirection = [&](int direction) {
        return mostCommon(trips, patterns, [&](int t, int) {
            return feed.trips[static_cast<std::size_t>(t)].direction == direction;
        });
    };
    auto stops = [&](int p) { return patterns.stops[static_cast<std::size_t>(p)]; };
    if (has[0] && has[1]) return {stops(ofDirection(0)), stops(ofDirection(1))};
    if ((has[0] || has[1]) && !merged) return {stops(ofDirection(has[0] ? 0 : 1)), {}};
    int out = mostCommon(trips, patterns, [](int, int) { return true; });
    int back = otherWay(feed, stations, patterns, trips, out);
    return {stops(out), back < 0 ? std::vector<int>{} : stops(back)};
}

// ---- Buses ---------------------------------------------------------------------------------
// A short name that says what the long name says is written once.
std::string joinNames(const std::string& a, const std::string& b) {
    if (a.empty() || a == b) return b;
    if (b.empty()) return a;
    return a + " " + b;
}

std::string busName(const Feed& feed, const std::vector<int>& routes, ImportSummary& summary) {
    const Route& first = feed.routes[static_cast<std::size_t>(routes[0])];
    // A merged bus keeps a long name only when its routes share it (it often names a direction).
    std::string longName = first.longName;
    for (int r : routes)
        if (feed.routes[static_cast<std::size_t>(r)].longName != longName) longName.clear();
    std::string raw = joinNames(first.shortName, longName);
    if (raw.empty()) raw = first.id;
    std::string name = cleanName(raw);
    if (name.empty()) name = cleanName(first.id);
    if (name.empty()) name = "Unnamed route";
    if (name != raw)
        summary.namesChanged.push_back(describe(first) + ": bus name " + quotedText(raw) +
                                       " is written " + quotedText(name));
    return name;
}

// The directions a route's trips have, as a bit set: 1 for 0, 2 for 1, 4 for none.
int directionsOf(const Feed& feed, const std::vector<int>& trips) {
    int kinds = 0;
    for (int t : trips) {
        int d = feed.trips[static_cast<std::size_t>(t)].direction;
        kinds |= d == kNoDirection ? 4 : 1 << d;
    }
    return kinds;
}

// The selected routes grouped into buses, in routes.txt order of each bus's first route.
std::vector<std::vector<int>> groupRoutes(const Feed& feed,
                                          const std::vector<std::vector<int>>& tripsOf) {
    // Only routes of one agency and one route_type are halves of one line: a bus and a
    // trolleybus that share a short name are two lines.
    std::map<std::tuple<std::string, int, std::string>, std::vector<int>> byName;
    for (std::size_t r = 0; r < feed.routes.size(); ++r) {
        const Route& route = feed.routes[r];
        if (route.selected && !route.shortName.empty())
            byName[{route.agency, route.type, route.shortName}].push_back(static_cast<int>(r));
    }
    std::vector<int> busOf(feed.routes.size(), -1);
    std::vector<std::vector<int>> buses;
    for (std::size_t r = 0; r < feed.routes.size(); ++r) {
        const Route& route = feed.routes[r];
        if (!route.selected || busOf[r] >= 0) continue;
        std::vector<int> group{static_cast<int>(r)};
        if (!route.shortName.empty()) {
            const auto& same = byName[{route.agency, route.type, route.shortName}];
            bool oneWayEach = std::all_of(same.begin(), same.end(), [&](int s) {
                int kinds = directionsOf(feed, tripsOf[static_cast<std::size_t>(s)]);
                return (kinds & (kinds - 1)) == 0;  // at most one bit
            });
            if (same.size() > 1 && oneWayEach) group = same;
        }
        for (int g : group)
            busOf[static_cast<std::size_t>(g)] = static_cast<int>(buses.size());
        buses.push_back(std::move(group));
    }
    return buses;
}

std::string namesOf(const Feed& feed, const std::vector<int>& routes) {
    std::string text;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        if (i > 0) text += i + 1 == routes.size() ? " and " : ", ";
        text += quotedText(feed.routes[static_cast<std::size_t>(routes[i])].id);
    }
    return text;
}

}  // namespace

bool isBusType(int type) {
    return type == 3 || (type >= 700 && type <= 799);
}

bool selectRoutes(Feed& feed, const ImportOptions& options, ImportSummary& summary,
                  std::string& error) {
    for (const std::string& wanted : options.routes) {
        bool found = std::any_of(feed.routes.begin(), feed.routes.end(), [&](const Route& r) {
            return r.id == wanted || r.shortName == wanted;
        });
        if (!found) {
            error = "--routes: no route has the route_id or route_short_name " + quotedText(wanted);
            return false;
        }
    }
    if (options.agencyGiven) {
        bool known = std::find(feed.agencies.begin(), feed.agencies.end(), options.agency) !=
                         feed.agencies.end() ||
                     std::any_of(feed.routes.begin(), feed.routes.end(),
                                 [&](const Route& r) { return r.agency == options.agency; });
        if (!known) {
            error = "--agency: no agency has the agency_id " + quotedText(options.agency);
            return false;
        }
    }
    for (Route& route : feed.routes) {
        route.selected = false;
        if ((!options.routes.empty() && !listed(options.routes, route)) ||
            (options.agencyGiven && route.agency != options.agency)) {
            ++summary.routesNotSelected;
            continue;
        }
        if (!options.allTypes && !isBusType(route.type)) {
            summary.routesSkipped.push_back(describe(route) + ": route_type " +
                                            std::to_string(route.type) +
                                            " is not a bus (--all-types takes it)");
            continue;
        }
        route.selected = true;
    }
    return true;
}

std::vector<BusLines> makeBusLines(Feed& feed, ImportSummary& summary) {
    Patterns patterns = findPatterns(feed);
    Stations stations = nameStations(feed);
    std::vector<std::vector<int>> tripsOf(feed.routes.size());
    for (std::size_t t = 0; t < feed.trips.size(); ++t)
        tripsOf[static_cast<std::size_t>(feed.trips[t].route)].push_back(static_cast<int>(t));

    std::vector<BusLines> buses;
    for (const std::vector<int>& routes : groupRoutes(feed, tripsOf)) {
        std::vector<int> trips;  // with a pattern, in trips.txt order
        bool anyTrip = false;
        for (int r : routes) {
            for (int t : tripsOf[static_cast<std::size_t>(r)]) {
                anyTrip = true;
                if (patterns.ofTrip[static_cast<std::size_t>(t)] >= 0) trips.push_back(t);
            }
        }
        std::sort(trips.begin(), trips.end());
        const Route& first = feed.routes[static_cast<std::size_t>(routes[0])];
        std::string who = routes.size() > 1 ? "routes " + namesOf(feed, routes) : describe(first);
        if (trips.empty()) {
            summary.routesSkipped.push_back(
                who + (anyTrip ? ": no trip with two or more stops" : ": no trips"));
            continue;
        }
        Choice choice = chooseLines(feed, stations, patterns, trips, routes.size() > 1);
        BusLines bus;
        bus.outbound = stationLine(feed, stations, choice.outbound, summary);
        if (bus.outbound.size() < 2) {
            summary.routesSkipped.push_back(who + ": its stops make fewer than two stations");
            continue;
        }
        if (!choice.back.empty()) bus.back = stationLine(feed, stations, choice.back, summary);
        if (bus.back.size() < 2) bus.back.assign(bus.outbound.rbegin(), bus.outbound.rend());
        bus.name = busName(feed, routes, summary);
        bus.agency = first.agency;
        if (routes.size() > 1)
            summary.merges.push_back("routes " + namesOf(feed, routes) +
                                     " (one per direction) make the bus " + quotedText(bus.name));
        buses.push_back(std::move(bus));
    }
    return buses;
}
