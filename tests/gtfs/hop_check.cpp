// hop_check: the import's route files through busroute's own reader and builder.
#include "hop_check.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "containers/jval.hpp"
#include "gtfs/gtfs_program.hpp"
#include "gtfs/route_writer.hpp"
#include "gtfs/station_places.hpp"

namespace {

// The station pairs that each bus's trips serve one after the other, and the stations they
// serve, each with the stops that make it.
struct TripHops {
    // Entries are ordered pairs, so a bus that runs both ways between two stations has two of
    // them. The index is the bus's position in the buses vector, the same number that the
    // network's label codes carry.
    std::vector<std::set<std::pair<std::string, std::string>>> hops;  // per bus index
    std::map<std::string, std::set<int>> served;
};

// Walks the feed's stop times once, mapping each trip through its route to a written bus and each
// stop to its station name. mergeWithin has to be the import's own value, because checkImport
// later compares these names as strings with those of the built network.
TripHops tripHops(const Feed& feed, const std::vector<BusLines>& buses, double mergeWithin) {
    std::vector<std::string> names = stationNames(feed, mergeWithin);
    // -1 marks a route that belongs to no written bus; the trips of such a route are passed over
    // below.
    std::vector<int> busOfRoute(feed.routes.size(), -1);
    for (std::size_t b = 0; b < buses.size(); ++b)
        for (int r : buses[b].routes)
            busOfRoute[static_cast<std::size_t>(r)] = static_cast<int>(b);
    TripHops result;
    result.hops.resize(buses.size());
    // Stop times in trip order, each trip's stops by stop_sequence.
    std::vector<StopTime> times = feed.stopTimes;
    // After this sort, neighbouring entries of one trip are its consecutive stops, which the look
    // back at i - 1 relies on. Being stable, it leaves entries with equal sequence in feed order.
    std::stable_sort(times.begin(), times.end(), [](const StopTime& a, const StopTime& b) {
        return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence;
    });
    for (std::size_t i = 0; i < times.size(); ++i) {
        int bus = busOfRoute[static_cast<std::size_t>(
            feed.trips[static_cast<std::size_t>(times[i].trip)].route)];
        if (bus < 0) continue;
        const std::string& here = names[static_cast<std::size_t>(times[i].stop)];
        result.served[here].insert(times[i].stop);
        // The last stop of one trip and the first of the next are neighbours in the array too, but
        // no bus rides between them.
        if (i == 0 || times[i - 1].trip != times[i].trip) continue;
        const std::string& before = names[static_cast<std::size_t>(times[i - 1].stop)];
        // Two stops of one station in a row make no hop: stops named A, A, B give only A > B.
        if (before != here) result.hops[static_cast<std::size_t>(bus)].emplace(before, here);
    }
    return result;
}

// The farthest two served stops of one station: any two, and two of different parent stations.
void measureStations(const Feed& feed, const TripHops& truth, ImportCheck& check) {
    for (const auto& [name, stops] : truth.served) {
        // Starting b after a takes each pair once; a station with a single served stop has no pair
        // and leaves both maxima as they were.
        for (auto a = stops.begin(); a != stops.end(); ++a) {
            const Stop& p = feed.stops[static_cast<std::size_t>(*a)];
            if (!p.located) continue;
            for (auto b = std::next(a); b != stops.end(); ++b) {
                const Stop& q = feed.stops[static_cast<std::size_t>(*b)];
                if (!q.located) continue;
                double metres = metresApart({p.lat, p.lon}, {q.lat, q.lon});
                check.largestSpan = std::max(check.largestSpan, metres);
                // The maxima start at -1, so even two stops at the same point, 0 metres apart,
                // replace the mark for "none found".
                if (p.station != q.station)
                    check.largestByName = std::max(check.largestByName, metres);
            }
        }
    }
}

}  // namespace

ReadResult readRouteFilesAt(const std::string& outPath, const std::string& retPath) {
    // The reader returns only a status; the routes go into tables shared across the program, from
    // which buildModel later takes them, so whatever an earlier read left is dropped first.
    freeRouteTables();
    std::FILE* out = std::fopen(outPath.c_str(), "r");
    std::FILE* ret = std::fopen(retPath.c_str(), "r");
    ReadResult read = out && ret ? readFile(out, ret) : ReadResult::Unreadable;
    if (out) std::fclose(out);
    if (ret) std::fclose(ret);
    return read;
}

