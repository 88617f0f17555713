// api: the route table and the JSON answers of busroute-serve.
#include "serve/api.hpp"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "app/itinerary.hpp"
#include "app/one_shot.hpp"
#include "app/route_files.hpp"
#include "network/bus_table.hpp"
#include "serve/assets.hpp"
#include "serve/request.hpp"
#include "text/name_key.hpp"
#include "text/utf8.hpp"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kDefaultLimit = 10;
// The refusal text in stationsAnswer spells out "1 to 100", so it has to change together with this
// limit.
constexpr int kMaxLimit = 100;

// Indents by two spaces and leaves non-ASCII text unescaped. The replace handler turns invalid
// UTF-8 into U+FFFD, where the library's default handler would throw; the tiles text in
// makeServeData comes here without passing validUtf8 first.
std::string jsonText(const Json& document) {
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// A missing vertex gives an empty name instead of null, because putName builds a string_view from
// the result and that must not be made from a null pointer.
const char* stationName(const Model& model, int id) {
    const char* name = getVertex(model.graph, id);
    return name != nullptr ? name : "";
}

const char* busName(const Model& model, int bus) {
    return busNameOf(model.busTable, bus);
}

// A name as a JSON string, with "KEY_replaced" beside it where bytes were no UTF-8.
void putName(Json& holder, const char* key, std::string_view bytes) {
    // The flag key is added only when something was replaced, so a reader must take its absence as
    // false.
    ValidText name = validUtf8(bytes);
    holder[key] = name.text;
    if (name.replaced) holder[std::string(key) + "_replaced"] = true;
}

Json stationJson(const ServeData& data, int id) {
    Json station = {{"id", id}};
    putName(station, "name", stationName(*data.model, id));
    // places is indexed by station id and may be shorter than the ids reach, or empty. With 5
    // places, station 7 fails the size test and is sent with its id and name only. The test id >=
    // 0 guards the cast, which would turn a negative id into a huge index.
    auto at = static_cast<std::size_t>(id);
    if (id >= 0 && at < data.places.size() && data.places[at].known) {
        station["lat"] = data.places[at].lat;
        station["lon"] = data.places[at].lon;
    }
    return station;
}

// Content type and cacheable keep Response's defaults, so what is built here goes out as JSON and
// not cacheable.
Response jsonResponse(int status, const Json& document) {
    Response response;
    response.status = status;
    response.body = jsonText(document);
    return response;
}

Json errorJson(int status, std::string_view message) {
    // The message may quote what the client typed, so it is made valid UTF-8 before it enters the
    // document.
    ValidText text = validUtf8(message);
    return {{"error", {{"status", status}, {"message", text.text}}}};
}

// Called by routeAnswer once findStation has given something other than a single station. The
// match's kind chooses the sentence, and its candidates become the suggestions in the order they
// came.
Response notFoundStation(const ServeData& data, const std::string& typed,
                         const StationMatch& match) {
    std::string message;
    switch (match.kind) {
        case MatchKind::NoSuchId:
            message = "no station has the id " + typed;
            break;
        case MatchKind::Ambiguous:
            message = "\"" + typed + "\" names several stations";
            break;
        case MatchKind::TooLong:
            message = "\"" + typed + "\" is far longer than every station's name";
            break;
        default:
            message = "no station is named \"" + typed + "\"";
            break;
    }
    Json document = errorJson(404, message);
    // Starts as an array so that a match without candidates still sends [] and not null.
    Json suggestions = Json::array();
    for (int id : match.candidates)
        suggestions.push_back(stationJson(data, id));
    document["suggestions"] = std::move(suggestions);
    return jsonResponse(404, document);
}

// ---- The answers ---------------------------------------------------------------------------
bool readLimit(const Target& target, int& limit) {
    // An absent parameter leaves limit as the caller set it. After a false return limit may
    // already hold a refused number, so the caller must not use it.
    const std::string* text = queryValue(target, "limit");
    if (text == nullptr) return true;
    auto [rest, failure] = std::from_chars(text->data(), text->data() + text->size(), limit);
    // The number must use up the whole text: "10x" stops at the x and is refused, as are "", "+5"
    // and a number too large for int. "0" and "101" parse but fall outside the range.
    return !text->empty() && failure == std::errc() && rest == text->data() + text->size() &&
           limit >= 1 && limit <= kMaxLimit;
}

// The station search's own answer first (its one station, or its best matches, or its nearest
// names, in its order), then the other names that hold the text piece by piece, in ascending
// id: each station once, up to limit. Only where no name matches do the names nearest it by
// edits fill the list, so that a rider's suggestions never mix unrelated names into matches.
std::vector<int> rankedStations(const Model& model, SearchState& search, std::string_view text,
                                std::size_t limit) {
    StationIndex& index = search.index;
    // This must come before taken is sized, since taken[i] stands for index.ids[i].
    fillStationIndex(model.graph, index);
    std::vector<int> ranked;
    std::vector<char> taken(index.ids.size(), 0);
    // Every source of ids goes through this one gate, so the order of the calls below is the
    // ranking. It drops ids the index does not hold, ids already ranked and whatever comes after
    // the limit is reached. The binary search relies on index.ids being in ascending order.
    auto take = [&](int id) {
        auto at = std::lower_bound(index.ids.begin(), index.ids.end(), id);
        if (at == index.ids.end() || *at != id) return;
        auto i = static_cast<std::size_t>(at - index.ids.begin());
        if (ranked.size() < limit && taken[i] == 0) {
            taken[i] = 1;
            ranked.push_back(id);
        }
    };
    // Text with nothing left in its bare form, such as an empty q, lists the first stations by id
    // up to the limit.
    std::string bare = bareName(text);
    if (bare.empty()) {
        for (int id : index.ids)
            take(id);
        return ranked;
    }
    StationMatch match = findStation(model.graph, index, text);
    // Returning here also spares such a text the edit distance to every name below.
    if (match.kind == MatchKind::TooLong) return ranked;
    if (match.kind == MatchKind::Station) take(match.id);
    for (int id : match.candidates)
        take(id);
    for (int id : stationsHolding(model.graph, index, text))
        take(id);
    bool matched = match.kind == MatchKind::Station || match.kind == MatchKind::Ambiguous;
    if (!matched && ranked.size() < limit) {
        // Pairs compare by edits first and then by id, so names equally near come in ascending id.
        std::vector<std::pair<int, int>> nearest;  // (edits, id)
        for (std::size_t i = 0; i < index.ids.size(); ++i)
            if (taken[i] == 0)
                nearest.emplace_back(editDistance(bare, bareKey(index, i)), index.ids[i]);
        // The test above keeps this subtraction from wrapping around. With limit 10 and 3 ids
        // ranked, at most 7 are sorted to the front; the rest stay unsorted because they are not
        // shown.
        std::size_t shown = std::min(nearest.size(), limit - ranked.size());
        std::partial_sort(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(shown),
                          nearest.end());
        for (std::size_t i = 0; i < shown; ++i)
            take(nearest[i].second);
    }
    return ranked;
}

Response stationsAnswer(const ServeData& data, SearchState& search, const Target& target) {
    const std::string* text = queryValue(target, "q");
    // Only a missing q is an error; an empty one goes on to rankedStations.
    if (text == nullptr) return errorResponse(400, "the parameter q is missing");
    int limit = kDefaultLimit;
    if (!readLimit(target, limit))
        return errorResponse(400, "the parameter limit must be a number from 1 to 100");
    Json stations = Json::array();
    for (int id : rankedStations(*data.model, search, *text, static_cast<std::size_t>(limit)))
        stations.push_back(stationJson(data, id));
    return jsonResponse(200, Json{{"stations", std::move(stations)}});
}

Response routeAnswer(const ServeData& data, SearchState& search, const Target& target) {
    const std::string* from = queryValue(target, "from");
    const std::string* to = queryValue(target, "to");
    if (from == nullptr || from->empty())
        return errorResponse(400, "the parameter from is missing");
    if (to == nullptr || to->empty()) return errorResponse(400, "the parameter to is missing");
    // Nothing here fills the index; makeSearchState did that when the state was made. The source
    // is settled before the destination is looked up, so when both names fail the answer speaks of
    // from alone.
    StationMatch source = findStation(data.model->graph, search.index, *from);
    if (source.kind != MatchKind::Station) return notFoundStation(data, *from, source);
    StationMatch destination = findStation(data.model->graph, search.index, *to);
    if (destination.kind != MatchKind::Station) return notFoundStation(data, *to, destination);
    Response response;
    // routeDocument needs this argument, but its value is not read afterwards: two stations
    // without a connection still get status 200, and the body has to tell.
    bool connected = false;
    response.body =
        routeDocument(*data.model, data.rides, source.id, destination.id, true, connected);
    return response;
}

std::string busesDocument(const Model& model) {
    Json buses = Json::array();
    std::size_t line = 0;
    for (std::size_t bus = 0; bus < model.busCopies.size(); ++bus) {
        Json entry = {{"id", bus}};
        putName(entry, "name", model.busCopies[bus]);
        Json lines = Json::array();
        int count = bus < busLine.size() ? busLine[bus] : 0;
        for (int k = 0; k < count && line < model.outboundCopies.size(); ++k, ++line) {
            Json pair = Json::object();
            putName(pair, "outbound", model.outboundCopies[line]);
            // A line without a return copy gets an empty string, so each pair carries both keys.
            putName(pair, "return",
                    line < model.returnCopies.size() ? model.returnCopies[line] : "");
            lines.push_back(std::move(pair));
        }
        entry["lines"] = std::move(lines);
        buses.push_back(std::move(entry));
    }
    return jsonText(Json{{"buses", std::move(buses)}});
}

std::string networkDocument(const ServeData& data) {
    const Model& model = *data.model;
    Json stations = Json::array();
    // The list is circular and its head holds no entry, so the walk starts at next and ends on
    // coming back to the head.
    for (Jrb* e = model.graph.vertices->next; e != model.graph.vertices; e = e->next)
        stations.push_back(stationJson(data, jval_i(e->key)));
    Json hops = Json::array();
    for (Jrb* e = model.graph.edges->next; e != model.graph.edges; e = e->next) {
        // Each entry of edges is keyed by the departure station and holds a second tree keyed by
        // the arrival station, whose value is the label naming the buses. Each inner entry makes
        // one directed hop.
        auto* tree = static_cast<Jrb*>(jval_v(e->val));
        for (Jrb* h = tree->next; h != tree; h = h->next) {
            Json hop = {{"from", jval_i(e->key)}, {"to", jval_i(h->key)}};
            Json names = Json::array();
            // One flag serves the hop's whole list, since names in a plain array have no keys of
            // their own to carry it.
            bool replaced = false;
            const char* label = jval_s(h->val);
            for (int bus : label != nullptr ? busesOfLabel(label) : std::vector<int>{}) {
                ValidText name = validUtf8(busName(model, bus));
                replaced = replaced || name.replaced;
                names.push_back(name.text);
            }
            hop["buses"] = std::move(names);
            if (replaced) hop["buses_replaced"] = true;
            hops.push_back(std::move(hop));
        }
    }
    // Each route pair's stations in riding order, by which the page draws a ride along the
    // streets its bus takes instead of straight across the city.
    Json pairs = Json::array();
    for (const RoutePairStops& pair : model.routePairs)
        pairs.push_back({{"bus", pair.bus}, {"stations", pair.stations}});
    return jsonText(Json{{"stations", std::move(stations)},
                         {"hops", std::move(hops)},
                         {"route_pairs", std::move(pairs)}});
}

}  // namespace

