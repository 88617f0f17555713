// one_shot: the route and station answers of a one-shot run, in text and JSON.
#include "app/one_shot.hpp"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "app/itinerary.hpp"
#include "app/route_query.hpp"
#include "app/station_search.hpp"
#include "app/text_output.hpp"
#include "network/bus_table.hpp"
#include "network/journeys.hpp"
#include "network/path_search.hpp"
#include "text/message_text.hpp"
#include "text/utf8.hpp"

namespace {

using Json = nlohmann::ordered_json;

std::string idText(int id) {
    // A 32-bit int needs at most 11 characters ("-2147483648"), so std::to_chars has room to spare
    // and its error code goes unread. It writes no terminating NUL, hence the string built from
    // two pointers.
    char digits[16];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
}

const char* stationName(const Model& model, int id) {
    // A null from getVertex becomes the empty name here, so callers can append the result or build
    // a std::string from it without a test of their own.
    const char* name = getVertex(model.graph, id);
    return name != nullptr ? name : "";
}

// A bus's name as the bus table holds it for the bus's own code.
const char* busName(const Model& model, int bus) {
    return busNameOf(model.busTable, bus);
}

// The names of a ride's buses in bus order, a name that two buses share once: a feed may give
// two buses one name, and naming it twice tells the rider nothing.
std::vector<const char*> rideNames(const Model& model, const Ride& ride) {
    std::vector<const char*> names;
    for (int bus : ride.buses) {
        const char* name = busName(model, bus);
        // The string_view makes this a comparison of the text; two plain pointers would compare as
        // addresses, and equal names stored in two places would both stay.
        if (std::none_of(names.begin(), names.end(),
                         [&](const char* seen) { return std::string_view(seen) == name; }))
            names.push_back(name);
    }
    return names;
}

// ---- Finding the two stations --------------------------------------------------------------
void listStation(const Model& model, int id, std::string& out) {
    out.append("  ").append(idText(id)).append(" - ").append(stationName(model, id)).append("\n");
}

// Finds one typed station, or explains on standard error why there is none.
bool resolve(const Model& model, StationIndex& index, const std::string& typed, int& id) {
    // Only MatchKind::Station sets id and returns from inside the switch. Every other kind adds
    // its explanation to why and falls through to the one write below, leaving id as the caller
    // had it.
    StationMatch match = findStation(model.graph, index, typed);
    std::string why = "busroute: ";
    switch (match.kind) {
        case MatchKind::Station:
            id = match.id;
            return true;
        case MatchKind::NoSuchId:
            why.append("no station has the id ").append(typed).append("\n");
            break;
        case MatchKind::NoMatch:
            why.append("no station is named ").append(quotedName(typed));
            // The colon promises a list, so it is added only when there are candidates; without
            // any, the message ends after the quoted name.
            if (!match.candidates.empty()) why.append("; the nearest names:");
            why.append("\n");
            for (int candidate : match.candidates)
                listStation(model, candidate, why);
            break;
        case MatchKind::TooLong:
            why.append("no station is named ")
                .append(quotedName(typed))
                .append("; the text is far longer than every station's name\n");
            break;
        case MatchKind::Ambiguous:
            why.append(quotedName(typed)).append(" names several stations:\n");
            for (int candidate : match.candidates)
                listStation(model, candidate, why);
            // match.more counts the stations that match but are not among the candidates, so a
            // long list ends with a count instead of every name.
            if (match.more > 0) why.append("  and ").append(idText(match.more)).append(" more\n");
            break;
    }
    writeTexts(stderr, {why});
    return false;
}

// ---- JSON ----------------------------------------------------------------------------------
Json stationJson(const Model& model, int id) {
    ValidText name = validUtf8(stationName(model, id));
    Json station = {{"id", id}, {"name", name.text}};
    if (name.replaced) station["name_replaced"] = true;
    return station;
}

// The names into holder["buses"], and "buses_replaced" beside them where needed.
void busesJson(const std::vector<const char*>& busNames, Json& holder) {
    Json names = Json::array();
    bool replaced = false;
    for (const char* bus : busNames) {
        ValidText name = validUtf8(bus);
        // The flag is kept once set: one replaced name marks the whole list, and a later name that
        // is valid must not clear it.
        replaced = replaced || name.replaced;
        names.push_back(name.text);
    }
    holder["buses"] = std::move(names);
    if (replaced) holder["buses_replaced"] = true;
}

// The document as every answer prints it: indented by two, ending with a line end.
std::string jsonText(const Json& document) {
    // The names are valid UTF-8 already; replace is the non-throwing path should one not be.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool writeJson(const Json& document) {
    return writeTexts(stdout, {jsonText(document)});
}

// ---- The route -----------------------------------------------------------------------------
struct Route {
    std::vector<int> stations;            // source first
    // One entry fewer than stations: buses[i] belongs to the hop from stations[i] to stations[i +
    // 1].
    std::vector<std::vector<int>> buses;  // the buses of every hop, in route order
    std::vector<Ride> rides;
};

Route routeOf(const Model& model, const RideIndex& rides, const std::vector<int>& path) {
    Route route;
    // The search gives the path destination first, so it is copied backwards: a path of 7, 4, 2
    // becomes the stations 2, 4, 7, with the hops 2 to 4 and 4 to 7.
    route.stations.assign(path.rbegin(), path.rend());
    // Written as i + 1 < size because size() is unsigned: for an empty path, size() - 1 would wrap
    // to a huge number and the loop would read past the end.
    for (std::size_t i = 0; i + 1 < route.stations.size(); ++i) {
        const char* label = getEdgeValue(model.graph, route.stations[i], route.stations[i + 1]);
        // A hop without a label still gets an entry, an empty one, so that buses stays in step
        // with the hops.
        route.buses.push_back(label != nullptr ? busesOfLabel(label) : std::vector<int>{});
    }
    route.rides = splitRoute(rides, route.stations);
    return route;
}

// The rides of a route or journey, one line each, every ride after the first a change of bus.
void appendRides(const Model& model, const std::vector<int>& stations,
                 const std::vector<Ride>& rides, std::string& text) {
    for (const Ride& ride : rides) {
        // The first ride is known by its address, which works because ride is a reference into the
        // same vector that front() reads.
        if (&ride != &rides.front()) text.append("change to ");
        std::vector<const char*> names = rideNames(model, ride);
        for (std::size_t b = 0; b < names.size(); ++b) {
            if (b > 0) text.append(" / ");
            text.append(names[b]);
        }
        // firstHop is the ride's first hop and endHop the one after its last, so endHop is also
        // the index of the station where the rider gets off. A ride with firstHop 2 and endHop 5
        // runs hops 2, 3 and 4: three stops, from stations[2] to stations[5].
        int stops = ride.endHop - ride.firstHop;
        text.append(": ")
            .append(stationName(model, stations[static_cast<std::size_t>(ride.firstHop)]))
            .append(" -> ")
            .append(stationName(model, stations[static_cast<std::size_t>(ride.endHop)]))
            .append(" (")
            .append(counted(stops, "stop", "stops"))
            .append(")\n");
    }
}

// Each journey's block: its counts, then its rides as the itinerary gives them.
void appendJourneys(const Model& model, const std::vector<Journey>& journeys, std::string& text) {
    for (const Journey& journey : journeys) {
        text.append(counted(static_cast<int>(journey.rides.size()), "ride", "rides"))
            .append(", ")
            .append(counted(journey.stops, "stop", "stops"))
            .append("\n");
        // Hop numbers count along the journey's own stations, so these are passed and not the
        // route's. A journey without rides adds nothing after its line of counts.
        appendRides(model, journey.stations, journey.rides, text);
    }
}

// One ride schema for every answer that lists rides.
Json ridesJson(const Model& model, const std::vector<int>& stations,
               const std::vector<Ride>& rides) {
    // Made an array explicitly: a default Json is null, and an empty list would then print as null
    // instead of [].
    Json list = Json::array();
    for (const Ride& ride : rides) {
        Json entry = Json::object();
        busesJson(rideNames(model, ride), entry);
        // Bare station ids here and in the hops, while the document's own "from" and "to" are
        // objects with id and name.
        entry["from"] = stations[static_cast<std::size_t>(ride.firstHop)];
        entry["to"] = stations[static_cast<std::size_t>(ride.endHop)];
        entry["stops"] = ride.endHop - ride.firstHop;
        list.push_back(std::move(entry));
    }
    return list;
}

Json journeysJson(const Model& model, const std::vector<Journey>& journeys) {
    Json list = Json::array();
    for (const Journey& journey : journeys)
        list.push_back({{"rides", ridesJson(model, journey.stations, journey.rides)},
                        {"stops", journey.stops}});
    return list;
}

Json routeJson(const Model& model, int from, int to, bool connected, const Route& route) {
    // ordered_json keeps keys in the order they are inserted, so this list fixes their order in
    // the output. The three arrays are entered empty at once, so a document without a route still
    // has every key.
    Json document = {{"from", stationJson(model, from)},
                     {"to", stationJson(model, to)},
                     {"connected", connected},
                     {"stations", Json::array()},
                     {"hops", Json::array()},
                     {"rides", Json::array()}};
    for (int id : route.stations)
        document["stations"].push_back(stationJson(model, id));
    // The loop runs over buses, which is one shorter than stations, so stations[i + 1] exists. A
    // single station has no buses entry and gives no hop.
    for (std::size_t i = 0; i < route.buses.size(); ++i) {
        Json hop = {{"from", route.stations[i]}, {"to", route.stations[i + 1]}};
        std::vector<const char*> names;
        // Each bus of the hop is named, so a name that two buses share appears twice here, unlike
        // in the rides, where rideNames keeps it once.
        for (int bus : route.buses[i])
            names.push_back(busName(model, bus));
        busesJson(names, hop);
        document["hops"].push_back(std::move(hop));
    }
    document["rides"] = ridesJson(model, route.stations, route.rides);
    return document;
}

}  // namespace

