// command_line: the options of busroute-gtfs, read whole by the options layer, and what they
// ask for.
#include "gtfs/command_line.hpp"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "options/option_reader.hpp"
#include "text/message_text.hpp"

namespace {

// The usage line stands here once: at the head of the help and after a wrong line's reason.
constexpr char kUsageLine[] = "usage: busroute-gtfs [OPTIONS] FEED OUTBOUND_FILE RETURN_FILE\n";
// joinedText runs at compile time and kHelp has static storage, so the pointer that kGtfsHelp
// takes from c_str() below stays valid for the whole run.
constexpr auto kHelp = joinedText(
    kUsageLine,
    "Turns a GTFS feed (its zip file, or a folder holding its .txt files) into the outbound\n"
    "and the return route file that busroute reads: one bus per bus route, its most common\n"
    "stop pattern each way first, then further patterns until every stop it serves and every\n"
    "hop its trips run is written; stops of one name are one station only where they are one\n"
    "place.\n"
    "\n"
    "Options:\n"
    "  --all-types      take the routes of every route_type, not only buses\n"
    "  --routes LIST    only the routes whose route_short_name or route_id is in LIST\n"
    "                   (comma-separated)\n"
    "  --agency ID      only the routes of the agency with this agency_id\n"
    "  --busiest N      only the N routes with the most departures\n"
    "  --near LAT,LON --radius KM\n"
    "                   only the routes that serve a stop within KM km of the point\n"
    "  --date YYYY-MM-DD\n"
    "                   only the trips that run on that day (calendar.txt and\n"
    "                   calendar_dates.txt)\n"
    "  --hours HH:MM-HH:MM\n"
    "                   only the trips that leave from the first time up to the second;\n"
    "                   with --date, on that day's clock, else as the feed writes times\n"
    "  --main-patterns  one route pair per bus: its most common pattern each way\n"
    "  --positions FILE also write NAME<TAB>LATITUDE<TAB>LONGITUDE for every station\n"
    "  --merge-within METRES\n"
    "                   stops of one name are one station only if every two of them\n"
    "                   lie within METRES of each other (default 500)\n"
    "  --feed-folder NAME\n"
    "                   the folder of the zip (or of the folder FEED) that holds the\n"
    "                   feed's files, when it holds more than one feed\n"
    "  -h, --help       show this help and exit\n"
    "  --version        print the name and version and exit\n");

}  // namespace

const char* const kGtfsUsage = kUsageLine;
const char* const kGtfsHelp = kHelp.c_str();
// BUSROUTE_VERSION has to be a string literal, because it is pasted together with its neighbours
// to form one array.
const char kGtfsVersion[] = "busroute-gtfs " BUSROUTE_VERSION "\n";

namespace {

// Cuts list at its commas and drops empty items: "1,,2," gives "1" and "2", and "," gives no
// items, which takeOption refuses. Blanks are kept, so "1, 2" gives "1" and " 2".
std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (!item.empty()) items.emplace_back(item);
        // The last item has no comma after it. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return items;
}

// These ids tie the rows of kOptions to the branches of takeOption. kMergeWithin has no branch of
// its own there but is what remains at the end, so a new id needs its own branch or its value
// would be read as a merge distance.
enum GtfsOption {
    kAllTypes,
    kRoutes,
    kAgency,
    kBusiest,
    kNear,
    kRadius,
    kDate,
    kHours,
    kMainPatterns,
    kPositions,
    kMergeWithin,
    kFeedFolder,
    kHelpOption,
    kVersion,
};

// Lists given in several --routes options are one list; every other option stands once.
constexpr OptionRule kOptions[] = {
    {.id = kAllTypes, .name = "--all-types"},
    {.id = kRoutes, .name = "--routes", .values = 1, .repeats = true},
    {.id = kAgency, .name = "--agency", .values = 1},
    {.id = kBusiest, .name = "--busiest", .values = 1},
    {.id = kNear, .name = "--near", .values = 1},
    {.id = kRadius, .name = "--radius", .values = 1},
    {.id = kDate, .name = "--date", .values = 1},
    {.id = kHours, .name = "--hours", .values = 1},
    {.id = kMainPatterns, .name = "--main-patterns"},
    {.id = kPositions, .name = "--positions", .values = 1},
    {.id = kMergeWithin, .name = "--merge-within", .values = 1},
    {.id = kFeedFolder, .name = "--feed-folder", .values = 1},
    {.id = kHelpOption, .name = "--help", .alias = "-h"},
    {.id = kVersion, .name = "--version"},
};

// The options that pick the trips of a day and its hours.
bool takeServiceOption(int id, std::string_view value, ServiceSelection& service,
                       std::string& error) {
    // The caller passes only kDate or kHours; whatever is not kDate is read as hours.
    if (id == kDate) {
        service.dateGiven = true;
        if (parseServiceDate(value, service.date)) return true;
        error =
            "--date needs a day written YYYY-MM-DD (such as 2027-01-06), not " + quotedName(value);
        return false;
    }
    // Hours may run past 24 for trips after midnight: 23:00-25:00 is the two hours from 23:00 to
    // 01:00. The limit in the message comes from kLatestHour, so the two cannot drift apart.
    service.hoursGiven = true;
    if (parseServiceHours(value, service.from, service.to)) return true;
    error = "--hours needs HH:MM-HH:MM from 00:00 to " + std::to_string(kLatestHour) +
            ":00, the start before the end (such as 07:00-09:30, or 23:00-25:00 past "
            "midnight), not " +
            quotedName(value);
    return false;
}

