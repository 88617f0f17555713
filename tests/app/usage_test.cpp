// Everyday use, end to end: the command line (help, version, usage), route files that cannot
// be read, and output that cannot be written. Standard output must stay the dialogue, byte for
// byte; what is said for people is checked on standard error. Runs that could hang (a FIFO that
// nobody writes, an endless input) are killed after a few seconds, and such a kill fails them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "program_texts.hpp"
#include "route_fixtures.hpp"
#include "run_program.hpp"

namespace {

// Long enough for any of these runs on a loaded machine, short enough to catch a hang early.
constexpr int kHangSeconds = 10;

// The help is the program's own text, printed whole.
const std::string kHelp = kBusrouteHelp;
const std::string kUsage = kBusrouteUsage;

// A scratch folder shared by the rows: a FIFO that nobody ever opens for writing, and a
// directory. "{tmp}" in a row's arguments and standard error stands for its path.
class UsageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(scratch.path.empty());
        ASSERT_EQ(mkfifo((scratch.path + "/fifo").c_str(), 0600), 0);
        ASSERT_EQ(mkdir((scratch.path + "/dir").c_str(), 0700), 0);
    }
    static std::string expand(const std::string& text) {
        return replaced(text, "{tmp}", scratch.path);
    }
    static FixtureDir scratch;
};
FixtureDir UsageTest::scratch;

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

const std::string kOut = dataPath("outbound.txt");
const std::string kRet = dataPath("return.txt");
const std::string kVersion = std::string("busroute ") + BUSROUTE_VERSION + "\n";
const std::string kNoSuchFile = "No such file or directory";

const UsageCase kUsageCases[] = {
    // ---- Help and version, each only as the lone argument ----
    {"Help", {"--help"}, kHelp, "", 0},
    {"ShortHelp", {"-h"}, kHelp, "", 0},
    {"Version", {"--version"}, kVersion, "", 0},
    {"HelpBesideAnotherArgumentIsAPath",
     {"--help", kRet},
     kCantRead,
     cannotRead("--help", kNoSuchFile),
     1},
    {"VersionAfterAPathIsAPath",
     {kOut, "--version"},
     kCantRead,
     cannotRead("--version", kNoSuchFile),
     1},

    // ---- A first argument that looks like an option is one, or a wrong command line, unless a
    // file of that name exists (UsageTest.FileNamedLikeAnOptionIsAPath): nothing is opened ----
    {"UnknownOptionFirst",
     {"--rout", "{tmp}/fifo", "{tmp}/fifo"},
     "",
     "busroute: unknown option \"--rout\"\n" + kUsage,
     2},
    {"JoinedOptionFirst",
     {"--format=json", "{tmp}/fifo", "{tmp}/fifo"},
     "",
     "busroute: --format needs --route or --stations\n" + kUsage,
     2},

    // ---- Past the two paths nothing is read, but an option there is told to be ignored ----
    {"OptionsPastThePathsAreIgnored",
     {kOut, kRet, "extra", "--route", "0", "1", "-"},
     kMenu + kBye,
     "busroute: \"--route\" is ignored: the options go before the paths\n",
     0},

    // ---- Nothing is opened that need not be: opening a FIFO waits for a writer for ever ----
    {"OneArgumentThatIsAFifo", {"{tmp}/fifo"}, kCantRead, kUsageError, 1},
    {"MissingOutboundBeforeFifo",
     {"{tmp}/missing", "{tmp}/fifo"},
     kCantRead,
     cannotRead("{tmp}/missing", kNoSuchFile),
     1},
    {"DirectoryOutboundBeforeFifo",
     {"{tmp}/dir", "{tmp}/fifo"},
     kCantRead,
     cannotRead("{tmp}/dir", "Is a directory"),
     1},

    // ---- A file that opens and then fails to read is named, whichever of the two it is. A
    // process's own memory reads so from its start, where nothing is mapped ----
    {"OutboundFailsToRead",
     {"/proc/self/mem", kRet},
     kCantRead,
     cannotRead("/proc/self/mem", "Input/output error"),
     1},
    {"ReturnFailsToRead",
     {kOut, "/proc/self/mem"},
     kCantRead,
     cannotRead("/proc/self/mem", "Input/output error"),
     1},
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class UsageRows : public UsageTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(UsageRows, PrintsTheDialogueAndTellsPeopleWhy) {
    const UsageCase& c = GetParam();
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(expand(a));
    ProgramResult r = runBusrouteBinary(args, "3\n", kHangSeconds);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, expand(c.err));
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.signal, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, UsageRows, testing::ValuesIn(kUsageCases),
                         [](const testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Output that cannot be written ---------------------------------------------------------
// Runs busroute on the sample network through /bin/sh, with the shell command around it: "$0"
// is the binary and "$1", "$2" the two route files.
ProgramResult runInShell(const std::string& command) {
    return runProgram(
        "/bin/sh",
        {"-c", command, busroutePath(), dataPath("outbound.txt"), dataPath("return.txt")}, "",
        kHangSeconds);
}

// An endless input must not keep a menu going whose output is gone.
TEST_F(UsageTest, DeadOutputStopsAnEndlessMenu) {
    for (const char* choice : {"1", "2", "x"}) {
        SCOPED_TRACE(choice);
        ProgramResult r =
            runInShell(std::string("yes ") + choice + " | \"$0\" \"$1\" \"$2\" >/dev/full");
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.err, kCannotWrite);
        EXPECT_EQ(r.exitStatus, 1);
    }
}

// The output fails in the middle of a route query: past 512 bytes the file size limit refuses
// every write (the signal it would send is ignored), so the menu gets out and the station list
// does not. The query's own prompt then sees the dead output.
TEST_F(UsageTest, OutputLostInTheRouteQueryEndsTheRun) {
    ProgramResult r = runInShell("trap '' XFSZ; ulimit -f 1; yes 2 | \"$0\" \"$1\" \"$2\" >" +
                                 scratch.path + "/limited");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.err, kCannotWrite);
    EXPECT_EQ(r.exitStatus, 1);
}

