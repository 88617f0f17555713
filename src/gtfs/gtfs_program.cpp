// gtfs_program: options, the import steps in order, the bus limit and the summary.
#include "gtfs/gtfs_program.hpp"

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "gtfs/command_line.hpp"
#include "gtfs/feed_files.hpp"
#include "gtfs/route_writer.hpp"
#include "gtfs/service_days.hpp"
#include "gtfs/station_names.hpp"
#include "route_format/route_format.hpp"
#include "safe_files/safe_writer.hpp"
#include "text/message_text.hpp"

namespace {

// Runs the import from the command line to the written files, and turns the outcome into an exit
// status: 0 for success, 1 for a failure, 2 for a wrong command line. The arguments and targets
// are checked first, then importFeed reads the feed and makes the bus lines, and the bus limit is
// checked before anything is written. Feed, ImportSummary and the places are filled along the way
// and read again for the output and the closing summary. Messages go to standard error; standard
// output carries only the help and version texts.
void say(const std::string& line) {
    std::fprintf(stderr, "busroute-gtfs: %s\n", line.c_str());
}

// A wrong command line: the reason and the usage on standard error, status 2.
int usageError(const std::string& problem) {
    say(problem);
    std::fputs(kGtfsUsage, stderr);
    return 2;
}

// The targets, checked before the feed is read: status 2 for a wrong command line (an empty
// path, one file named twice, a target that is the feed or the file the messages go to), 1
// for a target that cannot be written; 0 when all is well.
int checkedTargets(const GtfsArguments& args) {
    std::vector<std::string> paths = {args.paths[1], args.paths[2]};
    if (args.positionsGiven) paths.push_back(args.positions);
    TargetSet set;
    TargetCheck check = checkTargets(paths, {args.paths[0]}, set);
    // In the same order as paths, so that check.target picks both the path and the name the user
    // knows it by.
    const char* roles[] = {"OUTBOUND_FILE", "RETURN_FILE", "--positions FILE"};
    const std::string& path = paths[check.target];
    // Names both paths only when they are spelled differently, as with "out.txt" and "./out.txt",
    // where the clash is not plain to see.
    auto namesOne = [](const std::string& a, const std::string& b) {
        return a == b ? std::string()
                      : ": " + quotedName(a) + " and " + quotedName(b) + " name the same file";
    };
    const std::string role = roles[check.target];
    if (check.refusal == Refusal::None) return 0;
    if (check.refusal == Refusal::Empty)
        return usageError(role + " is empty: a file name is needed");
    // In these two branches target is taken as the earlier of the clashing files and other as the
    // later. An other of 1 can then only be RETURN_FILE against OUTBOUND_FILE; what remains is a
    // clash with the positions file at index 2.
    if (check.refusal == Refusal::SameAsTarget && check.other == 1)
        return usageError("OUTBOUND_FILE and RETURN_FILE must be two different files" +
                          namesOne(path, paths[1]));
    if (check.refusal == Refusal::SameAsTarget)
        return usageError("--positions needs a file other than OUTBOUND_FILE and RETURN_FILE" +
                          namesOne(paths[2], path));
    if (check.refusal == Refusal::SameAsInput)
        return usageError(role + " would replace the feed" + namesOne(path, args.paths[0]));
    // Here other is a stream number and not an index into paths: 1 stands for standard output.
    if (check.refusal == Refusal::SameAsOutput)
        return usageError(role + " would replace the file that standard " +
                          (check.other == 1 ? "output" : "error") +
                          " writes to: " + quotedName(path));
    say(refusalText(path, check));
    return 1;
}

// Builds the refusal from the ways to narrow the selection, with bus counts per agency so that the
// user can judge what --agency would leave.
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
    // With a single agency, choosing by agency would narrow nothing, so that option is left out.
    if (perAgency.size() < 2) return text + " or " + routes;
    text += std::string(", ") + routes + " or --agency ID (";
    std::size_t shown = 0;
    for (const auto& [agency, count] : perAgency) {
        if (shown > 0) text += ", ";
        // Lists at most 20 agencies, in the order of their ids as the map keeps them. With 25, the
        // 21st step raises shown to 21, adds "..." and ends the loop.
        if (++shown > 20) {
            text += "...";
            break;
        }
        text += quotedName(agency) + ": " + counted(count, "bus", "buses");
    }
    return text + ")";
}

// How far apart the stops lie that one name joins into one station, when it joins any.
std::string joinedByName(double metres) {
    // A negative distance means that no stops were joined by name; 0 is a real result and is
    // printed.
    if (metres < 0) return "";
    char text[80];
    std::snprintf(text, sizeof text, " (stops of one name joined up to %.0f m apart)", metres);
    return text;
}

