// gtfs_program: options, the import steps in order, the bus limit and the summary.
#include "gtfs/gtfs_program.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "gtfs/feed_files.hpp"
#include "gtfs/route_writer.hpp"
#include "gtfs/station_names.hpp"

namespace {

// busroute gives each bus a one-byte code; past this many the codes run out.
constexpr std::size_t kMaxBuses = 100;

const char kUsage[] =
    "usage: busroute-gtfs [OPTIONS] FEED OUTBOUND_FILE RETURN_FILE\n"
    "Turns a GTFS feed (its zip file, or a folder holding its .txt files) into the outbound\n"
    "and the return route file that busroute reads: one bus per bus route, its most common\n"
    "stop pattern each way first, then further patterns until every stop it serves is written.\n"
    "\n"
    "Options:\n"
    "  --all-types      take the routes of every route_type, not only buses\n"
    "  --routes LIST    only the routes whose route_short_name or route_id is in LIST\n"
    "                   (comma-separated)\n"
    "  --agency ID      only the routes of the agency with this agency_id\n"
    "  --busiest N      only the N routes with the most trips\n"
    "  --near LAT,LON --radius KM\n"
    "                   only the routes that serve a stop within KM km of the point\n"
    "  --main-patterns  one route pair per bus: its most common pattern each way\n"
    "  --positions FILE also write NAME<TAB>LATITUDE<TAB>LONGITUDE for every station\n"
    "  -h, --help       show this help and exit\n"
    "  --version        print the name and version and exit\n";

struct Arguments {
    ImportOptions options;
    std::vector<std::string> paths;
    bool positionsGiven = false;
    std::string positions;  // --positions FILE
    bool help = false;
    bool version = false;
};

void say(const std::string& line) {
    std::fprintf(stderr, "busroute-gtfs: %s\n", line.c_str());
}

int usageError(const std::string& problem) {
    say(problem);
    std::fputs(kUsage, stderr);
    return 1;
}

std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (!item.empty()) items.emplace_back(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return items;
}

// The options that narrow a big feed down and say where its stations are, all with a value.
bool isPlaceOption(std::string_view name) {
    return name == "--busiest" || name == "--near" || name == "--radius" || name == "--positions";
}

bool parseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && p == end && std::isfinite(value);
}

bool takePlaceOption(std::string_view name, std::string_view value, Arguments& args,
                     std::string& error) {
    ImportOptions& options = args.options;
    if (name == "--busiest") {
        const char* end = value.data() + value.size();
        auto [p, ec] = std::from_chars(value.data(), end, options.busiest);
        if (ec == std::errc() && p == end && options.busiest >= 1) return true;
        error = "--busiest needs a whole number of 1 or more, not " + quotedText(value);
        return false;
    }
    if (name == "--near") {
        std::size_t comma = value.find(',');
        options.nearGiven = true;
        if (comma != std::string_view::npos &&
            parseNumber(value.substr(0, comma), options.nearLat) &&
            parseNumber(value.substr(comma + 1), options.nearLon) &&
            std::abs(options.nearLat) <= 90 && std::abs(options.nearLon) <= 180)
            return true;
        error = "--near needs LAT,LON in degrees (such as 54.687,25.28), not " + quotedText(value);
        return false;
    }
    if (name == "--radius") {
        if (parseNumber(value, options.radiusKm) && options.radiusKm > 0) return true;
        error = "--radius needs a distance in km above 0, not " + quotedText(value);
        return false;
    }
    args.positionsGiven = true;
    args.positions = std::string(value);
    return true;
}

// Parses argv; false with a message when it is not a valid command line.
bool parseArguments(int argc, char** argv, Arguments& args, std::string& error) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            args.paths.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            args.help = true;
            continue;
        }
        if (arg == "--version") {
            args.version = true;
            continue;
        }
        if (arg == "--all-types") {
            args.options.allTypes = true;
            continue;
        }
        if (arg == "--main-patterns") {
            args.options.mainPatterns = true;
            continue;
        }
        // --routes and --agency take a value, as the next argument or after "=".
        std::string_view name = arg.substr(0, arg.find('='));
        if (name != "--routes" && name != "--agency" && !isPlaceOption(name)) {
            error = "unknown option " + std::string(arg);
            return false;
        }
        std::string_view value;
        if (name.size() < arg.size()) {
            value = arg.substr(name.size() + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            error = std::string(name) + " needs a value";
            return false;
        }
        if (name == "--routes") {
            args.options.routes = splitList(value);
            if (args.options.routes.empty()) {
                error = "--routes needs at least one route_short_name or route_id";
                return false;
            }
        } else if (name == "--agency") {
            args.options.agencyGiven = true;
            args.options.agency = std::string(value);
        } else if (!takePlaceOption(name, value, args, error)) {
            return false;
        }
    }
    if (args.help || args.version) return true;
    if (args.options.nearGiven != (args.options.radiusKm > 0)) {
        error =
            args.options.nearGiven ? "--near needs --radius KM" : "--radius needs --near LAT,LON";
        return false;
    }
    if (args.paths.size() != 3) {
        error = "expected FEED OUTBOUND_FILE RETURN_FILE, got " +
                std::to_string(args.paths.size()) + " path" + (args.paths.size() == 1 ? "" : "s");
        return false;
    }
    if (args.paths[1] == args.paths[2]) {
        error = "OUTBOUND_FILE and RETURN_FILE must be two different files";
        return false;
    }
    if (args.positionsGiven &&
        (args.positions == args.paths[1] || args.positions == args.paths[2])) {
        error = "--positions needs a file other than OUTBOUND_FILE and RETURN_FILE";
        return false;
    }
    return true;
}

