// The command line, in process: which run each argument list asks for, what the options carry
// and which paths are the route files, one row a line. A wrong command line gives its reason;
// the program adds the usage and status 2 (the one-shot tables check that end to end).
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a parse gave, in a line: "help", "version", "error: " and the reason; "menu" and the paths
// given, then the arguments past them kept as ignored options; or "route [FROM] [TO]" or
// "stations", "[TEXT]" when given, and the paths, then "; json" for --format json and
// "; journeys" for --journeys.
std::string described(const CommandLine& line) {
    switch (line.mode) {
        case Mode::Help:
            return "help";
        case Mode::Version:
            return "version";
        case Mode::Usage:
            return "error: " + line.reason;
        case Mode::Menu: {
            std::string text = "menu";
            for (const char* path : {line.outbound, line.back})
                if (path != nullptr) text += std::string(" ") + path;
            if (!line.ignored.empty()) text += "; ignored";
            for (const char* argument : line.ignored)
                text += std::string(" ") + argument;
            return text;
        }
        default:
            break;
    }
    std::string text = line.mode == Mode::Route ? "route [" + line.from + "] [" + line.to + "]"
                                                : std::string("stations");
    if (line.hasText) text += " [" + line.text + "]";
    text += std::string(" ") + line.outbound + " " + line.back;
    if (line.json) text += "; json";
    if (line.journeys) text += "; journeys";
    return text;
}

struct LineCase {
    const char* name;
    std::vector<std::string> args;  // after the program's name
    std::string result;             // described()
};