// Call this only after the files are written, since the totals say so. The totals come last, after
// what may be a long list of single messages.
void printSummary(const GtfsArguments& args, const std::vector<BusLines>& buses,
                  const ImportSummary& summary) {
    for (const auto& line : summary.warnings)
        say("warning: " + line);
    for (const auto& line : summary.namesChanged)
        say("name changed: " + line);
    for (const auto& line : summary.namesSplit)
        say("name split: " + line);
    for (const auto& line : summary.merges)
        say("merged: " + line);
    for (const auto& line : summary.oneWay)
        say("one way: " + line);
    for (const auto& line : summary.routesSkipped)
        say("skipped: " + line);
    NetworkSize size = networkSize(buses);
    std::string totals =
        counted(buses.size(), "bus", "buses") + ", " +
        counted(size.pairs, "route pair", "route pairs") + ", " +
        counted(size.stations, "station", "stations") + ", " + counted(size.hops, "hop", "hops") +
        " written to " + args.paths[1] + " and " + args.paths[2] +
        (args.positionsGiven ? " (their positions to " + args.positions + ")" : "") + "; " +
        counted(summary.namesChanged.size(), "name", "names") + " changed, " +
        counted(summary.namesSplit.size(), "name", "names") + " split" +
        joinedByName(summary.largestJoined) + ", " +
        counted(summary.routesSkipped.size(), "route", "routes") + " skipped";
    if (summary.routesNotSelected > 0)
        totals += ", " +
                  counted(static_cast<std::size_t>(summary.routesNotSelected), "route", "routes") +
                  " not selected";
    if (!summary.selection.empty())
        totals += "; the trips that " + std::string(summary.byHours ? "leave " : "run ") +
                  summary.selection;
    say(totals);
}

}  // namespace

bool importFeed(const std::string& path, const ImportOptions& options, Feed& feed,
                std::vector<BusLines>& buses, ImportSummary& summary,
                std::unordered_map<std::string, StationPlace>& places, std::string& error) {
    FeedFiles files;
    // A null pointer means that no folder was named, while an empty string is a choice of its own,
    // the top of the zip. That is why the flag decides and not the text.
    if (!openFeed(path, options.feedFolderGiven ? &options.feedFolder : nullptr, files, error))
        return false;
    // Routes are selected before the stop times are read, which keep only the selected trips;
    // the day and hours select among those, before --busiest counts them.
    bool loaded = loadStops(files, feed, error) && loadAgencies(files, feed, error) &&
                  loadRoutes(files, feed, error) && selectRoutes(feed, options, summary, error) &&
                  loadTrips(files, feed, error) && loadStopTimes(files, feed, error) &&
                  selectDepartures(files, options.service, feed, error) &&
                  narrowRoutes(feed, options, summary, error);
    // Reached whether the steps succeeded or not, because the chain above stops at the first
    // failure without returning. It cannot move up, as selectDepartures still reads from files;
    // making the bus lines needs only the Feed in memory.
    closeFeed(files);
    summary.warnings.insert(summary.warnings.end(), feed.warnings.begin(), feed.warnings.end());
    summary.selection = selectionText(options.service);
    summary.byHours = options.service.hoursGiven;
    // After a failure buses is left untouched, and error holds the message of the step that
    // failed.
    if (loaded)
        buses = makeBusLines(feed, options.mainPatterns, options.mergeWithin, summary, places);
    return loaded;
}

int runGtfsImport(int argc, char** argv) {
    GtfsArguments args;
    std::string error;
    if (!parseGtfsCommandLine(argc, argv, args, error)) return usageError(error);
    if (args.help || args.version) {
        std::fputs(args.help ? kGtfsHelp : kGtfsVersion, stdout);
        // fputs may only fill a buffer, so a full disk or a closed output can show up as late as
        // the flush. Without this check the program would report success for text that was lost.
        if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
        say("cannot write the output");
        return 1;
    }
    if (int status = checkedTargets(args); status != 0) return status;
    Feed feed;
    ImportSummary summary;
    std::vector<BusLines> buses;
    std::unordered_map<std::string, StationPlace> places;
    if (!importFeed(args.paths[0], args.options, feed, buses, summary, places, error)) {
        say(error);
        return 1;
    }
    // printSummary is not reached on this path, so the skipped routes are listed here to show why
    // nothing is left.
    if (buses.empty()) {
        say("no bus route to write (" + counted(summary.routesSkipped.size(), "route", "routes") +
            " skipped, " +
            counted(static_cast<std::size_t>(summary.routesNotSelected), "route", "routes") +
            " not selected); nothing is written");
        for (const auto& line : summary.routesSkipped)
            say("skipped: " + line);
        return 1;
    }
    // Checked before writeRouteFiles, so a selection that is too large leaves existing target
    // files as they are.
    if (buses.size() > static_cast<std::size_t>(kMaxBuses)) {
        say(tooManyBuses(buses));
        return 1;
    }
    std::vector<ExtraFile> extra;
    // The positions go through the same call as the two route files, so one result covers all the
    // files to be written.
    if (args.positionsGiven) extra.push_back({args.positions, positionsText(buses, places)});
    if (!writeRouteFiles(args.paths[1], args.paths[2], buses, extra, error)) {
        say(error);
        return 1;
    }
    printSummary(args, buses, summary);
    return 0;
}
