// busroute-gtfs's command line, read in process through the shared reader: a table of command
// lines and what each asks for, one row a line where it fits, and the help text as the tool prints
// it and the guide and the manual page list it.
#include "gtfs/command_line.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "help_check.hpp"
#include "run_program.hpp"

namespace {

// What a parse gave, in a line: the paths, then each option that differs from its default.
std::string described(const GtfsArguments& a) {
    // The order of the parts is fixed here and doesn't follow the command line, so a row's result
    // must list them in this order. In EveryOption --feed-folder is given ahead of --positions and
    // both come after the main patterns, whatever the order of the arguments. An empty path still
    // adds its blank, which is why EmptyPathIsAPath expects two blanks in a row.
    std::ostringstream d;
    d << "paths";
    for (const std::string& p : a.paths)
        d << " " << p;
    const ImportOptions& o = a.options;
    if (o.allTypes) d << "; all types";
    // Names from repeated options are joined into one list and empty ones are dropped: "1,,2"
    // followed by "--routes=3" is described as "routes 1 2 3".
    if (!o.routes.empty()) {
        d << "; routes";
        for (const std::string& r : o.routes)
            d << " " << r;
    }
    if (o.agencyGiven) d << "; agency " << o.agency;
    // No flag is needed for this number or for the radius: the parser refuses 0 for both, so a
    // value above 0 means that the option was given.
    if (o.busiest > 0) d << "; busiest " << o.busiest;
    if (o.nearGiven) d << "; near " << o.nearLat << "," << o.nearLon;
    if (o.radiusKm > 0) d << "; radius " << o.radiusKm;
    // Here 0 is a real value, the day 1970-01-01, so only the flag can tell a given date from
    // none. The hours need their flag for the same reason, since a span may start at 0.
    if (o.service.dateGiven) d << "; date " << o.service.date;
    // Both ends are seconds from the start of the service day and may pass 86400: 25:30 is 25 *
    // 3600 + 30 * 60 = 91800, and the latest end, 48:00, is 172800.
    if (o.service.hoursGiven) d << "; hours " << o.service.from << "-" << o.service.to;
    if (o.mainPatterns) d << "; main patterns";
    if (o.feedFolderGiven) d << "; feed folder " << o.feedFolder;
    // The positions belong to GtfsArguments itself, as the paths, help and version do; the other
    // parts are read from its ImportOptions.
    if (a.positionsGiven) d << "; positions " << a.positions;
    // Compared with the default and not with 0, because 0 is a value a user may ask for. A line
    // that spells out the default distance is therefore described as if the option were absent.
    if (o.mergeWithin != kDefaultMergeWithin) d << "; merge within " << o.mergeWithin;
    // A line asking for help or the version is accepted without the three paths, so the text may
    // end in "help" after no path or after one.
    if (a.help) d << "; help";
    if (a.version) d << "; version";
    return d.str();
}

// The name becomes part of the GoogleTest name, so it must be unique in the table and consist of
// letters, digits or underscores. The result holds either outcome as one text, so a row needs no
// separate field for success.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> args;  // after the program's name
    std::string result;             // described(), or "error: " and the reason
};