// A reader that goes away part-way, with SIGPIPE ignored: every write after that fails. The
// network makes each part of the output large: 100 buses with long names on one route of 61
// stations, so that every hop carries all of them. Each row's reader takes the whole output
// before the part it names, and that part is far more than the pipe and stdio's buffer hold
// beyond it, so the failure falls in that part: the raw listing, the bus table, a route.
TEST_F(UsageTest, OutputLostPartWayEndsTheRun) {
    std::string route = "S0";
    std::string back = "S60";
    for (int i = 1; i <= 60; ++i) {
        route += " - S" + std::to_string(i);
        back += " - S" + std::to_string(60 - i);
    }
    std::string outbound;
    std::string returns;
    for (int b = 1; b <= 100; ++b) {
        std::string name = "Bus " + std::to_string(b) + " " + std::string(500, 'n');
        outbound += name + "\n" + route + "\n";
        returns += name + "\n" + back + "\n";
    }
    const std::string out = scratch.path + "/long_out";
    const std::string ret = scratch.path + "/long_ret";
    ASSERT_TRUE(writeFixture(out, file(outbound)) && writeFixture(ret, file(returns)));

    struct Row {
        const char* part;
        const char* input;
        const char* kept;  // the bytes the reader takes before it goes
    };
    // The menu is 190 bytes, the raw listing 130 KB, the bus table 2.5 MB, the route 3 MB.
    for (const Row& row :
         {Row{"raw listing", "1\\n3\\n", "300"}, Row{"bus table", "1\\n3\\n", "140000"},
          Row{"route", "2\\n0\\n60\\n3\\n", "5000"}}) {
        SCOPED_TRACE(row.part);
        ProgramResult r = runProgram("/bin/sh",
                                     {"-c",
                                      std::string("trap '' PIPE; printf '") + row.input +
                                          "' | { \"$0\" \"$1\" \"$2\"; echo \"status $?\" >&2; } |"
                                          " head -c " +
                                          row.kept + " >/dev/null",
                                      busroutePath(), out, ret},
                                     "", kHangSeconds);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.err, kCannotWrite + "status 1\n");
    }
}

// What looks like an option is still a path when a file of that name exists, even a link that
// leads nowhere, which then cannot be read. The names are relative, so the run starts in the
// scratch folder.
TEST_F(UsageTest, FileNamedLikeAnOptionIsAPath) {
    ProgramResult r =
        runProgram("/bin/sh",
                   {"-c", "cd \"$1\" && cp -- \"$2\" --rout && exec \"$0\" --rout \"$3\"",
                    busroutePath(), scratch.path, kOut, kRet},
                   "3\n", kHangSeconds);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, kMenu + kBye);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);

    ProgramResult dangling =
        runProgram("/bin/sh",
                   {"-c", "cd \"$1\" && ln -s -- nowhere -x && exec \"$0\" -x \"$2\"",
                    busroutePath(), scratch.path, kRet},
                   "3\n", kHangSeconds);
    EXPECT_FALSE(dangling.timedOut);
    EXPECT_EQ(dangling.out, kCantRead);
    EXPECT_EQ(dangling.err, cannotRead("-x", kNoSuchFile));
    EXPECT_EQ(dangling.exitStatus, 1);
}

TEST_F(UsageTest, HelpThatCannotBeWrittenFails) {
    ProgramResult r = runInShell("\"$0\" --help >/dev/full");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.err, kCannotWrite);
    EXPECT_EQ(r.exitStatus, 1);
}

// A reader that goes away ends busroute by SIGPIPE, as it ends every filter.
TEST_F(UsageTest, ClosedPipeEndsTheProgramBySigpipe) {
    ProgramResult r = runInShell(
        "yes 1 | { \"$0\" \"$1\" \"$2\"; echo \"status $?\" >&2; } | head -c 1 >/dev/null");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.err, "status " + std::to_string(128 + SIGPIPE) + "\n");
}

// The runner's own bound: a child that never ends is killed, the processes it started with
// it, and the result says so.
TEST(RunProgram, KillsAHungChildAndSaysSo) {
    ProgramResult r = runProgram("/bin/sh", {"-c", "sleep 60 & exec sleep 60"}, "", 1);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.signal, SIGKILL);
}

}  // namespace