std::string routeDocument(const Model& model, const RideIndex& rides, int from, int to,
                          bool withJourneys, bool& connected) {
    std::vector<Journey> journeys;
    if (withJourneys) journeys = paretoJourneys(rides, from, to);
    Route route;
    if (from == to) {
        // One station is its own route, with nothing to ride.
        route.stations.push_back(from);
        connected = true;
    } else {
        std::vector<int> path;
        fewestStopsRoute(model.graph, from, to, path);
        route = routeOf(model, rides, path);
        // An empty path is how the search says there is no route; routeOf then gives empty lists
        // and the document says "connected": false.
        connected = !path.empty();
    }
    Json document = routeJson(model, from, to, connected, route);
    // Added last and only on request, so without journeys the document has no such key rather than
    // an empty one.
    if (withJourneys) document["journeys"] = journeysJson(model, journeys);
    return jsonText(document);
}

int answerRoute(const Model& model, const CommandLine& line) {
    StationIndex index = emptyStationIndex();
    int from = 0, to = 0;
    // The || stops at the first failure: when the source is not found, the destination is not
    // looked up and only one explanation is written. Nothing has gone to standard output by then.
    if (!resolve(model, index, line.from, from) || !resolve(model, index, line.to, to)) return 2;
    // The index is built from model.routePairs, which buildModel fills only when asked to;
    // runBusroute asks for it in Mode::Route.
    RideIndex rides = indexRides(model.routePairs);
    if (line.json) {
        bool connected = false;
        std::string document = routeDocument(model, rides, from, to, line.journeys, connected);
        writeTexts(stdout, {document});
        return connected || from == to ? 0 : 1;
    }
    std::vector<Journey> journeys;
    if (line.journeys) journeys = paretoJourneys(rides, from, to);

    // Settled before any search, as there is nothing to ride; the journeys still follow the
    // message when they were asked for.
    if (from == to) {
        std::string text = "Your current location and destination are identical\n";
        appendJourneys(model, journeys, text);
        writeTexts(stdout, {text});
        return 0;
    }

    std::vector<int> path;
    fewestStopsRoute(model.graph, from, to, path);
    Route route = routeOf(model, rides, path);
    // The route was already formed from the empty path, so routeOf has to accept one. No journeys
    // are printed in this case, even if asked for.
    if (path.empty()) {
        std::fputs("Given source and destination are not connected\n", stdout);
        return 1;
    }
    std::string ids;
    for (int id : route.stations)
        ids.append(idText(id)).push_back(' ');
    ids.push_back('\n');
    // The ids go out before printPath is called, and the rides and journeys wait until it has
    // returned true; if it returns false, the answer ends there with status 1.
    writeTexts(stdout, {ids});
    int count = static_cast<int>(path.size());
    if (!printPath(model.graph, model.busTable, count, path)) return 1;
    std::string text;
    appendRides(model, route.stations, route.rides, text);
    appendJourneys(model, journeys, text);
    writeTexts(stdout, {text});
    return 0;
}

