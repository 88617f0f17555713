// bus_lines: route selection, stop patterns, direction rules and merging, station naming.
#include "gtfs/bus_lines.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "gtfs/station_names.hpp"
#include "gtfs/station_places.hpp"
#include "route_format/route_format.hpp"
#include "text/message_text.hpp"

namespace {

// ---- Selection -----------------------------------------------------------------------------
std::string describe(const Route& route) {
    std::string text = "route " + quotedName(route.id);
    if (!route.shortName.empty()) text += " (" + quotedName(route.shortName) + ")";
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
    std::vector<int> weight;  // per trip: the departures it counts
};

Patterns findPatterns(Feed& feed) {
    auto& times = feed.stopTimes;
    std::stable_sort(times.begin(), times.end(), [](const StopTime& a, const StopTime& b) {
        return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence;
    });
    Patterns patterns;
    patterns.ofTrip.assign(feed.trips.size(), -1);
    for (const Trip& trip : feed.trips)
        patterns.weight.push_back(trip.weight);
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
    std::map<int, std::pair<long, std::size_t>> counts;  // pattern -> (departures, first position)
    for (std::size_t i = 0; i < trips.size(); ++i) {
        int p = patterns.ofTrip[static_cast<std::size_t>(trips[i])];
        if (!keep(trips[i], p)) continue;
        auto [at, added] = counts.try_emplace(p, 0, i);
        at->second.first += patterns.weight[static_cast<std::size_t>(trips[i])];
    }
    int best = -1;
    std::pair<long, std::size_t> bestCount{0, 0};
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
    std::vector<int> namedBy;        // per stop: the stop whose name it takes (its top parent)
    std::vector<std::string> own;    // per stop: its own name, cleaned
    std::vector<std::string> name;   // per stop: the station name as written
    std::vector<bool> reported;      // per stop: its name change is in the summary already
    std::vector<int> id;             // per stop: its station, one id per distinct name
    std::vector<std::string> names;  // per station id: its name
};

// Rounded up, so that stops split for lying past the limit never read as lying at it.
std::string distanceText(double metres) {
    char text[32];
    if (metres < 1000)
        std::snprintf(text, sizeof text, "%.0f m", std::ceil(metres));
    else
        std::snprintf(text, sizeof text, "%.1f km", metres / 1000);
    return text;
}

// The written names of the top stations that share the cleaned name base (tops, in stops.txt
// order, each with the positions of its served stops, or else its own): base itself while they
// are one place, else base and a number in brackets for each group of them that is one place, a
// number that no stop's own name holds already. The split and what was joined go to the summary.
void nameTops(const Feed& feed, const std::unordered_set<std::string_view>& taken,
              const std::string& base, const std::vector<int>& tops,
              const std::vector<std::vector<Point>>& points, double mergeWithin, Stations& stations,
              ImportSummary& summary) {
    PlaceGroups groups = groupPlaces(points, mergeWithin);
    summary.largestJoined = std::max(summary.largestJoined, groups.largestJoined);
    if (groups.groups == 1) {
        for (int top : tops)
            stations.name[static_cast<std::size_t>(top)] = base;
        return;
    }
    double widest = 0;
    for (std::size_t a = 0; a < points.size(); ++a)
        for (std::size_t b = a + 1; b < points.size(); ++b)
            for (Point p : points[a])
                for (Point q : points[b])
                    widest = std::max(widest, metresApart(p, q));
    std::vector<std::string> written;
    std::string line = quotedName(base) + " is " + std::to_string(groups.groups) +
                       " stations, since its stops lie up to " + distanceText(widest) + " apart:";
    for (int n = 1; written.size() < static_cast<std::size_t>(groups.groups); ++n) {
        std::string numbered = base + " (" + std::to_string(n) + ")";
        if (taken.contains(numbered)) continue;
        auto group = static_cast<int>(written.size());
        auto first = static_cast<std::size_t>(
            std::find(groups.groupOf.begin(), groups.groupOf.end(), group) -
            groups.groupOf.begin());
        line += std::string(group == 0 ? " " : ", ") + quotedName(numbered) + " (stop " +
                quotedName(feed.stops[static_cast<std::size_t>(tops[first])].id) + ")";
        written.push_back(std::move(numbered));
    }
    for (std::size_t t = 0; t < tops.size(); ++t)
        stations.name[static_cast<std::size_t>(tops[t])] =
            written[static_cast<std::size_t>(groups.groupOf[t])];
    summary.namesSplit.push_back(line);
}

// Stops are one station where they are one place: the platforms of one parent station, and
// stops of one cleaned name that lie within mergeWithin metres of each other (or have no
// position). Only the stops that the selected trips serve count.
Stations nameStations(const Feed& feed, double mergeWithin, ImportSummary& summary) {
    Stations stations;
    std::size_t n = feed.stops.size();
    stations.namedBy.resize(n);
    stations.own.resize(n);
    stations.name.resize(n);
    stations.reported.assign(n, false);
    stations.id.resize(n);
    for (std::size_t s = 0; s < n; ++s) {
        const Stop& stop = feed.stops[s];
        stations.own[s] = cleanName(stop.name);
        if (stations.own[s].empty()) stations.own[s] = cleanName(stop.id);
        if (stations.own[s].empty()) stations.own[s] = "Unnamed stop";
        stations.namedBy[s] = stop.station;
    }
    // Per top station: whether the selected trips serve it, and where its served stops lie.
    std::vector<bool> served(n, false), topServed(n, false);
    for (const StopTime& time : feed.stopTimes)
        served[static_cast<std::size_t>(time.stop)] = true;
    std::vector<std::vector<Point>> points(n);
    for (std::size_t s = 0; s < n; ++s) {
        if (!served[s]) continue;
        auto top = static_cast<std::size_t>(stations.namedBy[s]);
        topServed[top] = true;
        if (feed.stops[s].located) points[top].push_back({feed.stops[s].lat, feed.stops[s].lon});
    }
    // The served top stations of each name, in stops.txt order; the names in the order of
    // their first top.
    std::unordered_map<std::string_view, std::vector<int>> topsOf;
    std::vector<std::string_view> order;
    std::unordered_set<std::string_view> taken;
    for (std::size_t s = 0; s < n; ++s) {
        taken.insert(stations.own[s]);
        stations.name[s] = stations.own[s];
        if (!topServed[s]) continue;
        if (points[s].empty() && feed.stops[s].located)
            points[s].push_back({feed.stops[s].lat, feed.stops[s].lon});
        auto [at, added] = topsOf.try_emplace(stations.own[s]);
        if (added) order.push_back(at->first);
        at->second.push_back(static_cast<int>(s));
    }
    for (std::string_view base : order) {
        const std::vector<int>& tops = topsOf[base];
        if (tops.size() < 2) continue;
        std::vector<std::vector<Point>> theirs;
        theirs.reserve(tops.size());
        for (int top : tops)
            theirs.push_back(std::move(points[static_cast<std::size_t>(top)]));
        nameTops(feed, taken, std::string(base), tops, theirs, mergeWithin, stations, summary);
    }
    std::unordered_map<std::string_view, int> byName;
    for (std::size_t s = 0; s < n; ++s) {
        stations.name[s] = stations.name[static_cast<std::size_t>(stations.namedBy[s])];
        auto [at, added] =
            byName.try_emplace(stations.name[s], static_cast<int>(stations.names.size()));
        if (added) stations.names.push_back(stations.name[s]);
        stations.id[s] = at->second;
    }
    return stations;
}

void reportName(const Feed& feed, Stations& stations, int stop, ImportSummary& summary) {
    auto s = static_cast<std::size_t>(stations.namedBy[static_cast<std::size_t>(stop)]);
    if (stations.reported[s]) return;
    stations.reported[s] = true;
    const Stop& named = feed.stops[s];
    // A number added to tell apart the places of one name is reported with the split.
    if (named.name == stations.own[s]) return;
    summary.namesChanged.push_back("stop " + quotedName(named.id) + ": " + quotedName(named.name) +
                                   " is written " + quotedName(stations.name[s]));
}

// A line of stations (ids), in the order a trip serves them.
using Line = std::vector<int>;

// The stations of a pattern, a station repeated on consecutive stops once.
Line stationLine(const Stations& stations, const std::vector<int>& stops) {
    Line line;
    for (int stop : stops) {
        int station = stations.id[static_cast<std::size_t>(stop)];
        if (line.empty() || line.back() != station) line.push_back(station);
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

// ---- Route pairs ---------------------------------------------------------------------------
// busroute builds a pair's hops along its outbound line, from the outbound's last station to
// the return's first, and along the return line; every one of them must be a hop that a trip of
// the bus runs, or a route could ride a bus where it never goes.
struct HopHash {
    std::size_t operator()(std::pair<int, int> hop) const {
        return static_cast<std::size_t>(hop.first) * 1000003u ^
               static_cast<std::size_t>(hop.second);
    }
};
using HopSet = std::unordered_set<std::pair<int, int>, HopHash>;

void addHops(const Line& line, HopSet& hops) {
    for (std::size_t i = 1; i < line.size(); ++i)
        hops.emplace(line[i - 1], line[i]);
}

// One distinct line of a bus's trips.
struct BusLine {
    Line stations;
    long trips = 0;                // how many departures run it
    std::size_t first = 0;         // its first trip's position in trips.txt order, the tie-break
    int direction = kNoDirection;  // that of its first trip
};

struct PairLines {
    Line outbound, back;  // back: one station alone when no other line of the bus goes on there
};

// The pairs of one bus as they are chosen, with what they hold so far.
struct PairPlan {
    const std::vector<BusLine>& lines;
    HopSet runs;                     // every hop a trip of the bus runs
    std::unordered_set<int> served;  // stations on a chosen line
    HopSet written;                  // hops the chosen pairs give
    std::vector<PairLines> pairs;
    std::vector<int> loneEnds;  // stations where a chosen line ends one way
};

bool joins(const PairPlan& plan, const Line& outbound, const Line& back) {
    return outbound.back() == back.front() || plan.runs.contains({outbound.back(), back.front()});
}

void choose(PairPlan& plan, PairLines pair) {
    for (const Line* line : {&pair.outbound, &pair.back}) {
        plan.served.insert(line->begin(), line->end());
        addHops(*line, plan.written);
    }
    if (pair.outbound.back() != pair.back.front())
        plan.written.emplace(pair.outbound.back(), pair.back.front());
    if (pair.back.size() == 1) plan.loneEnds.push_back(pair.back.front());
    plan.pairs.push_back(std::move(pair));
}

// How much a piece of line adds to the plan beside the stations of a line (beside): stations,
// then hops, not yet written.
std::pair<std::size_t, std::size_t> gain(const PairPlan& plan,
                                         const std::unordered_set<int>& beside, const Line& piece) {
    std::size_t stations = 0, hops = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        int s = piece[i];
        if (!plan.served.contains(s) && !beside.contains(s)) ++stations;
        if (i > 0 && !plan.written.contains({piece[i - 1], s})) ++hops;
    }
    return {stations, hops};
}

// line with the partner that adds the most: the rest of a candidate line from where line ends
// (line goes out), or a candidate line up to where line begins (line comes back); the station
// alone where line ends when no candidate passes there.
PairLines partnered(const PairPlan& plan, const Line& line,
                    const std::vector<const BusLine*>& from) {
    PairLines best{line, {line.back()}};
    int direction = kNoDirection;
    for (const BusLine& known : plan.lines)
        if (known.stations == line) direction = known.direction;
    using Score = std::tuple<std::size_t, std::size_t, bool, bool, long, std::size_t>;
    Score bestScore{0, 0, false, false, 0, 0};
    bool found = false;
    const std::unordered_set<int> beside(line.begin(), line.end());
    auto consider = [&](PairLines pair, const Line& piece, const BusLine& source) {
        auto [stations, hops] = gain(plan, beside, piece);
        // More stations, more hops, line going out, a partner of the other direction, more
        // trips, then the earlier trip.
        Score score{stations,
                    hops,
                    pair.outbound == line,
                    direction != kNoDirection && source.direction != kNoDirection &&
                        source.direction != direction,
                    source.trips,
                    std::numeric_limits<std::size_t>::max() - source.first};
        if (found && score <= bestScore) return;
        found = true;
        bestScore = score;
        best = std::move(pair);
    };
    for (const BusLine* candidate : from) {
        const Line& other = candidate->stations;
        if (other == line) continue;
        auto end = std::find(other.begin(), other.end() - 1, line.back());
        if (end != other.end() - 1) {
            Line rest(end, other.end());
            consider({line, rest}, rest, *candidate);
        }
        auto start = std::find(other.rbegin(), other.rend() - 1, line.front());
        if (start != other.rend() - 1) {
            Line upTo(other.begin(), start.base());
            consider({upTo, line}, upTo, *candidate);
        }
    }
    return best;
}

// The line that adds the most to the plan (a tie to the line of more trips, then to the earlier
// trip): of stations not yet served, or with byHops, of hops not yet written. Null when none
// adds any.
const BusLine* nextLine(const PairPlan& plan, bool byHops) {
    const BusLine* next = nullptr;
    std::size_t nextGain = 0;
    for (const BusLine& line : plan.lines) {
        auto [stations, hops] = gain(plan, {}, line.stations);
        std::size_t adds = byHops ? hops : stations;
        if (adds == 0) continue;
        if (!next || adds > nextGain ||
            (adds == nextGain && (line.trips > next->trips ||
                                  (line.trips == next->trips && line.first < next->first)))) {
            next = &line;
            nextGain = adds;
        }
    }
    return next;
}

// The route pairs of a bus: the first from its main lines, then, unless mainOnly, one per line
// that adds the most stations not yet served, until every station of its trips is served, and
// then one per line that adds the most hops not yet written, until every hop its trips run is
// written. Each such line holds what it adds, and its partner adds no hop that no trip runs, so
// both loops end, after at most one pair per line.
PairPlan planPairs(const std::vector<BusLine>& lines, const Line& outbound, const Line* back,
                   bool mainOnly) {
    PairPlan plan{lines, {}, {}, {}, {}, {}};
    for (const BusLine& line : lines)
        addHops(line.stations, plan.runs);
    std::vector<const BusLine*> partners;
    for (const BusLine& line : lines)
        if (!mainOnly || line.stations == outbound || (back && line.stations == *back))
            partners.push_back(&line);
    if (back && joins(plan, outbound, *back)) {
        choose(plan, {outbound, *back});
    } else if (back && joins(plan, *back, outbound)) {
        choose(plan, {*back, outbound});
    } else {
        // The main lines do not meet: each gets a partner of its own.
        choose(plan, partnered(plan, outbound, partners));
        if (back) choose(plan, partnered(plan, *back, partners));
    }
    if (mainOnly) return plan;
    for (bool byHops : {false, true})
        while (const BusLine* next = nextLine(plan, byHops))
            choose(plan, partnered(plan, next->stations, partners));
    return plan;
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
    // Halves paired without a short name keep the first one's long name: there is no other.
    std::string longName = first.longName;
    for (int r : routes)
        if (!first.shortName.empty() &&
            feed.routes[static_cast<std::size_t>(r)].longName != longName)
            longName.clear();
    std::string raw = joinNames(first.shortName, longName);
    if (raw.empty()) raw = first.id;
    std::string name = cleanName(raw);
    if (name.empty()) name = cleanName(first.id);
    if (name.empty()) name = "Unnamed route";
    if (name != raw)
        summary.namesChanged.push_back(describe(first) + ": bus name " + quotedName(raw) +
                                       " is written " + quotedName(name));
    return name;
}

// The directions a route's trips have, as a bit set: 1 for 0, 2 for 1, 4 for none.
int directionsOf(const Feed& feed, const std::vector<int>& trips) {
    int kinds = 0;
    for (int t : trips) {
        const Trip& trip = feed.trips[static_cast<std::size_t>(t)];
        if (trip.weight > 0) kinds |= trip.direction == kNoDirection ? 4 : 1 << trip.direction;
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
        text += quotedName(feed.routes[static_cast<std::size_t>(routes[i])].id);
    }
    return text;
}

// Whether two long names name one line's two directions: "A - B" and "B - A".
bool mirrored(const std::string& a, const std::string& b) {
    std::size_t at = a.find(kWrittenSeparator);
    if (at == std::string::npos || a.find(kWrittenSeparator, at + 1) != std::string::npos)
        return false;
    return b == a.substr(at + kWrittenSeparator.size()) + std::string(kWrittenSeparator) +
                    a.substr(0, at);
}

// Pairs the routes that publish one direction each without a short name, so that each pair is
// one bus: routes of one agency and type, each of one direction or none, whose most common
// lines swap their end stations or whose long names mirror each other, and that run at least
// one hop each way between the same two stations. The best match (the most such hops) pairs
// first; a pair stands where its first route does.
std::vector<std::vector<int>> pairOneWayRoutes(const Feed& feed, const Stations& stations,
                                               const Patterns& patterns,
                                               const std::vector<std::vector<int>>& tripsOf,
                                               std::vector<std::vector<int>> groups) {
    struct Half {
        std::size_t group;
        const Route* route;
        Line line;  // its most common line
        HopSet hops;
    };
    std::vector<Half> halves;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].size() != 1) continue;
        auto r = static_cast<std::size_t>(groups[g][0]);
        const Route& route = feed.routes[r];
        int kinds = directionsOf(feed, tripsOf[r]);
        if (!route.shortName.empty() || kinds == 0 || (kinds & (kinds - 1)) != 0) continue;
        std::vector<int> trips;
        for (int t : tripsOf[r])
            if (patterns.ofTrip[static_cast<std::size_t>(t)] >= 0) trips.push_back(t);
        int common = mostCommon(trips, patterns, [](int, int) { return true; });
        if (common < 0) continue;
        Line line = stationLine(stations, patterns.stops[static_cast<std::size_t>(common)]);
        if (line.size() < 2) continue;
        HopSet hops;
        addHops(line, hops);
        halves.push_back({g, &route, std::move(line), std::move(hops)});
    }
    struct Match {
        std::size_t shared, a, b;
    };
    std::vector<Match> matches;
    for (std::size_t a = 0; a < halves.size(); ++a) {
        for (std::size_t b = a + 1; b < halves.size(); ++b) {
            const Half &x = halves[a], &y = halves[b];
            if (x.route->agency != y.route->agency || x.route->type != y.route->type) continue;
            bool swapped = x.line.front() == y.line.back() && x.line.back() == y.line.front();
            if (!swapped && !mirrored(x.route->longName, y.route->longName)) continue;
            std::size_t shared = 0;
            for (auto [from, to] : x.hops)
                shared += y.hops.contains({to, from}) ? 1 : 0;
            if (shared > 0) matches.push_back({shared, a, b});
        }
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& m, const Match& n) { return m.shared > n.shared; });
    std::vector<bool> paired(halves.size(), false);
    std::vector<bool> dropped(groups.size(), false);
    for (const Match& m : matches) {
        if (paired[m.a] || paired[m.b]) continue;
        paired[m.a] = paired[m.b] = true;
        groups[halves[m.a].group].push_back(groups[halves[m.b].group][0]);
        dropped[halves[m.b].group] = true;
    }
    std::vector<std::vector<int>> result;
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (!dropped[g]) result.push_back(std::move(groups[g]));
    return result;
}