const LineCase kLineCases[] = {
    // ---- The menu's command line means what it always meant ----
    {.name = "TwoPaths", .args = {"out", "ret"}, .result = "menu out ret"},
    {.name = "OnePath", .args = {"out"}, .result = "menu out"},
    {.name = "NoArgument", .args = {}, .result = "menu"},
    {.name = "ExtraPathsIgnored", .args = {"a", "b", "c"}, .result = "menu a b"},
    {.name = "HelpBesidePathIsAPath", .args = {"--help", "b"}, .result = "menu --help b"},
    {.name = "VersionBesidePathIsAPath",
     .args = {"--version", "-h"},
     .result = "menu --version -h"},
    {.name = "OptionAfterAPathIsAPath", .args = {"a", "--route"}, .result = "menu a --route"},
    {.name = "LoneDashIsAPath", .args = {"-", "b"}, .result = "menu - b"},
    {.name = "DashDashThenPaths", .args = {"--", "-a", "-b"}, .result = "menu -a -b"},
    {.name = "DashDashThenExtraPaths", .args = {"--", "a", "b", "--route"}, .result = "menu a b"},
    {.name = "Help", .args = {"--help"}, .result = "help"},
    {.name = "ShortHelp", .args = {"-h"}, .result = "help"},
    {.name = "Version", .args = {"--version"}, .result = "version"},
    // Past the two paths nothing is read; what looks like an option is kept to be told.
    {.name = "OptionsPastThePathsAreKept",
     .args = {"a", "b", "c", "--route", "x", "-", "-f"},
     .result = "menu a b; ignored --route -f"},

    // ---- A first argument that looks like an option and is none is a wrong command line, as
    // long as nothing by its name exists (the shell rows show a file of that name read) ----
    {.name = "UnknownOptionFirstIsWrong",
     .args = {"--frmat", "b"},
     .result = "error: unknown option \"--frmat\""},
    {.name = "MisspeltOptionFirst",
     .args = {"--rout", "a", "b"},
     .result = "error: unknown option \"--rout\""},
    {.name = "UnknownOptionAlone", .args = {"-x"}, .result = "error: unknown option \"-x\""},
    {.name = "UnknownJoinedOptionFirst",
     .args = {"--form=json", "a", "b"},
     .result = "error: unknown option \"--form\""},

    // ---- One-shot runs ----
    {.name = "Route",
     .args = {"--route", "0", "Opera House", "o", "r"},
     .result = "route [0] [Opera House] o r"},
    {.name = "RouteJsonAfter",
     .args = {"--route", "a", "b", "--format", "json", "o", "r"},
     .result = "route [a] [b] o r; json"},
    {.name = "RouteJsonBefore",
     .args = {"--format", "json", "--route", "a", "b", "o", "r"},
     .result = "route [a] [b] o r; json"},
    {.name = "RouteFormatText",
     .args = {"--route", "a", "b", "--format", "text", "o", "r"},
     .result = "route [a] [b] o r"},
    {.name = "FormatJoined",
     .args = {"--format=json", "--route", "a", "b", "o", "r"},
     .result = "route [a] [b] o r; json"},
    {.name = "RouteFirstValueJoined",
     .args = {"--route=a", "b", "o", "r"},
     .result = "route [a] [b] o r"},
    {.name = "RouteValuesTakenAsTheyAre",
     .args = {"--route", "--stations", "-x", "o", "r"},
     .result = "route [--stations] [-x] o r"},
    {.name = "DashDashBeforeDashPaths",
     .args = {"--route", "a", "b", "--", "-o", "--r"},
     .result = "route [a] [b] -o --r"},
    {.name = "OptionsAmongThePaths",
     .args = {"--route", "a", "b", "o", "--format", "json", "r"},
     .result = "route [a] [b] o r; json"},
    {.name = "RouteJourneys",
     .args = {"--route", "a", "b", "--journeys", "o", "r"},
     .result = "route [a] [b] o r; journeys"},
    {.name = "JourneysFirst",
     .args = {"--journeys", "--format", "json", "--route", "a", "b", "o", "r"},
     .result = "route [a] [b] o r; json; journeys"},
    {.name = "JourneysAsARouteValue",
     .args = {"--route", "--journeys", "b", "o", "r"},
     .result = "route [--journeys] [b] o r"},
    {.name = "AllStations", .args = {"--stations", "o", "r"}, .result = "stations o r"},
    {.name = "StationsWithText",
     .args = {"--stations", "hall", "o", "r"},
     .result = "stations [hall] o r"},
    {.name = "StationsTextAfterFormat",
     .args = {"--stations", "--format", "json", "hall", "o", "r"},
     .result = "stations [hall] o r; json"},
    {.name = "StationsDashText",
     .args = {"--stations", "--", "-hall", "o", "r"},
     .result = "stations [-hall] o r"},
    {.name = "HelpAmongOptions", .args = {"--route", "a", "b", "--help"}, .result = "help"},
    {.name = "VersionAmongOptions", .args = {"--stations", "--version"}, .result = "version"},
    {.name = "HelpBeforeTheVersion", .args = {"--stations", "--version", "-h"}, .result = "help"},

    // ---- Wrong command lines ----
    {.name = "RouteWithoutValues",
     .args = {"--route"},
     .result = "error: --route needs FROM and TO"},
    {.name = "RouteWithOneValue",
     .args = {"--route", "a"},
     .result = "error: --route needs FROM and TO"},
    {.name = "RouteWithoutPaths",
     .args = {"--route", "a", "b"},
     .result = "error: OUTBOUND_FILE and RETURN_FILE must follow the options"},
    {.name = "RouteWithOnePath",
     .args = {"--route", "a", "b", "o"},
     .result = "error: OUTBOUND_FILE and RETURN_FILE must follow the options"},
    {.name = "RouteWithThreePaths",
     .args = {"--route", "a", "b", "o", "r", "x"},
     .result = "error: too many arguments: OUTBOUND_FILE RETURN_FILE are 2, 3 are given"},
    {.name = "StationsWithTwoTexts",
     .args = {"--stations", "a", "b", "o", "r"},
     .result =
         "error: too many arguments: TEXT OUTBOUND_FILE RETURN_FILE are at most 3, 4 are given"},
    {.name = "EmptyFrom",
     .args = {"--route", "", "b", "o", "r"},
     .result = "error: a station name cannot be empty"},
    {.name = "EmptyTo",
     .args = {"--route", "a", "", "o", "r"},
     .result = "error: a station name cannot be empty"},
    {.name = "FormatWithoutValue",
     .args = {"--route", "a", "b", "--format"},
     .result = "error: --format needs text or json"},
    {.name = "FormatUnknown",
     .args = {"--route", "a", "b", "--format", "xml", "o", "r"},
     .result = "error: --format takes text or json, not \"xml\""},
    {.name = "FormatAlone",
     .args = {"--format", "json", "o", "r"},
     .result = "error: --format needs --route or --stations"},
    {.name = "FormatJoinedAlone",
     .args = {"--format=json", "a", "b"},
     .result = "error: --format needs --route or --stations"},
    {.name = "UnknownOption",
     .args = {"--route", "a", "b", "--frmat", "json", "o", "r"},
     .result = "error: unknown option \"--frmat\""},
    {.name = "RouteAndStations",
     .args = {"--route", "a", "b", "--stations", "o", "r"},
     .result = "error: --route and --stations cannot be given together"},
    {.name = "RouteTwice",
     .args = {"--route", "a", "b", "--route", "c", "d", "o", "r"},
     .result = "error: --route is given twice"},
    {.name = "StationsTwice",
     .args = {"--stations", "--stations", "o", "r"},
     .result = "error: --stations is given twice"},
    {.name = "FormatTwice",
     .args = {"--stations", "--format", "json", "--format", "text", "o", "r"},
     .result = "error: --format is given twice"},
    {.name = "JourneysWithoutRoute",
     .args = {"--journeys", "o", "r"},
     .result = "error: --journeys needs --route"},
    {.name = "JourneysWithStations",
     .args = {"--stations", "--journeys", "o", "r"},
     .result = "error: --journeys needs --route"},
    {.name = "JourneysTwice",
     .args = {"--route", "a", "b", "--journeys", "--journeys", "o", "r"},
     .result = "error: --journeys is given twice"},
    {.name = "JourneysTakesNoJoinedValue",
     .args = {"--route", "a", "b", "--journeys=yes", "o", "r"},
     .result = "error: --journeys takes no value"},
    {.name = "StationsTakesNoJoinedValue",
     .args = {"--stations=hall", "o", "r"},
     .result = "error: --stations takes no value"},
    // The whole line is read before the help is answered: a wrong option after it still counts.
    {.name = "HelpDoesNotHideAWrongOption",
     .args = {"--route", "a", "b", "--help", "--frmat"},
     .result = "error: unknown option \"--frmat\""},
    {.name = "HelpDoesNotHideAWrongValue",
     .args = {"--stations", "-h", "--format", "xml"},
     .result = "error: --format takes text or json, not \"xml\""},
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineRows : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineRows, AsksForWhatItSays) {
    const LineCase& c = GetParam();
    std::vector<std::string> storage = {"busroute"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (std::string& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    CommandLine line = parseCommandLine(static_cast<int>(storage.size()), argv.data());
    EXPECT_EQ(described(line), c.result);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineRows, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

// The help names every option the parser takes, so that it cannot fall behind it.
TEST(CommandLineHelp, NamesEveryOption) {
    for (const char* option : {"--route FROM TO", "--stations [TEXT]", "--journeys",
                               "--format json", "--  ", "-h, --help", "--version"})
        EXPECT_NE(std::string(kBusrouteHelp).find(option), std::string::npos) << option;
    // The usage lines stand once: the help begins with them, and they begin with the menu's.
    EXPECT_EQ(std::string(kBusrouteHelp).rfind(kBusrouteUsage, 0), 0U);
    EXPECT_EQ(std::string(kBusrouteUsage).rfind(kBusrouteMenuUsage, 0), 0U);
    EXPECT_EQ(std::string(kBusrouteMenuUsage), "usage: busroute OUTBOUND_FILE RETURN_FILE\n");
}

}  // namespace
