// gtfs_program: options, the import steps in order, the bus limit and the summary.
#include "gtfs/gtfs_program.hpp"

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
    "and the return route file that busroute reads: one bus per bus route, with the most\n"
    "common stop pattern of each direction.\n"
    "\n"
    "Options:\n"
    "  --all-types      take the routes of every route_type, not only buses\n"
    "  --routes LIST    only the routes whose route_short_name or route_id is in LIST\n"
    "                   (comma-separated)\n"
    "  --agency ID      only the routes of the agency with this agency_id\n"
    "  --feed-folder NAME\n"
    "                   the folder of the zip (or of the folder FEED) that holds the\n"
    "                   feed's files, when it holds more than one feed\n"
    "  -h, --help       show this help and exit\n"
    "  --version        print the name and version and exit\n";

struct Arguments {
    ImportOptions options;
    std::vector<std::string> paths;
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
        // --routes, --agency and --feed-folder take a value, as the next argument or after "=".
        std::string_view name = arg.substr(0, arg.find('='));
        if (name != "--routes" && name != "--agency" && name != "--feed-folder") {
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
            // Lists given in several --routes options are one list.
            std::vector<std::string> listed = splitList(value);
            if (listed.empty()) {
                error = "--routes needs at least one route_short_name or route_id";
                return false;
            }
            args.options.routes.insert(args.options.routes.end(), listed.begin(), listed.end());
        } else if (name == "--feed-folder") {
            args.options.feedFolderGiven = true;
            args.options.feedFolder = std::string(value);
        } else {
            args.options.agencyGiven = true;
            args.options.agency = std::string(value);
        }
    }
    if (args.help || args.version) return true;
    if (args.paths.size() != 3) {
        error = "expected FEED OUTBOUND_FILE RETURN_FILE, got " +
                std::to_string(args.paths.size()) + " path" + (args.paths.size() == 1 ? "" : "s");
        return false;
    }
    return true;
}

// Two spellings of one file (out.txt and ./out.txt, a link and the file it names) are one
// target, which would end up holding the return lines alone.
bool twoTargets(const Arguments& args, std::string& error) {
    const std::string& outbound = args.paths[1];
    const std::string& back = args.paths[2];
    if (outbound != back && !namesSameFile(outbound, back)) return true;
    error = "OUTBOUND_FILE and RETURN_FILE must be two different files";
    if (outbound != back)
        error += ": " + quotedText(outbound) + " and " + quotedText(back) + " name the same file";
    return false;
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
                       "; nothing is written. Select fewer with --routes LIST "
                       "(route_short_name or route_id values)";
    if (perAgency.size() < 2) return text;
    text += " or --agency ID (";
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
    for (const auto& line : summary.routesSkipped)
        say("skipped: " + line);
    NetworkSize size = networkSize(buses);
    std::string totals =
        plural(buses.size(), "bus", "buses") + ", " + plural(size.stations, "station", "stations") +
        ", " + plural(size.hops, "hop", "hops") + " written to " + args.paths[1] + " and " +
        args.paths[2] + "; " + plural(summary.namesChanged.size(), "name", "names") + " changed, " +
        plural(summary.routesSkipped.size(), "route", "routes") + " skipped";
    if (summary.routesNotSelected > 0)
        totals += ", " +
                  plural(static_cast<std::size_t>(summary.routesNotSelected), "route", "routes") +
                  " not selected";
    say(totals);
}

}  // namespace

bool importFeed(const std::string& path, const ImportOptions& options, Feed& feed,
                std::vector<BusLines>& buses, ImportSummary& summary, std::string& error) {
    FeedFiles files;
    if (!openFeed(path, options.feedFolderGiven ? &options.feedFolder : nullptr, files, error))
        return false;
    // Routes are selected before the stop times are read, which keep only the selected trips.
    bool loaded = loadStops(files, feed, error) && loadAgencies(files, feed, error) &&
                  loadRoutes(files, feed, error) && selectRoutes(feed, options, summary, error) &&
                  loadTrips(files, feed, error) && loadStopTimes(files, feed, error);
    closeFeed(files);
    if (loaded) buses = makeBusLines(feed, summary);
    return loaded;
}

int runGtfsImport(int argc, char** argv) {
    Arguments args;
    std::string error;
    if (!parseArguments(argc, argv, args, error)) return usageError(error);
    if (!args.help && !args.version && !twoTargets(args, error)) {
        usageError(error);
        return 2;
    }
    if (args.help || args.version) {
        std::fputs(args.help ? kUsage : "busroute-gtfs " BUSROUTE_VERSION "\n", stdout);
        if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
        say("cannot write the output");
        return 1;
    }
    Feed feed;
    ImportSummary summary;
    std::vector<BusLines> buses;
    if (!importFeed(args.paths[0], args.options, feed, buses, summary, error)) {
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
    if (!writeRouteFiles(args.paths[1], args.paths[2], buses, error)) {
        say(error);
        return 1;
    }
    printSummary(args, buses, summary);
    return 0;
}