// GoogleTest finds this by the type of its argument and prints the name in place of the bytes of
// the struct.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected numbers can be worked out by hand. 2027-01-06 lies 57 years after the first day: 57
// * 365 = 20805, plus 14 leap days and 5 days of January, is 20824. 7:05 is 7 * 3600 + 5 * 60 =
// 25500. The rows with two things to say also fix which one wins: a wrong option or a repeat is
// reported even next to a request for help, and the wrong value of --busiest is reported ahead of
// the unknown option that follows it.
const CommandLineCase kCases[] = {
    {.name = "ThreePaths", .args = {"f.zip", "o", "r"}, .result = "paths f.zip o r"},
    // An empty path is a path all the same: the run refuses it with the other targets.
    {.name = "EmptyPathIsAPath", .args = {"f.zip", "", "r"}, .result = "paths f.zip  r"},
    {.name = "EveryOption",
     .args = {"--all-types",
              "--routes",
              "1,,2",
              "--routes=3",
              "--agency=A",
              "--busiest",
              "4",
              "--near",
              "50.5,-8.25",
              "--radius=2",
              "--main-patterns",
              "--feed-folder",
              "gtfs",
              "--positions",
              "p.txt",
              "--merge-within",
              "120.5",
              "f.zip",
              "o",
              "r"},
     .result = "paths f.zip o r; all types; routes 1 2 3; agency A; busiest 4; near 50.5,-8.25; "
               "radius 2; "
               "main patterns; feed folder gtfs; positions p.txt; merge within 120.5"},
    // 0: only stops at the very same point share a station.
    {.name = "MergeWithinZero",
     .args = {"--merge-within=0", "f", "o", "r"},
     .result = "paths f o r; merge within 0"},
    {.name = "DashDashEndsTheOptions",
     .args = {"--", "--all-types", "-h", "-"},
     .result = "paths --all-types -h -"},
    {.name = "Help", .args = {"--help"}, .result = "paths; help"},
    {.name = "ShortHelpAmongPaths", .args = {"f.zip", "-h"}, .result = "paths f.zip; help"},
    {.name = "Version", .args = {"--version"}, .result = "paths; version"},
    {.name = "HelpDoesNotHideAWrongOption",
     .args = {"--help", "--fast"},
     .result = "error: unknown option \"--fast\""},
    {.name = "UnknownJoinedOption",
     .args = {"--fast=yes", "f", "o", "r"},
     .result = "error: unknown option \"--fast\""},
    {.name = "FlagTakesNoValue",
     .args = {"--all-types=1", "f", "o", "r"},
     .result = "error: --all-types takes no value"},
    // --routes adds up; any other option given again is refused, not kept as its last value.
    {.name = "AgencyTwice",
     .args = {"--agency", "A", "--agency=B", "f", "o", "r"},
     .result = "error: --agency is given twice"},
    {.name = "BusiestTwice",
     .args = {"--busiest", "3", "--busiest", "4", "f", "o", "r"},
     .result = "error: --busiest is given twice"},
    {.name = "HelpDoesNotHideARepeat",
     .args = {"-h", "--main-patterns", "--main-patterns"},
     .result = "error: --main-patterns is given twice"},
    {.name = "WrongValueBeforeAWrongOption",
     .args = {"--busiest=0", "--fast"},
     .result = "error: --busiest needs a whole number of 1 or more, not \"0\""},
    {.name = "NoPaths",
     .args = {},
     .result = "error: expected FEED OUTBOUND_FILE RETURN_FILE, got 0 paths"},
    {.name = "OnePath",
     .args = {"f.zip"},
     .result = "error: expected FEED OUTBOUND_FILE RETURN_FILE, got 1 path"},
    {.name = "FourPaths",
     .args = {"f", "o", "r", "x"},
     .result = "error: expected FEED OUTBOUND_FILE RETURN_FILE, got 4 paths"},
    {.name = "ValueMissing",
     .args = {"f", "o", "r", "--agency"},
     .result = "error: --agency needs a value"},
    {.name = "EmptyRoutes",
     .args = {"--routes", ",", "f", "o", "r"},
     .result = "error: --routes needs at least one route_short_name or route_id"},
    {.name = "BusiestNotANumber",
     .args = {"--busiest=3x", "f", "o", "r"},
     .result = "error: --busiest needs a whole number of 1 or more, not \"3x\""},
    {.name = "NearNotANumber",
     .args = {"--near", "north,8", "--radius", "1", "f", "o", "r"},
     .result = "error: --near needs LAT,LON in degrees (such as 54.687,25.28), not \"north,8\""},
    {.name = "LongitudeOffTheEarth",
     .args = {"--near", "50,181", "--radius", "1", "f", "o", "r"},
     .result = "error: --near needs LAT,LON in degrees (such as 54.687,25.28), not \"50,181\""},
    {.name = "RadiusZero",
     .args = {"--near", "50,8", "--radius", "0", "f", "o", "r"},
     .result = "error: --radius needs a distance in km above 0, not \"0\""},
    {.name = "MergeWithinNegative",
     .args = {"--merge-within", "-1", "f", "o", "r"},
     .result = "error: --merge-within needs a distance in metres of 0 or more, not \"-1\""},
    {.name = "MergeWithinInKilometres",
     .args = {"--merge-within=0.5km", "f", "o", "r"},
     .result = "error: --merge-within needs a distance in metres of 0 or more, not \"0.5km\""},
    {.name = "NearAlone",
     .args = {"--near", "50,8", "f", "o", "r"},
     .result = "error: --near needs --radius KM"},
    {.name = "RadiusAlone",
     .args = {"--radius", "3", "f", "o", "r"},
     .result = "error: --radius needs --near LAT,LON"},
    // Days since 1970-01-01, seconds into the day.
    {.name = "DateAndHours",
     .args = {"--date", "2027-01-06", "--hours=7:05-25:30", "f", "o", "r"},
     .result = "paths f o r; date 20824; hours 25500-91800"},
    {.name = "FirstDayAndLeapDay",
     .args = {"--date=1970-01-01", "f", "o", "r"},
     .result = "paths f o r; date 0"},
    {.name = "LeapDay",
     .args = {"--date=2028-02-29", "f", "o", "r"},
     .result = "paths f o r; date 21243"},
    {.name = "WholeServiceDay",
     .args = {"--hours", "00:00-48:00", "f", "o", "r"},
     .result = "paths f o r; hours 0-172800"},
    {.name = "NoLeapDay",
     .args = {"--date", "2027-02-29", "f", "o", "r"},
     .result =
         "error: --date needs a day written YYYY-MM-DD (such as 2027-01-06), not \"2027-02-29\""},
    {.name = "DateWithoutLeadingZeros",
     .args = {"--date", "2027-1-6", "f", "o", "r"},
     .result =
         "error: --date needs a day written YYYY-MM-DD (such as 2027-01-06), not \"2027-1-6\""},
    {.name = "DateAsTheFeedWritesIt",
     .args = {"--date", "20270106", "f", "o", "r"},
     .result =
         "error: --date needs a day written YYYY-MM-DD (such as 2027-01-06), not \"20270106\""},
    {.name = "MonthThirteen",
     .args = {"--date", "2027-13-01", "f", "o", "r"},
     .result =
         "error: --date needs a day written YYYY-MM-DD (such as 2027-01-06), not \"2027-13-01\""},
    {.name = "HoursOneTime",
     .args = {"--hours", "25:00", "f", "o", "r"},
     .result =
         "error: --hours needs HH:MM-HH:MM from 00:00 to 48:00, the start before the end (such as "
         "07:00-09:30, or 23:00-25:00 past midnight), not \"25:00\""},
    {.name = "HoursPastMidnightWrittenBackwards",
     .args = {"--hours", "23:00-01:00", "f", "o", "r"},
     .result =
         "error: --hours needs HH:MM-HH:MM from 00:00 to 48:00, the start before the end (such as "
         "07:00-09:30, or 23:00-25:00 past midnight), not \"23:00-01:00\""},
    {.name = "HoursEmptySpan",
     .args = {"--hours", "08:00-08:00", "f", "o", "r"},
     .result =
         "error: --hours needs HH:MM-HH:MM from 00:00 to 48:00, the start before the end (such as "
         "07:00-09:30, or 23:00-25:00 past midnight), not \"08:00-08:00\""},
    {.name = "HoursPastTheServiceDay",
     .args = {"--hours", "47:00-48:01", "f", "o", "r"},
     .result =
         "error: --hours needs HH:MM-HH:MM from 00:00 to 48:00, the start before the end (such as "
         "07:00-09:30, or 23:00-25:00 past midnight), not \"47:00-48:01\""},
    {.name = "MinuteSixty",
     .args = {"--hours", "07:60-09:00", "f", "o", "r"},
     .result =
         "error: --hours needs HH:MM-HH:MM from 00:00 to 48:00, the start before the end (such as "
         "07:00-09:30, or 23:00-25:00 past midnight), not \"07:60-09:00\""},
    {.name = "HoursWithSeconds",
     .args = {"--hours", "07:00:00-09:00:00", "f", "o", "r"},
     .result =
         "error: --hours needs HH:MM-HH:MM from 00:00 to 48:00, the start before the end (such as "
         "07:00-09:30, or 23:00-25:00 past midnight), not \"07:00:00-09:00:00\""},
};