// The distinct lines of a bus's trips (in trips.txt order), each of two or more stations.
std::vector<BusLine> linesOf(const Feed& feed, const Stations& stations, const Patterns& patterns,
                             const std::vector<int>& trips) {
    std::vector<BusLine> lines;
    std::map<Line, std::size_t> index;
    std::unordered_map<int, int> ofPattern;  // pattern -> line, or -1 for fewer than two stations
    for (std::size_t i = 0; i < trips.size(); ++i) {
        int p = patterns.ofTrip[static_cast<std::size_t>(trips[i])];
        auto [known, added] = ofPattern.try_emplace(p, -1);
        if (added) {
            Line line = stationLine(stations, patterns.stops[static_cast<std::size_t>(p)]);
            if (line.size() >= 2) {
                auto [at, isNew] = index.try_emplace(line, lines.size());
                if (isNew)
                    lines.push_back({std::move(line), 0, i,
                                     feed.trips[static_cast<std::size_t>(trips[i])].direction});
                known->second = static_cast<int>(at->second);
            }
        }
        if (known->second >= 0)
            lines[static_cast<std::size_t>(known->second)].trips +=
                patterns.weight[static_cast<std::size_t>(trips[i])];
    }
    return lines;
}

// Reports the name changes of the stops that make the stations of the chosen pairs, in the
// order the pairs list the stations.
void reportStations(const Feed& feed, Stations& stations, const Patterns& patterns,
                    const std::vector<int>& trips, const PairPlan& plan, ImportSummary& summary) {
    std::unordered_map<int, std::vector<int>> stopsOf;  // station -> its stops the trips serve
    std::unordered_set<int> seenPatterns, seenStops;
    for (int t : trips) {
        int p = patterns.ofTrip[static_cast<std::size_t>(t)];
        if (!seenPatterns.insert(p).second) continue;
        for (int stop : patterns.stops[static_cast<std::size_t>(p)])
            if (seenStops.insert(stop).second)
                stopsOf[stations.id[static_cast<std::size_t>(stop)]].push_back(stop);
    }
    for (const PairLines& pair : plan.pairs)
        for (const Line* line : {&pair.outbound, &pair.back})
            for (int station : *line)
                for (int stop : stopsOf[station])
                    reportName(feed, stations, stop, summary);
}