ImportCheck checkImport(const std::string& feedPath, const ImportOptions& options,
                        const std::string& dir) {
    ImportCheck check;
    Feed feed;
    std::vector<BusLines> buses;
    ImportSummary summary;
    std::unordered_map<std::string, StationPlace> places;
    if (!importFeed(feedPath, options, feed, buses, summary, places, check.error)) return check;
    const std::string outPath = dir + "/out.txt", retPath = dir + "/ret.txt";
    // As with a refused import, returning here leaves imported false with the reason in error.
    if (!writeRouteFiles(outPath, retPath, buses, {}, check.error)) return check;
    check.imported = true;
    check.buses = buses.size();
    for (const BusLines& bus : buses)
        check.pairs += bus.pairs.size();
    TripHops truth = tripHops(feed, buses, options.mergeWithin);
    check.stationsServed = truth.served.size();
    check.namesSplit = summary.namesSplit.size();
    measureStations(feed, truth, check);

    ReadResult read = readRouteFilesAt(outPath, retPath);
    if (read != ReadResult::Ok) {
        check.imported = false;
        check.error = "busroute does not read the files written";
        freeRouteTables();
        return check;
    }
    Model model = createModel();
    buildModel(model);
    std::set<std::string> stations;
    // The list is circular and its head holds no entry, so the walk starts at next and ends on
    // returning to the head.
    for (Jrb* v = model.graph.vertices->next; v != model.graph.vertices; v = v->next)
        stations.insert(jval_s(v->val));
    check.stations = stations.size();
    std::set<std::tuple<std::string, std::string, std::size_t>> built;  // (from, to, bus)
    // The edges form two levels: each from vertex holds a tree of to vertices, whose values are
    // the bus labels.
    for (Jrb* from = model.graph.edges->next; from != model.graph.edges; from = from->next) {
        auto* tree = static_cast<Jrb*>(jval_v(from->val));
        for (Jrb* to = tree->next; to != tree; to = to->next) {
            // Counts a directed edge once, however many buses its label names.
            ++check.hops;
            std::string a = getVertex(model.graph, jval_i(from->key));
            std::string b = getVertex(model.graph, jval_i(to->key));
            // A label is the one-byte codes of its buses, 0x31 plus the bus index, joined by "-".
            for (const char* code = jval_s(to->val); *code; ++code) {
                if (*code == '-') continue;
                // Label "1-3" gives buses 0 and 2. Without the cast to unsigned char, a code above
                // 0x7f could turn negative: 0x80 has to give 79. A code below 0x31 wraps to a huge
                // index, which the range test below rejects, so it counts as invented.
                auto bus = static_cast<std::size_t>(static_cast<unsigned char>(*code) - 0x31);
                built.emplace(a, b, bus);
                if (bus < truth.hops.size() && truth.hops[bus].contains({a, b})) continue;
                // The count goes on past 20 while the list stops there, so the total stays exact.
                if (check.inventedCount++ < 20)
                    check.inventedHops.push_back(a + " > " + b + ": bus " + std::to_string(bus));
            }
        }
    }
    for (const auto& [name, stops] : truth.served) {
        if (stations.contains(name)) continue;
        if (check.missingCount++ < 20) check.missingStations.push_back(name);
    }
    // The reverse direction: looking up the bus together with the pair also catches an edge that
    // exists but lacks this bus on its label.
    for (std::size_t bus = 0; bus < truth.hops.size(); ++bus) {
        for (const auto& [a, b] : truth.hops[bus]) {
            if (built.contains({a, b, bus})) continue;
            if (check.missingHopCount++ < 20)
                check.missingHops.push_back(a + " > " + b + ": bus " + std::to_string(bus));
        }
    }
    // The result holds its own copies of the names, so the model and the tables can go before it
    // is returned.
    releaseModel(model);
    freeRouteTables();
    return check;
}