int answerStations(const Model& model, const CommandLine& line) {
    std::vector<int> ids;
    if (line.hasText) {
        StationIndex index = emptyStationIndex();
        ids = stationsHolding(model.graph, index, line.text);
    } else {
        // The tree's nodes form a ring through its head node, vertices, which holds no station.
        // The walk starts at the node after it and ends on coming back to it, so an empty graph
        // gives no ids.
        for (Jrb* e = model.graph.vertices->next; e != model.graph.vertices; e = e->next)
            ids.push_back(jval_i(e->key));
    }
    if (line.json) {
        Json document = {{"stations", Json::array()}};
        for (int id : ids)
            document["stations"].push_back(stationJson(model, id));
        writeJson(document);
    } else {
        std::string list;
        for (int id : ids)
            list.append(idText(id)).append(" - ").append(stationName(model, id)).push_back('\n');
        writeTexts(stdout, {list});
    }
    // The answer has been written by now even when it is empty: JSON output still gets its
    // document with an empty "stations" array, while standard error gives the reason and the
    // status is 1.
    if (!ids.empty()) return 0;
    if (line.hasText)
        writeTexts(stderr, {"busroute: no station's name holds ", quotedName(line.text), "\n"});
    else
        std::fputs("busroute: the route files hold no station\n", stderr);
    return 1;
}
