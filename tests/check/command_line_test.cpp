// busroute-check's command line, read in process through the shared reader: a table of command
// lines and what each asks for, one row a line where it fits, and the help text as the tool
// prints it and the guide lists it.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "check/command_line.hpp"
#include "help_check.hpp"
#include "run_program.hpp"

namespace {

// What a parse gave, in a line: "help", "version", "error: " and the reason, or "check" with the
// two files, then each part of the request that differs from its default.
std::string described(const CheckCommandLine& line) {
    if (line.action == CheckAction::Help) return "help";
    if (line.action == CheckAction::Version) return "version";
    if (line.action == CheckAction::Wrong) return "error: " + line.error;
    const CheckRequest& r = line.request;
    const DrawingRequest& d = r.drawing;
    std::ostringstream text;
    text << "check " << r.outboundPath << " " << r.returnPath;
    if (r.dotPath != nullptr) text << "; dot " << r.dotPath;
    if (r.werror) text << "; werror";
    if (!d.buses.empty()) {
        text << "; bus";
        for (const char* bus : d.buses)
            text << " " << bus;
    }
    if (d.around != nullptr) text << "; around " << d.around;
    if (d.depth != 1) text << "; depth " << d.depth;
    if (d.positionsPath != nullptr) text << "; positions " << d.positionsPath;
    return text.str();
}

struct CommandLineCase {
    const char* name;
    std::vector<const char*> args;  // after the program's name
    std::string result;             // described()
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const kShape =
    "error: --bus, --around, --depth and --positions shape the drawing: give --dot FILE too";

const CommandLineCase kCases[] = {
    {.name = "TwoFiles", .args = {"o", "r"}, .result = "check o r"},
    {.name = "Werror", .args = {"--werror", "o", "r"}, .result = "check o r; werror"},
    {.name = "DotSpacedAndJoined",
     .args = {"--dot", "d", "o", "--dot=e", "r"},
     .result = "error: --dot is given twice"},
    {.name = "DotJoined", .args = {"o", "--dot=e", "r"}, .result = "check o r; dot e"},
    // An empty name is a value all the same: the run refuses it with the other targets.
    {.name = "DotJoinedEmpty", .args = {"--dot=", "o", "r"}, .result = "check o r; dot "},
    {.name = "EveryDrawingOption",
     .args = {"--dot", "d", "--bus", "A", "--bus=B", "--around", "X", "--depth=3", "--positions",
              "p", "o", "r"},
     .result = "check o r; dot d; bus A B; around X; depth 3; positions p"},
    {.name = "DashDashEndsTheOptions",
     .args = {"--", "--werror", "-h"},
     .result = "check --werror -h"},
    {.name = "LoneDashIsAFile", .args = {"-", "r"}, .result = "check - r"},
    {.name = "Help", .args = {"--help"}, .result = "help"},
    {.name = "ShortHelp", .args = {"-h"}, .result = "help"},
    {.name = "HelpAmongFiles", .args = {"o", "-h", "r"}, .result = "help"},
    {.name = "Version", .args = {"--version"}, .result = "version"},
    {.name = "HelpAfterAWrongOption",
     .args = {"--color", "--help"},
     .result = "error: unknown option \"--color\""},
    {.name = "HelpDoesNotHideAWrongOption",
     .args = {"--help", "--color"},
     .result = "error: unknown option \"--color\""},
    {.name = "HelpDoesNotHideARepeat",
     .args = {"--werror", "-h", "--werror"},
     .result = "error: --werror is given twice"},
    {.name = "HelpBesideManyFiles", .args = {"a", "b", "c", "--help"}, .result = "help"},
    {.name = "HelpBeforeTheVersion", .args = {"--version", "-h"}, .result = "help"},
    {.name = "NoFiles", .args = {}, .result = "error: two route files are needed"},
    {.name = "OneFile", .args = {"o"}, .result = "error: two route files are needed"},
    {.name = "ThreeFiles", .args = {"o", "r", "x"}, .result = "error: too many files: x"},
    {.name = "UnknownOption",
     .args = {"--color", "o", "r"},
     .result = "error: unknown option \"--color\""},
    {.name = "OptionNameRunsOn",
     .args = {"--dotty", "o", "r"},
     .result = "error: unknown option \"--dotty\""},
    {.name = "UnknownOptionQuoted",
     .args = {"--\033[0m", "o", "r"},
     .result = "error: unknown option \"--\\x1B[0m\""},
    {.name = "UnknownJoinedOption",
     .args = {"--colour=always", "o", "r"},
     .result = "error: unknown option \"--colour\""},
    {.name = "WerrorTakesNoValue",
     .args = {"--werror=yes", "o", "r"},
     .result = "error: --werror takes no value"},
    {.name = "AroundTwice",
     .args = {"--dot", "d", "--around", "A", "--around=B", "o", "r"},
     .result = "error: --around is given twice"},
    {.name = "DepthJoinedWithoutValue",
     .args = {"--dot", "d", "--around", "A", "--depth=", "o", "r"},
     .result = "error: --depth needs a whole number of hops: "},
    {.name = "DotWithoutFile",
     .args = {"o", "r", "--dot"},
     .result = "error: --dot needs a file name"},
    {.name = "DrawingOptionWithoutValue",
     .args = {"o", "r", "--dot", "d", "--positions"},
     .result = "error: a drawing option needs a value: --positions"},
    {.name = "BusWithoutDot", .args = {"--bus", "X", "o", "r"}, .result = kShape},
    {.name = "DepthWithoutAround",
     .args = {"--dot", "d", "--depth", "2", "o", "r"},
     .result = "error: --depth needs --around"},
    {.name = "DepthNotANumber",
     .args = {"--dot", "d", "--around", "A", "--depth", "x", "o", "r"},
     .result = "error: --depth needs a whole number of hops: x"},
    {.name = "DepthNegative",
     .args = {"--dot", "d", "--around", "A", "--depth=-1", "o", "r"},
     .result = "error: --depth needs a whole number of hops: -1"},
    {.name = "DepthWithTrailingText",
     .args = {"--dot", "d", "--around", "A", "--depth=2x", "o", "r"},
     .result = "error: --depth needs a whole number of hops: 2x"},
};

class CheckCommandLines : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CheckCommandLines, AskForThis) {
    const CommandLineCase& c = GetParam();
    std::vector<const char*> argv = {"busroute-check"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(nullptr);
    CheckCommandLine line = parseCheckCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(described(line), c.result);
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
