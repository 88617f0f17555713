// The command line, in process: which run each argument list asks for, what the options carry
// and which paths are the route files, one row a line. A wrong command line gives its reason;
// the program adds the usage and status 2 (the one-shot tables check that end to end).
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LineCase {
    const char* name;
    std::vector<std::string> args;  // after the program's name
    Mode mode = Mode::Menu;
    const char* outbound = nullptr;  // null: none
    const char* back = nullptr;
    std::string reason = {};  // with Mode::Usage
    std::string from = {}, to = {};
    bool json = false;
    const char* text = nullptr;  // --stations TEXT; null: none
    std::vector<std::string> ignored = {};
};

const LineCase kLineCases[] = {
    // ---- The menu's command line means what it always meant ----
    {.name = "TwoPaths", .args = {"out", "ret"}, .outbound = "out", .back = "ret"},
    {.name = "OnePath", .args = {"out"}, .outbound = "out"},
    {.name = "NoArgument", .args = {}},
    {.name = "ExtraPathsIgnored", .args = {"a", "b", "c"}, .outbound = "a", .back = "b"},
    {.name = "HelpBesidePathIsAPath", .args = {"--help", "b"}, .outbound = "--help", .back = "b"},
    {.name = "VersionBesidePathIsAPath",
     .args = {"--version", "-h"},
     .outbound = "--version",
     .back = "-h"},
    {.name = "OptionAfterAPathIsAPath",
     .args = {"a", "--route"},
     .outbound = "a",
     .back = "--route"},
    {.name = "LoneDashIsAPath", .args = {"-", "b"}, .outbound = "-", .back = "b"},
    {.name = "DashDashThenPaths", .args = {"--", "-a", "-b"}, .outbound = "-a", .back = "-b"},
    {.name = "DashDashThenExtraPaths",
     .args = {"--", "a", "b", "--route"},
     .outbound = "a",
     .back = "b"},
    {.name = "Help", .args = {"--help"}, .mode = Mode::Help},
    {.name = "ShortHelp", .args = {"-h"}, .mode = Mode::Help},
    {.name = "Version", .args = {"--version"}, .mode = Mode::Version},
    // Past the two paths nothing is read; what looks like an option is kept to be told.
    {.name = "OptionsPastThePathsAreKept",
     .args = {"a", "b", "c", "--route", "x", "-", "-f"},
     .outbound = "a",
     .back = "b",
     .ignored = {"--route", "-f"}},

    // ---- A first argument that looks like an option and is none is a wrong command line, as
    // long as nothing by its name exists (the shell rows show a file of that name read) ----
    {.name = "UnknownOptionFirstIsAPath",
     .args = {"--frmat", "b"},
     .mode = Mode::Usage,
     .reason = "unknown option \"--frmat\""},
    {.name = "MisspeltOptionFirst",
     .args = {"--rout", "a", "b"},
     .mode = Mode::Usage,
     .reason = "unknown option \"--rout\""},
    {.name = "UnknownOptionAlone",
     .args = {"-x"},
     .mode = Mode::Usage,
     .reason = "unknown option \"-x\""},
    {.name = "UnknownJoinedOptionFirst",
     .args = {"--form=json", "a", "b"},
     .mode = Mode::Usage,
     .reason = "unknown option \"--form\""},

    // ---- One-shot runs ----
    {.name = "Route",
     .args = {"--route", "0", "Opera House", "o", "r"},
     .mode = Mode::Route,
     .outbound = "o",
     .back = "r",
     .from = "0",
     .to = "Opera House"},
    {.name = "RouteJsonAfter",
     .args = {"--route", "a", "b", "--format", "json", "o", "r"},
     .mode = Mode::Route,
     .outbound = "o",
     .back = "r",
     .from = "a",
     .to = "b",
     .json = true},
    {.name = "RouteJsonBefore",
     .args = {"--format", "json", "--route", "a", "b", "o", "r"},
     .mode = Mode::Route,
     .outbound = "o",
     .back = "r",
     .from = "a",
     .to = "b",
     .json = true},
    {.name = "RouteFormatText",
     .args = {"--route", "a", "b", "--format", "text", "o", "r"},
     .mode = Mode::Route,
     .outbound = "o",
     .back = "r",
     .from = "a",
     .to = "b"},
    {.name = "FormatJoined",
     .args = {"--format=json", "--route", "a", "b", "o", "r"},
     .mode = Mode::Route,
     .outbound = "o",
     .back = "r",
     .from = "a",
     .to = "b",
     .json = true},
    {.name = "RouteFirstValueJoined",
     .args = {"--route=a", "b", "o", "r"},
     .mode = Mode::Route,
     .outbound = "o",
     .back = "r",
     .from = "a",
     .to = "b"},
    {.name = "RouteValuesTakenAsTheyAre",
     .args = {"--route", "--stations", "-x", "o", "r"},
     .mode = Mode::Route,
     .outbound = "o",
     .back = "r",
     .from = "--stations",
     .to = "-x"},
    {.name = "DashDashBeforeDashPaths",
     .args = {"--route", "a", "b", "--", "-o", "--r"},
     .mode = Mode::Route,
     .outbound = "-o",
     .back = "--r",
     .from = "a",
     .to = "b"},
    {.name = "OptionsAmongThePaths",
     .args = {"--route", "a", "b", "o", "--format", "json", "r"},
     .mode = Mode::Route,
     .outbound = "o",
     .back = "r",
     .from = "a",
     .to = "b",
     .json = true},
    {.name = "AllStations",
     .args = {"--stations", "o", "r"},
     .mode = Mode::Stations,
     .outbound = "o",
     .back = "r"},
    {.name = "StationsWithText",
     .args = {"--stations", "hall", "o", "r"},
     .mode = Mode::Stations,
     .outbound = "o",
     .back = "r",
     .text = "hall"},
    {.name = "StationsTextAfterFormat",
     .args = {"--stations", "--format", "json", "hall", "o", "r"},
     .mode = Mode::Stations,
     .outbound = "o",
     .back = "r",
     .json = true,
     .text = "hall"},
    {.name = "StationsDashText",
     .args = {"--stations", "--", "-hall", "o", "r"},
     .mode = Mode::Stations,
     .outbound = "o",
     .back = "r",
     .text = "-hall"},
    {.name = "HelpAmongOptions", .args = {"--route", "a", "b", "--help"}, .mode = Mode::Help},
    {.name = "VersionAmongOptions", .args = {"--stations", "--version"}, .mode = Mode::Version},
    {.name = "HelpBeforeTheVersion", .args = {"--stations", "--version", "-h"}, .mode = Mode::Help},

    // ---- Wrong command lines ----
    {.name = "RouteWithoutValues",
     .args = {"--route"},
     .mode = Mode::Usage,
     .reason = "--route needs FROM and TO"},
    {.name = "RouteWithOneValue",
     .args = {"--route", "a"},
     .mode = Mode::Usage,
     .reason = "--route needs FROM and TO"},
    {.name = "RouteWithoutPaths",
     .args = {"--route", "a", "b"},
     .mode = Mode::Usage,
     .reason = "OUTBOUND_FILE and RETURN_FILE must follow the options"},
    {.name = "RouteWithOnePath",
     .args = {"--route", "a", "b", "o"},
     .mode = Mode::Usage,
     .reason = "OUTBOUND_FILE and RETURN_FILE must follow the options"},
    {.name = "RouteWithThreePaths",
     .args = {"--route", "a", "b", "o", "r", "x"},
     .mode = Mode::Usage,
     .reason = "too many arguments: OUTBOUND_FILE RETURN_FILE are 2, 3 are given"},
    {.name = "StationsWithTwoTexts",
     .args = {"--stations", "a", "b", "o", "r"},
     .mode = Mode::Usage,
     .reason = "too many arguments: TEXT OUTBOUND_FILE RETURN_FILE are at most 3, 4 are given"},
    {.name = "EmptyFrom",
     .args = {"--route", "", "b", "o", "r"},
     .mode = Mode::Usage,
     .reason = "a station name cannot be empty"},
    {.name = "EmptyTo",
     .args = {"--route", "a", "", "o", "r"},
     .mode = Mode::Usage,
     .reason = "a station name cannot be empty"},
    {.name = "FormatWithoutValue",
     .args = {"--route", "a", "b", "--format"},
     .mode = Mode::Usage,
     .reason = "--format needs text or json"},
    {.name = "FormatUnknown",
     .args = {"--route", "a", "b", "--format", "xml", "o", "r"},
     .mode = Mode::Usage,
     .reason = "--format takes text or json, not \"xml\""},
    {.name = "FormatAlone",
     .args = {"--format", "json", "o", "r"},
     .mode = Mode::Usage,
     .reason = "--format needs --route or --stations"},
    {.name = "FormatJoinedAlone",
     .args = {"--format=json", "a", "b"},
     .mode = Mode::Usage,
     .reason = "--format needs --route or --stations"},
    {.name = "UnknownOption",
     .args = {"--route", "a", "b", "--frmat", "json", "o", "r"},
     .mode = Mode::Usage,
     .reason = "unknown option \"--frmat\""},
    {.name = "RouteAndStations",
     .args = {"--route", "a", "b", "--stations", "o", "r"},
     .mode = Mode::Usage,
     .reason = "--route and --stations cannot be given together"},
    {.name = "RouteTwice",
     .args = {"--route", "a", "b", "--route", "c", "d", "o", "r"},
     .mode = Mode::Usage,
     .reason = "--route is given twice"},
    {.name = "StationsTwice",
     .args = {"--stations", "--stations", "o", "r"},
     .mode = Mode::Usage,
     .reason = "--stations is given twice"},
    {.name = "FormatTwice",
     .args = {"--stations", "--format", "json", "--format", "text", "o", "r"},
     .mode = Mode::Usage,
     .reason = "--format is given twice"},
    {.name = "StationsTakesNoJoinedValue",
     .args = {"--stations=hall", "o", "r"},
     .mode = Mode::Usage,
     .reason = "--stations takes no value"},
    // The whole line is read before the help is answered: a wrong option after it still counts.
    {.name = "HelpDoesNotHideAWrongOption",
     .args = {"--route", "a", "b", "--help", "--frmat"},
     .mode = Mode::Usage,
     .reason = "unknown option \"--frmat\""},
    {.name = "HelpDoesNotHideAWrongValue",
     .args = {"--stations", "-h", "--format", "xml"},
     .mode = Mode::Usage,
     .reason = "--format takes text or json, not \"xml\""},
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineRows : public testing::TestWithParam<LineCase> {};

std::string orNone(const char* text) {
    return text != nullptr ? text : "(none)";
}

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
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.reason, c.reason);
    if (c.mode == Mode::Usage) return;
    EXPECT_EQ(line.json, c.json);
    EXPECT_EQ(line.from, c.from);
    EXPECT_EQ(line.to, c.to);
    EXPECT_EQ(line.hasText, c.text != nullptr);
    EXPECT_EQ(line.text, c.text != nullptr ? c.text : "");
    EXPECT_EQ(orNone(line.outbound), orNone(c.outbound));
    EXPECT_EQ(orNone(line.back), orNone(c.back));
    std::vector<std::string> ignored(line.ignored.begin(), line.ignored.end());
    EXPECT_EQ(ignored, c.ignored);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineRows, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

// The help names every option the parser takes, so that it cannot fall behind it.
TEST(CommandLineHelp, NamesEveryOption) {
    for (const char* option : {"--route FROM TO", "--stations [TEXT]", "--format json", "--  ",
                               "-h, --help", "--version"})
        EXPECT_NE(std::string(kBusrouteHelp).find(option), std::string::npos) << option;
    // The usage lines stand once: the help begins with them, and they begin with the menu's.
    EXPECT_EQ(std::string(kBusrouteHelp).rfind(kBusrouteUsage, 0), 0U);
    EXPECT_EQ(std::string(kBusrouteUsage).rfind(kBusrouteMenuUsage, 0), 0U);
    EXPECT_EQ(std::string(kBusrouteMenuUsage), "usage: busroute OUTBOUND_FILE RETURN_FILE\n");
}

}  // namespace