ServeData makeServeData(const Model& model, std::vector<Place> places, const char* tiles) {
    ServeData data;
    data.model = &model;
    // indexRides works from the route pairs, which is why the model must still hold them here.
    data.rides = indexRides(model.routePairs);
    data.places = std::move(places);
    data.busesDocument = busesDocument(model);
    // This reads data.model and data.places through stationJson, so both must be set before it.
    data.networkDocument = networkDocument(data);
    // places has been moved from by now, so the test must look at data.places. Without tiles the
    // key stays in the document as null.
    Json config = {{"positions", !data.places.empty()}, {"tiles", nullptr}};
    if (tiles != nullptr) config["tiles"] = tiles;
    data.configDocument = jsonText(config);
    return data;
}

SearchState makeSearchState(const Model& model) {
    SearchState search{emptyStationIndex()};
    fillStationIndex(model.graph, search.index);
    return search;
}

Response errorResponse(int status, std::string_view message) {
    return jsonResponse(status, errorJson(status, message));
}

Response answerRequest(const ServeData& data, SearchState& search, std::string_view method,
                       std::string_view target) {
    // The method is judged before the target is parsed, so a POST with a malformed target gets 405
    // and not 400. HEAD gets the same response as GET, body included; leaving the body out is not
    // done here.
    if (method != "GET" && method != "HEAD")
        return errorResponse(405, "only GET and HEAD are answered");
    Target parsed = parseTarget(target);
    if (!parsed.ok) return errorResponse(400, parsed.error);
    const std::string& path = parsed.path;
    if (path == "/api/v1/stations") return stationsAnswer(data, search, parsed);
    if (path == "/api/v1/route") return routeAnswer(data, search, parsed);
    // Keeps status 200 and the JSON type for the three ready-made documents; only an asset changes
    // the type and sets cacheable.
    Response fixed;
    if (path == "/api/v1/buses") {
        fixed.body = data.busesDocument;
        return fixed;
    }
    if (path == "/api/v1/network") {
        fixed.body = data.networkDocument;
        return fixed;
    }
    if (path == "/config.json") {
        fixed.body = data.configDocument;
        return fixed;
    }
    // The path must equal a table entry exactly, and it comes after the API paths, which therefore
    // win over an asset of the same name.
    for (const Asset& asset : pageAssets())
        if (path == asset.path) {
            fixed.contentType = asset.contentType;
            fixed.body = std::string(asset.bytes);
            fixed.cacheable = true;
            return fixed;
        }
    return errorResponse(404, "no such path");
}
