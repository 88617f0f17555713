// The command line, in process: which run each argument list asks for, what the options carry
// and which paths are the route files. A wrong command line gives its reason; the program adds
// the usage and status 2 (the one-shot tables check that end to end).
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LineCase {
    const char* name;
    std::vector<std::string> args;  // after the program's name
    Mode mode;
    bool json;
    std::string from, to;
    bool hasText;
    std::string text;
    const char* outbound;  // null: none
    const char* back;
    std::string reason;
};

const LineCase kLineCases[] = {
    // ---- The menu's command line means what it always meant ----
    {"TwoPaths", {"out", "ret"}, Mode::Menu, false, "", "", false, "", "out", "ret", ""},
    {"OnePath", {"out"}, Mode::Menu, false, "", "", false, "", "out", nullptr, ""},
    {"NoArgument", {}, Mode::Menu, false, "", "", false, "", nullptr, nullptr, ""},
    {"ExtraPathsIgnored", {"a", "b", "c"}, Mode::Menu, false, "", "", false, "", "a", "b", ""},
    {"UnknownOptionFirstIsAPath",
     {"--frmat", "b"},
     Mode::Menu,
     false,
     "",
     "",
     false,
     "",
     "--frmat",
     "b",
     ""},
    {"HelpBesidePathIsAPath",
     {"--help", "b"},
     Mode::Menu,
     false,
     "",
     "",
     false,
     "",
     "--help",
     "b",
     ""},
    {"OptionAfterAPathIsAPath",
     {"a", "--route"},
     Mode::Menu,
     false,
     "",
     "",
     false,
     "",
     "a",
     "--route",
     ""},
    {"DashDashThenPaths", {"--", "-a", "-b"}, Mode::Menu, false, "", "", false, "", "-a", "-b", ""},
    {"Help", {"--help"}, Mode::Help, false, "", "", false, "", nullptr, nullptr, ""},
    {"ShortHelp", {"-h"}, Mode::Help, false, "", "", false, "", nullptr, nullptr, ""},
    {"Version", {"--version"}, Mode::Version, false, "", "", false, "", nullptr, nullptr, ""},

    // ---- One-shot runs ----
    {"Route",
     {"--route", "0", "Opera House", "o", "r"},
     Mode::Route,
     false,
     "0",
     "Opera House",
     false,
     "",
     "o",
     "r",
     ""},
    {"RouteJsonAfter",
     {"--route", "a", "b", "--format", "json", "o", "r"},
     Mode::Route,
     true,
     "a",
     "b",
     false,
     "",
     "o",
     "r",
     ""},
    {"RouteJsonBefore",
     {"--format", "json", "--route", "a", "b", "o", "r"},
     Mode::Route,
     true,
     "a",
     "b",
     false,
     "",
     "o",
     "r",
     ""},
    {"RouteFormatText",
     {"--route", "a", "b", "--format", "text", "o", "r"},
     Mode::Route,
     false,
     "a",
     "b",
     false,
     "",
     "o",
     "r",
     ""},
    {"RouteValuesTakenAsTheyAre",
     {"--route", "--stations", "-x", "o", "r"},
     Mode::Route,
     false,
     "--stations",
     "-x",
     false,
     "",
     "o",
     "r",
     ""},
    {"DashDashBeforeDashPaths",
     {"--route", "a", "b", "--", "-o", "--r"},
     Mode::Route,
     false,
     "a",
     "b",
     false,
     "",
     "-o",
     "--r",
     ""},
    {"AllStations",
     {"--stations", "o", "r"},
     Mode::Stations,
     false,
     "",
     "",
     false,
     "",
     "o",
     "r",
     ""},
    {"StationsWithText",
     {"--stations", "hall", "o", "r"},
     Mode::Stations,
     false,
     "",
     "",
     true,
     "hall",
     "o",
     "r",
     ""},
    {"StationsTextAfterFormat",
     {"--stations", "--format", "json", "hall", "o", "r"},
     Mode::Stations,
     true,
     "",
     "",
     true,
     "hall",
     "o",
     "r",
     ""},
    {"StationsDashText",
     {"--stations", "--", "-hall", "o", "r"},
     Mode::Stations,
     false,
     "",
     "",
     true,
     "-hall",
     "o",
     "r",
     ""},
    {"HelpAmongOptions",
     {"--route", "a", "b", "--help"},
     Mode::Help,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     ""},

    // ---- Wrong command lines ----
    {"RouteWithoutValues",
     {"--route"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "--route needs FROM and TO"},
    {"RouteWithOneValue",
     {"--route", "a"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "--route needs FROM and TO"},
    {"RouteWithoutPaths",
     {"--route", "a", "b"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "OUTBOUND_FILE and RETURN_FILE must follow the options"},
    {"RouteWithOnePath",
     {"--route", "a", "b", "o"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "OUTBOUND_FILE and RETURN_FILE must follow the options"},
    {"RouteWithThreePaths",
     {"--route", "a", "b", "o", "r", "x"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "too many arguments: OUTBOUND_FILE RETURN_FILE are 2, 3 are given"},
    {"StationsWithTwoTexts",
     {"--stations", "a", "b", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "too many arguments: TEXT OUTBOUND_FILE RETURN_FILE are at most 3, 4 are given"},
    {"EmptyFrom",
     {"--route", "", "b", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "a station name cannot be empty"},
    {"EmptyTo",
     {"--route", "a", "", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "a station name cannot be empty"},
    {"FormatWithoutValue",
     {"--route", "a", "b", "--format"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "--format needs text or json"},
    {"FormatUnknown",
     {"--route", "a", "b", "--format", "xml", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "--format takes text or json, not \"xml\""},
    {"FormatAlone",
     {"--format", "json", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "--format needs --route or --stations"},
    {"UnknownOption",
     {"--route", "a", "b", "--frmat", "json", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "unknown option \"--frmat\""},
    {"RouteAndStations",
     {"--route", "a", "b", "--stations", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "--route and --stations cannot be given together"},
    {"RouteTwice",
     {"--route", "a", "b", "--route", "c", "d", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "--route is given twice"},
    {"StationsTwice",
     {"--stations", "--stations", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "--stations is given twice"},
    {"FormatTwice",
     {"--stations", "--format", "json", "--format", "text", "o", "r"},
     Mode::Usage,
     false,
     "",
     "",
     false,
     "",
     nullptr,
     nullptr,
     "--format is given twice"},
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
    EXPECT_EQ(line.hasText, c.hasText);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(orNone(line.outbound), orNone(c.outbound));
    EXPECT_EQ(orNone(line.back), orNone(c.back));
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineRows, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

// --journeys rides on --route alone, wherever it stands among the options; the rows above keep
// it off.
TEST(CommandLineJourneys, OnlyBesideTheRoute) {
    struct Row {
        std::vector<std::string> args;
        Mode mode;
        bool journeys;
        std::string reason;
    };
    const Row rows[] = {
        {{"--route", "a", "b", "--journeys", "o", "r"}, Mode::Route, true, ""},
        {{"--journeys", "--format", "json", "--route", "a", "b", "o", "r"}, Mode::Route, true, ""},
        {{"--route", "a", "b", "o", "r"}, Mode::Route, false, ""},
        {{"--route", "--journeys", "b", "o", "r"}, Mode::Route, false, ""},  // FROM as typed
        {{"--journeys", "o", "r"}, Mode::Usage, false, "--journeys needs --route"},
        {{"--stations", "--journeys", "o", "r"}, Mode::Usage, false, "--journeys needs --route"},
        {{"--route", "a", "b", "--journeys", "--journeys", "o", "r"},
         Mode::Usage,
         false,
         "--journeys is given twice"},
        {{"o", "--journeys", "r"}, Mode::Menu, false, ""},  // after a path, a path
    };
    for (const Row& row : rows) {
        std::vector<std::string> storage = {"busroute"};
        storage.insert(storage.end(), row.args.begin(), row.args.end());
        std::vector<char*> argv;
        argv.reserve(storage.size() + 1);
        for (std::string& a : storage)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        SCOPED_TRACE(storage[1] + " " + storage[2]);
        CommandLine line = parseCommandLine(static_cast<int>(storage.size()), argv.data());
        EXPECT_EQ(line.mode, row.mode);
        EXPECT_EQ(line.reason, row.reason);
        if (row.mode != Mode::Usage) {
            EXPECT_EQ(line.journeys, row.journeys);
        }
    }
}

// The help names every option the parser takes, so that it cannot fall behind it.
TEST(CommandLineHelp, NamesEveryOption) {
    for (const char* option : {"--route FROM TO", "--stations [TEXT]", "--journeys",
                               "--format json", "--  ", "-h, --help", "--version"})
        EXPECT_NE(std::string(kBusrouteHelp).find(option), std::string::npos) << option;
    EXPECT_EQ(std::string(kBusrouteHelp).rfind(kBusrouteUsage, 0), 0U);
}

}  // namespace