// Reads the whole of text as one number, whatever the locale. value may be changed even when the
// result is false: "5km" stores 5 and then fails because text is left over.
bool parseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan", which would slip into the range checks of the
    // callers, so only finite numbers pass.
    return !text.empty() && ec == std::errc() && p == end && std::isfinite(value);
}

// Takes one option into the arguments; gives false, with error set, when its value is wrong.
bool takeOption(const GivenOption& given, GtfsArguments& args, std::string& error) {
    ImportOptions& options = args.options;
    // An option without a value has a null pointer here, from which a string_view must not be
    // built.
    std::string_view value = given.value != nullptr ? given.value : "";
    switch (given.id) {
        case kAllTypes:
            options.allTypes = true;
            return true;
        case kMainPatterns:
            options.mainPatterns = true;
            return true;
        case kHelpOption:
            args.help = true;
            return true;
        case kVersion:
            args.version = true;
            return true;
        case kRoutes: {
            std::vector<std::string> listed = splitList(value);
            if (listed.empty()) {
                error = "--routes needs at least one route_short_name or route_id";
                return false;
            }
            // Appended rather than assigned, since --routes may be repeated: "--routes 1,2
            // --routes 3" selects 1, 2 and 3.
            options.routes.insert(options.routes.end(), listed.begin(), listed.end());
            return true;
        }
        // The flag is kept beside the text so that an empty value still counts as given;
        // openFeed's plainFolder reads an empty folder name as the top.
        case kFeedFolder:
            options.feedFolderGiven = true;
            options.feedFolder = std::string(value);
            return true;
        case kAgency:
            options.agencyGiven = true;
            options.agency = std::string(value);
            return true;
        case kPositions:
            args.positionsGiven = true;
            args.positions = std::string(value);
            return true;
        case kDate:
        case kHours:
            return takeServiceOption(given.id, value, options.service, error);
        // The options whose values are numbers are handled below, each returning on its own.
        default:
            break;
    }
    if (given.id == kBusiest) {
        const char* end = value.data() + value.size();
        auto [p, ec] = std::from_chars(value.data(), end, options.busiest);
        // p == end refuses trailing text such as "3x", ec catches a number too large for the
        // field, and the last test refuses 0.
        if (ec == std::errc() && p == end && options.busiest >= 1) return true;
        error = "--busiest needs a whole number of 1 or more, not " + quotedName(value);
        return false;
    }
    if (given.id == kNear) {
        std::size_t comma = value.find(',');
        options.nearGiven = true;
        options.nearText = std::string(value);
        // The first comma separates the two: "54.687,25.28" gives latitude 54.687 and longitude
        // 25.28. With decimal commas, "54,687,25,28" leaves "687,25,28" as the longitude, which is
        // not a number. The poles and the 180th meridian are themselves allowed.
        if (comma != std::string_view::npos &&
            parseNumber(value.substr(0, comma), options.nearLat) &&
            parseNumber(value.substr(comma + 1), options.nearLon) &&
            std::abs(options.nearLat) <= 90 && std::abs(options.nearLon) <= 180)
            return true;
        error = "--near needs LAT,LON in degrees (such as 54.687,25.28), not " + quotedName(value);
        return false;
    }
    if (given.id == kRadius) {
        options.radiusText = std::string(value);
        // 0 must be refused here, because parseGtfsCommandLine takes radiusKm > 0 as the sign that
        // --radius was given.
        if (parseNumber(value, options.radiusKm) && options.radiusKm > 0) return true;
        error = "--radius needs a distance in km above 0, not " + quotedName(value);
        return false;
    }
    // Only kMergeWithin gets this far. Unlike --radius, it may be 0.
    if (parseNumber(value, options.mergeWithin) && options.mergeWithin >= 0) return true;
    error = "--merge-within needs a distance in metres of 0 or more, not " + quotedName(value);
    return false;
}

}  // namespace

// Works in stages: the option values, the option layer's own error, then the pairing of --near
// with --radius and the number of paths. When it gives false, args may be partly filled and should
// not be used.
bool parseGtfsCommandLine(int argc, const char* const* argv, GtfsArguments& args,
                          std::string& error) {
    ReadOptions read = readOptions(kOptions, argc, argv);
    // The values are judged before read.error is looked at, so if both are wrong, the wrong value
    // is what the user is told about.
    for (const GivenOption& given : read.options)
        if (!takeOption(given, args, error)) return false;
    if (!read.error.empty()) {
        error = read.error;
        return false;
    }
    args.paths.assign(read.operands.begin(), read.operands.end());
    // Leaving here lets "--help" work without paths, but only after every option has passed.
    if (args.help || args.version) return true;
    // The two sides differ exactly when one option stands without the other; nearGiven then tells
    // which one is missing.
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
    return true;
}