std::string plural(std::size_t n, const char* word, const char* words) {
    return std::to_string(n) + " " + (n == 1 ? word : words);
}

std::string tooManyBuses(const std::vector<BusLines>& buses) {
    std::map<std::string, std::size_t> perAgency;
    for (const BusLines& bus : buses)
        ++perAgency[bus.agency];
    std::string text = "the selected routes make " + std::to_string(buses.size()) +
                       " buses, but busroute takes at most " + std::to_string(kMaxBuses) +
                       "; nothing is written. Select fewer with --busiest N (the N routes with "
                       "the most trips), --near LAT,LON --radius KM (the routes that serve a stop "
                       "within KM km of the point)";
    const char* routes = "--routes LIST (route_short_name or route_id values)";
    if (perAgency.size() < 2) return text + " or " + routes;
    text += std::string(", ") + routes + " or --agency ID (";
    std::size_t shown = 0;
    for (const auto& [agency, count] : perAgency) {
        if (shown > 0) text += ", ";
        if (++shown > 20) {
            text += "...";
            break;
        }
        text += quotedText(agency) + ": " + plural(count, "bus", "buses");
    }
    return text + ")";
}

void printSummary(const Arguments& args, const std::vector<BusLines>& buses,
                  const ImportSummary& summary) {
    for (const auto& line : summary.namesChanged)
        say("name changed: " + line);
    for (const auto& line : summary.merges)
        say("merged: " + line);
    for (const auto& line : summary.oneWay)
        say("one way: " + line);
    for (const auto& line : summary.routesSkipped)
        say("skipped: " + line);
    NetworkSize size = networkSize(buses);
    std::string totals =
        plural(buses.size(), "bus", "buses") + ", " +
        plural(size.pairs, "route pair", "route pairs") + ", " +
        plural(size.stations, "station", "stations") + ", " + plural(size.hops, "hop", "hops") +
        " written to " + args.paths[1] + " and " + args.paths[2] +
        (args.positionsGiven ? " (their positions to " + args.positions + ")" : "") + "; " +
        plural(summary.namesChanged.size(), "name", "names") + " changed, " +
        plural(summary.routesSkipped.size(), "route", "routes") + " skipped";
    if (summary.routesNotSelected > 0)
        totals += ", " +
                  plural(static_cast<std::size_t>(summary.routesNotSelected), "route", "routes") +
                  " not selected";
    say(totals);
}

}  // namespace

bool importFeed(const std::string& path, const ImportOptions& options, Feed& feed,
                std::vector<BusLines>& buses, ImportSummary& summary,
                std::unordered_map<std::string, StationPlace>& places, std::string& error) {
    FeedFiles files;
    if (!openFeed(path, files, error)) return false;
    // Routes are selected before the stop times are read, which keep only the selected trips.
    bool loaded = loadStops(files, feed, error) && loadAgencies(files, feed, error) &&
                  loadRoutes(files, feed, error) && selectRoutes(feed, options, summary, error) &&
                  loadTrips(files, feed, error) && loadStopTimes(files, feed, error) &&
                  narrowRoutes(feed, options, summary, error);
    closeFeed(files);
    if (loaded) buses = makeBusLines(feed, options.mainPatterns, summary, places);
    return loaded;
}

int runGtfsImport(int argc, char** argv) {
    Arguments args;
    std::string error;
    if (!parseArguments(argc, argv, args, error)) return usageError(error);
    if (args.help || args.version) {
        std::fputs(args.help ? kUsage : "busroute-gtfs " BUSROUTE_VERSION "\n", stdout);
        if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
        say("cannot write the output");
        return 1;
    }
    Feed feed;
    ImportSummary summary;
    std::vector<BusLines> buses;
    std::unordered_map<std::string, StationPlace> places;
    if (!importFeed(args.paths[0], args.options, feed, buses, summary, places, error)) {
        say(error);
        return 1;
    }
    if (buses.empty()) {
        say("no bus route to write (" + plural(summary.routesSkipped.size(), "route", "routes") +
            " skipped, " +
            plural(static_cast<std::size_t>(summary.routesNotSelected), "route", "routes") +
            " not selected); nothing is written");
        for (const auto& line : summary.routesSkipped)
            say("skipped: " + line);
        return 1;
    }
    if (buses.size() > kMaxBuses) {
        say(tooManyBuses(buses));
        return 1;
    }
    std::vector<ExtraFile> extra;
    if (args.positionsGiven) extra.push_back({args.positions, positionsText(buses, places)});
    if (!writeRouteFiles(args.paths[1], args.paths[2], buses, extra, error)) {
        say(error);
        return 1;
    }
    printSummary(args, buses, summary);
    return 0;
}
