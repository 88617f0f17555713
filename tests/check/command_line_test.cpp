// busroute-check's command line, read in process: a table of command lines and what each asks
// for, and the help text as the tool prints it and the guide lists it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "check/command_line.hpp"
#include "help_check.hpp"
#include "run_program.hpp"

namespace {

struct CommandLineCase {
    const char* name;
    std::vector<const char*> args;  // after the program's name
    CheckAction action;
    std::string error;  // with Wrong
    // With Check: the request, by its texts ("" for none).
    std::string outbound = {}, back = {}, dot = {};
    bool werror = false;
    std::vector<std::string> buses = {};
    std::string around = {};
    int depth = 1;
    std::string positions = {};
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

std::string text(const char* s) {
    return s != nullptr ? s : "";
}

const char* const kShape =
    "--bus, --around, --depth and --positions shape the drawing: give --dot FILE too";

const CommandLineCase kCases[] = {
    {"TwoFiles", {"o", "r"}, CheckAction::Check, "", "o", "r", ""},
    {"Werror", {"--werror", "o", "r"}, CheckAction::Check, "", "o", "r", "", true},
    {"DotSpacedAndJoined",
     {"--dot", "d", "o", "--dot=e", "r"},
     CheckAction::Wrong,
     "--dot is given twice"},
    {"DotJoined", {"o", "--dot=e", "r"}, CheckAction::Check, "", "o", "r", "e"},
    {"EveryDrawingOption",
     {"--dot", "d", "--bus", "A", "--bus=B", "--around", "X", "--depth=3", "--positions", "p", "o",
      "r"},
     CheckAction::Check,
     "",
     "o",
     "r",
     "d",
     false,
     {"A", "B"},
     "X",
     3,
     "p"},
    {"DashDashEndsTheOptions",
     {"--", "--werror", "-h"},
     CheckAction::Check,
     "",
     "--werror",
     "-h",
     ""},
    {"LoneDashIsAFile", {"-", "r"}, CheckAction::Check, "", "-", "r", ""},
    {"Help", {"--help"}, CheckAction::Help, ""},
    {"ShortHelp", {"-h"}, CheckAction::Help, ""},
    {"HelpAmongFiles", {"o", "-h", "r"}, CheckAction::Help, ""},
    {"Version", {"--version"}, CheckAction::Version, ""},
    {"HelpAfterAWrongOption",
     {"--color", "--help"},
     CheckAction::Wrong,
     "unknown option \"--color\""},
    {"HelpDoesNotHideAWrongOption",
     {"--help", "--color"},
     CheckAction::Wrong,
     "unknown option \"--color\""},
    {"HelpDoesNotHideARepeat",
     {"--werror", "-h", "--werror"},
     CheckAction::Wrong,
     "--werror is given twice"},
    {"HelpBesideManyFiles", {"a", "b", "c", "--help"}, CheckAction::Help, ""},
    {"HelpBeforeTheVersion", {"--version", "-h"}, CheckAction::Help, ""},
    {"NoFiles", {}, CheckAction::Wrong, "two route files are needed"},
    {"OneFile", {"o"}, CheckAction::Wrong, "two route files are needed"},
    {"ThreeFiles", {"o", "r", "x"}, CheckAction::Wrong, "too many files: x"},
    {"UnknownOption", {"--color", "o", "r"}, CheckAction::Wrong, "unknown option \"--color\""},
    {"OptionNameRunsOn", {"--dotty", "o", "r"}, CheckAction::Wrong, "unknown option \"--dotty\""},
    {"UnknownOptionQuoted",
     {"--\033[0m", "o", "r"},
     CheckAction::Wrong,
     "unknown option \"--\\x1B[0m\""},
    {"UnknownJoinedOption",
     {"--colour=always", "o", "r"},
     CheckAction::Wrong,
     "unknown option \"--colour\""},
    {"WerrorTakesNoValue",
     {"--werror=yes", "o", "r"},
     CheckAction::Wrong,
     "--werror takes no value"},
    {"AroundTwice",
     {"--dot", "d", "--around", "A", "--around=B", "o", "r"},
     CheckAction::Wrong,
     "--around is given twice"},
    {"DepthJoinedWithoutValue",
     {"--dot", "d", "--around", "A", "--depth=", "o", "r"},
     CheckAction::Wrong,
     "--depth needs a whole number of hops: "},
    {"DotWithoutFile", {"o", "r", "--dot"}, CheckAction::Wrong, "--dot needs a file name"},
    {"DrawingOptionWithoutValue",
     {"o", "r", "--dot", "d", "--positions"},
     CheckAction::Wrong,
     "a drawing option needs a value: --positions"},
    {"BusWithoutDot", {"--bus", "X", "o", "r"}, CheckAction::Wrong, kShape},
    {"DepthWithoutAround",
     {"--dot", "d", "--depth", "2", "o", "r"},
     CheckAction::Wrong,
     "--depth needs --around"},
    {"DepthNotANumber",
     {"--dot", "d", "--around", "A", "--depth", "x", "o", "r"},
     CheckAction::Wrong,
     "--depth needs a whole number of hops: x"},
    {"DepthNegative",
     {"--dot", "d", "--around", "A", "--depth=-1", "o", "r"},
     CheckAction::Wrong,
     "--depth needs a whole number of hops: -1"},
    {"DepthWithTrailingText",
     {"--dot", "d", "--around", "A", "--depth=2x", "o", "r"},
     CheckAction::Wrong,
     "--depth needs a whole number of hops: 2x"},
};

class CheckCommandLines : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CheckCommandLines, AskForThis) {
    const CommandLineCase& c = GetParam();
    std::vector<const char*> argv = {"busroute-check"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(nullptr);
    CheckCommandLine line = parseCheckCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.error, c.error);
    if (c.action != CheckAction::Check) return;
    const CheckRequest& r = line.request;
    EXPECT_EQ(text(r.outboundPath), c.outbound);
    EXPECT_EQ(text(r.returnPath), c.back);
    EXPECT_EQ(text(r.dotPath), c.dot);
    EXPECT_EQ(r.werror, c.werror);
    std::vector<std::string> buses(r.drawing.buses.begin(), r.drawing.buses.end());
    EXPECT_EQ(buses, c.buses);
    EXPECT_EQ(text(r.drawing.around), c.around);
    EXPECT_EQ(r.drawing.depth, c.depth);
    EXPECT_EQ(text(r.drawing.positionsPath), c.positions);
}

INSTANTIATE_TEST_SUITE_P(Table, CheckCommandLines, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tool prints the one help text for --help, and its usage lines, which begin the help,
// after the reason for a wrong line.
TEST(CheckHelp, TheToolPrintsTheHelpText) {
    EXPECT_EQ(std::string(kCheckHelp).rfind(kCheckUsage, 0), 0U);
    ProgramResult help = runProgram(CHECK_BINARY, {"-h"}, "");
    EXPECT_EQ(help.out, kCheckHelp);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.exitStatus, 0);
    ProgramResult version = runProgram(CHECK_BINARY, {"--version"}, "");
    EXPECT_EQ(version.out, "busroute-check " BUSROUTE_VERSION "\n");
    EXPECT_EQ(version.out, kCheckVersion);
    EXPECT_EQ(version.exitStatus, 0);
    ProgramResult wrong = runProgram(CHECK_BINARY, {"one.txt"}, "");
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, std::string("busroute-check: two route files are needed\n") + kCheckUsage);
    EXPECT_EQ(wrong.exitStatus, 2);
}

// Every option of the help text is named in the guide and in the manual page, so that neither
// misses one the tool takes.
TEST(CheckHelp, TheGuideAndTheManualPageNameEveryOption) {
    for (const char* doc : {"/docs/route-check.md", "/docs/busroute-check.1.in"})
        EXPECT_EQ(unnamedOptions(kCheckHelp, std::string(SOURCE_DIR) + doc),
                  std::vector<std::string>{})
            << doc;
}

}  // namespace