std::string oneWayLine(const std::string& who, const Stations& stations, const PairPlan& plan) {
    std::vector<int> ends;
    for (int end : plan.loneEnds)
        if (std::find(ends.begin(), ends.end(), end) == ends.end()) ends.push_back(end);
    std::string text = who + (ends.size() == 1 ? ": its line to " : ": its lines to ");
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (i > 0) text += i + 1 == ends.size() ? " and " : ", ";
        text += quotedName(stations.names[static_cast<std::size_t>(ends[i])]);
    }
    return text +
           (ends.size() == 1 ? " returns as that station alone"
                             : " return as their last station alone") +
           ", since no other line of it goes on from there";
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
            error = "--routes: no route has the route_id or route_short_name " + quotedName(wanted);
            return false;
        }
    }
    if (options.agencyGiven) {
        bool known = std::find(feed.agencies.begin(), feed.agencies.end(), options.agency) !=
                         feed.agencies.end() ||
                     std::any_of(feed.routes.begin(), feed.routes.end(),
                                 [&](const Route& r) { return r.agency == options.agency; });
        if (!known) {
            error = "--agency: no agency has the agency_id " + quotedName(options.agency);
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

namespace {

// Kilometres between two points on the earth, along its surface.
double kilometres(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRadian = 3.14159265358979323846 / 180, kEarthRadiusKm = 6371;
    double dLat = (lat2 - lat1) * kRadian, dLon = (lon2 - lon1) * kRadian;
    double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
               std::cos(lat1 * kRadian) * std::cos(lat2 * kRadian) * std::sin(dLon / 2) *
                   std::sin(dLon / 2);
    return 2 * kEarthRadiusKm * std::asin(std::sqrt(std::min(1.0, h)));
}

// Whether the stop, or else the nearest of its parents that has a position, lies within the
// radius of the point.
bool stopNear(const Feed& feed, std::size_t stop, const ImportOptions& options) {
    for (std::size_t steps = 0; steps <= feed.stops.size(); ++steps) {
        const Stop& s = feed.stops[stop];
        if (s.located)
            return kilometres(s.lat, s.lon, options.nearLat, options.nearLon) <= options.radiusKm;
        if (s.parent < 0) return false;
        stop = static_cast<std::size_t>(s.parent);
    }
    return false;
}

}  // namespace

bool narrowRoutes(Feed& feed, const ImportOptions& options, ImportSummary& summary,
                  std::string& error) {
    if (!options.nearGiven && options.busiest <= 0) return true;
    auto leaveOut = [&](Route& route) {
        route.selected = false;
        ++summary.routesNotSelected;
    };
    if (options.nearGiven) {
        std::vector<bool> near(feed.stops.size());
        for (std::size_t s = 0; s < feed.stops.size(); ++s)
            near[s] = stopNear(feed, s, options);
        std::vector<bool> serves(feed.routes.size(), false);
        for (const StopTime& time : feed.stopTimes)
            if (near[static_cast<std::size_t>(time.stop)])
                serves[static_cast<std::size_t>(
                    feed.trips[static_cast<std::size_t>(time.trip)].route)] = true;
        bool anySelected = false, anyNear = false;
        for (std::size_t r = 0; r < feed.routes.size(); ++r) {
            if (!feed.routes[r].selected) continue;
            anySelected = true;
            if (serves[r])
                anyNear = true;
            else
                leaveOut(feed.routes[r]);
        }
        if (anySelected && !anyNear) {
            error = "--near: no selected route serves a stop within " + options.radiusText +
                    " km of " + options.nearText;
            return false;
        }
    }
    if (options.busiest > 0) {
        std::vector<long> trips(feed.routes.size(), 0);  // departures selected
        for (const Trip& trip : feed.trips)
            trips[static_cast<std::size_t>(trip.route)] += trip.weight;
        std::vector<std::size_t> order;
        for (std::size_t r = 0; r < feed.routes.size(); ++r)
            if (feed.routes[r].selected) order.push_back(r);
        // The most trips first; a tie keeps routes.txt order.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return trips[a] > trips[b]; });
        for (std::size_t i = static_cast<std::size_t>(options.busiest); i < order.size(); ++i)
            leaveOut(feed.routes[order[i]]);
    }
    std::erase_if(feed.stopTimes, [&](const StopTime& time) {
        const Trip& trip = feed.trips[static_cast<std::size_t>(time.trip)];
        return !feed.routes[static_cast<std::size_t>(trip.route)].selected;
    });
    return true;
}

std::vector<BusLines> makeBusLines(Feed& feed, bool mainPatterns, double mergeWithin,
                                   ImportSummary& summary,
                                   std::unordered_map<std::string, StationPlace>& places) {
    Patterns patterns = findPatterns(feed);
    Stations stations = nameStations(feed, mergeWithin, summary);
    std::vector<std::vector<int>> tripsOf(feed.routes.size());
    for (std::size_t t = 0; t < feed.trips.size(); ++t)
        tripsOf[static_cast<std::size_t>(feed.trips[t].route)].push_back(static_cast<int>(t));

    std::vector<BusLines> buses;
    std::vector<bool> placed(feed.stops.size(), false);  // the stop counts in its station's place
    std::unordered_map<std::string, std::pair<StationPlace, int>> sums;
    for (const std::vector<int>& routes :
         pairOneWayRoutes(feed, stations, patterns, tripsOf, groupRoutes(feed, tripsOf))) {
        std::vector<int> trips;  // with a pattern, in trips.txt order
        bool anyTrip = false, anySelected = false;
        for (int r : routes) {
            for (int t : tripsOf[static_cast<std::size_t>(r)]) {
                anyTrip = true;
                anySelected = anySelected || feed.trips[static_cast<std::size_t>(t)].weight > 0;
                if (patterns.ofTrip[static_cast<std::size_t>(t)] >= 0) trips.push_back(t);
            }
        }
        std::sort(trips.begin(), trips.end());
        const Route& first = feed.routes[static_cast<std::size_t>(routes[0])];
        std::string who = routes.size() > 1 ? "routes " + namesOf(feed, routes) : describe(first);
        if (trips.empty()) {
            summary.routesSkipped.push_back(
                who + (!anyTrip ? ": no trips"
                       : anySelected
                           ? ": no trip with two or more stops"
                           : ": no trip " + std::string(summary.byHours ? "leaves " : "runs ") +
                                 summary.selection));
            continue;
        }
        Choice choice = chooseLines(feed, stations, patterns, trips, routes.size() > 1);
        Line outbound = stationLine(stations, choice.outbound);
        if (outbound.size() < 2) {
            summary.routesSkipped.push_back(who + ": its stops make fewer than two stations");
            continue;
        }
        Line back = stationLine(stations, choice.back);
        std::vector<BusLine> lines = linesOf(feed, stations, patterns, trips);
        PairPlan plan =
            planPairs(lines, outbound, back.size() >= 2 ? &back : nullptr, mainPatterns);

        BusLines bus;
        reportStations(feed, stations, patterns, trips, plan, summary);
        auto names = [&](const Line& line) {
            std::vector<std::string> text;
            for (int station : line)
                text.push_back(stations.names[static_cast<std::size_t>(station)]);
            return text;
        };
        for (const PairLines& pair : plan.pairs)
            bus.pairs.push_back({names(pair.outbound), names(pair.back)});
        bus.name = busName(feed, routes, summary);
        bus.agency = first.agency;
        bus.routes = routes;
        if (routes.size() > 1)
            summary.merges.push_back("routes " + namesOf(feed, routes) +
                                     " (one per direction) make the bus " + quotedName(bus.name));
        if (!plan.loneEnds.empty()) summary.oneWay.push_back(oneWayLine(who, stations, plan));
        for (int t : trips) {
            for (int stop : patterns.stops[static_cast<std::size_t>(
                     patterns.ofTrip[static_cast<std::size_t>(t)])]) {
                auto s = static_cast<std::size_t>(stop);
                if (placed[s] || !feed.stops[s].located || !plan.served.contains(stations.id[s]))
                    continue;
                placed[s] = true;
                auto& [sum, count] = sums[stations.name[s]];
                sum.lat += feed.stops[s].lat;
                sum.lon += feed.stops[s].lon;
                ++count;
            }
        }
        buses.push_back(std::move(bus));
    }
    places.clear();
    for (const auto& [name, sum] : sums)
        places[name] = {sum.first.lat / sum.second, sum.first.lon / sum.second};
    return buses;
}

std::vector<std::string> stationNames(const Feed& feed, double mergeWithin) {
    ImportSummary unused;
    return nameStations(feed, mergeWithin, unused).name;
}