class GtfsCommandLines : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(GtfsCommandLines, AskForThis) {
    const CommandLineCase& c = GetParam();
    // Builds the array main() would receive: the program's name first, then the arguments, then a
    // null pointer.
    std::vector<const char*> argv = {"busroute-gtfs"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(nullptr);
    GtfsArguments args;
    std::string error;
    // The count leaves out the closing null pointer: three paths make an array of 5 and a count of
    // 4. Both args and error start out fresh for every row, so nothing carries over from one
    // command line to the next.
    bool ok = parseGtfsCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), args, error);
    // After a refusal args is not looked at, so a row makes no claim about what the parser had
    // already filled in. The prefix "error: " is added here and is not part of the parser's
    // reason; it keeps a refusal from matching the description of an accepted line.
    EXPECT_EQ(ok ? described(args) : "error: " + error, c.result);
}

// The row's name replaces the default numbering, so a single command line can be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(Table, GtfsCommandLines, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tool prints the one help text for --help, and its usage line, which begins the help,
// after the reason for a wrong line.
TEST(GtfsHelp, TheToolPrintsTheHelpText) {
    // With 0 as the starting position rfind can match only at the very beginning, so this asks
    // whether the help starts with the usage line.
    EXPECT_EQ(std::string(kGtfsHelp).rfind(kGtfsUsage, 0), 0U);
    // From here on the built program runs as a process of its own, which covers what the
    // in-process table can't: the stream each text goes to and the exit status. The comparison is
    // exact, down to the last line end.
    ProgramResult help = runProgram(GTFS_BINARY, {"-h"}, "");
    EXPECT_EQ(help.out, kGtfsHelp);
    EXPECT_EQ(help.exitStatus, 0);
    ProgramResult version = runProgram(GTFS_BINARY, {"--version"}, "");
    EXPECT_EQ(version.out, kGtfsVersion);
    ProgramResult wrong = runProgram(GTFS_BINARY, {"--fast"}, "");
    // A wrong line leaves standard output empty, so a reader of that stream never takes an error
    // for output. The reason is the one the parser gives in the table, here preceded by the
    // program's name and followed by the usage line, and the status is 2.
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, std::string("busroute-gtfs: unknown option \"--fast\"\n") + kGtfsUsage);
    EXPECT_EQ(wrong.exitStatus, 2);
}

// Every option of the help text is named in the guide and in the manual page, so that neither
// misses one the tool takes.
TEST(GtfsHelp, TheGuideAndTheManualPageNameEveryOption) {
    // The expected value is an empty list rather than a bare true, so a failure prints the options
    // that were not found, and the document's path is added to say where.
    for (const char* doc : {"/docs/gtfs-import.md", "/docs/busroute-gtfs.1.in"})
        EXPECT_EQ(unnamedOptions(kGtfsHelp, std::string(SOURCE_DIR) + doc),
                  std::vector<std::string>{})
            << doc;
}

}  // namespace
