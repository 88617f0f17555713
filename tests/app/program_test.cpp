// End-to-end tests of the program: the built binary on small route files with a scripted
// standard input; the whole standard output and the exit status are compared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "end_to_end.hpp"
#include "program_texts.hpp"
#include "run_program.hpp"
#include "sample_network.hpp"

namespace {

// Option 1 prints the raw listing and then the bus table, one "%s - %s\n" line per entry.
const std::string kSampleListing =
    bus("Bus A") + pair("North Gate - Market - Harbour", "Harbour - Market - North Gate") +
    bus("Bus B") + pair("Harbour - Airport", "Airport - Harbour") +
    pair("Market-Airport", "Airport-Market") + "1 - Bus A\n2 - Bus B\n";

const FixtureFile kOutbound = file(kSampleOutbound);
const FixtureFile kReturn = file(kSampleReturn);
const FixtureFile kEmpty = file("");
const FixtureFile kOneReturnPair = file("Bus A\nB - A\n");

const std::string kNoSuchFile = "No such file or directory";

// A run on the sample network.
Scenario onSample(const std::string& input, const std::string& out) {
    return {kOutbound, kReturn, input, out, 0};
}

struct RunCase {
    const char* name;
    Scenario run;
};

const RunCase kRunCases[] = {
    // ---- The menu ----
    {"ExitAtOnce", onSample("3\n", kMenu + kBye)},
    {"ListingThenExitOnTwoLines", onSample("1\n3\n", kMenu + kSampleListing + kMenu + kBye)},
    {"ListingThenExitOnOneLine", onSample("1 3", kMenu + kSampleListing + kMenu + kBye)},
    {"ListingTwiceIsTheSame",
     onSample("1\n1\n3\n", kMenu + kSampleListing + kMenu + kSampleListing + kMenu + kBye)},
    {"RouteQueryUnderOptionTwo",
     onSample("2\n3\n", kMenu + kSampleStations + kAskSource + kAskDestination + kBye)},
    {"OtherNumbersAreInvalid", onSample("0\n4\n-1\n3\n", kMenu + kInvalid + kMenu + kInvalid +
                                                             kMenu + kInvalid + kMenu + kBye)},
    {"EndOfInputAtOnce", onSample("", kMenu + kBye)},
    {"EndOfInputAfterListing", onSample("1\n", kMenu + kSampleListing + kMenu + kBye)},
    {"EndOfInputAfterSign", onSample("-", kMenu + kInvalid + kMenu + kBye)},
    {"OutOfRangeIsInvalid", onSample("99999999999999999999999999999\n-2147483649 3\n",
                                     kMenu + kInvalid + kMenu + kInvalid + kMenu + kBye)},
    // The rest of a line that is no number is dropped: its 1 and 3 are never read.
    {"NonNumberDropsTheRestOfItsLine",
     onSample("x1 3\n+\n--5\n3\n",
              kMenu + kInvalid + kMenu + kInvalid + kMenu + kInvalid + kMenu + kBye)},

    // ---- File errors, and their order ----
    {"NoArguments", {kOmitted, kOmitted, "3\n", kCantRead, 1, kUsageError}},
    {"OneArgument", {kOutbound, kOmitted, "3\n", kCantRead, 1, kUsageError}},
    {"MissingOutboundFile",
     {kMissing, kReturn, "3\n", kCantRead, 1, cannotRead(kOutboundFixture, kNoSuchFile)}},
    {"MissingReturnFile",
     {kOutbound, kMissing, "3\n", kCantRead, 1, cannotRead(kReturnFixture, kNoSuchFile)}},
    {"BothMissingNamesTheOutbound",
     {kMissing, kMissing, "3\n", kCantRead, 1, cannotRead(kOutboundFixture, kNoSuchFile)}},
    {"TooFewReturnLines",
     {kOutbound, file("Bus A\nHarbour - Market - North Gate\nBus B\nAirport - Harbour\n"), "3\n",
      kTooFewReturnLines, 1}},
    {"EmptyLineEndsTheReturnFile",
     {kOutbound,
      file("Bus A\nHarbour - Market - North Gate\n\nBus B\nAirport - Harbour\nAirport-Market\n"),
      "3\n", kTooFewReturnLines, 1}},
    {"EmptyReturnFileForRouteLines", {kOutbound, kEmpty, "3\n", kTooFewReturnLines, 1}},

    // ---- The route file format ----
    // The return file's first line is dropped even as a route line; matching is by position;
    // the extra return line is ignored.
    {"ReturnLinesMatchByPosition",
     {kOutbound,
      file("Harbour - North Gate\nHarbour - Market - North Gate\nAirport - Harbour\nBus B\n"
           "Bus C\nAirport-Market\nAirport - Nowhere\n"),
      "1\n3\n", kMenu + kSampleListing + kMenu + kBye, 0}},
    {"CrlfKeepsCarriageReturns",
     {file("Bus A\r\nA - B\r\nBus B\r\nB - C\r\n"), file("Bus A\r\nB - A\r\nBus B\r\nC - B\r\n"),
      "1\n3\n",
      kMenu + bus("Bus A\r") + pair("A - B\r", "B - A\r") + bus("Bus B\r") +
          pair("B - C\r", "C - B\r") + "1 - Bus A\r\n2 - Bus B\r\n" + kMenu + kBye,
      0}},
    {"BlankOnlyLineNamesABus",
     {file("Bus A\nA - B\n   \nC - D\n"), file("Bus A\nB - A\n   \nD - C\n"), "1\n3\n",
      kMenu + bus("Bus A") + pair("A - B", "B - A") + bus("   ") + pair("C - D", "D - C") +
          "1 - Bus A\n2 -    \n" + kMenu + kBye,
      0}},
    {"EarlyEmptyLineEndsTheFile",
     {file("Bus A\nA - B\n\nBus B\nC - D\n"), kOneReturnPair, "1\n3\n",
      kMenu + bus("Bus A") + pair("A - B", "B - A") + "1 - Bus A\n" + kMenu + kBye, 0}},
    {"TwoNameLinesInARow",
     {file("Bus A\nBus B\nA - B\n"), kOneReturnPair, "1\n3\n",
      kMenu + bus("Bus A") + bus("Bus B") + pair("A - B", "B - A") + "1 - Bus A\n2 - Bus B\n" +
          kMenu + kBye,
      0}},
    {"HyphenInTheFirstLineNamesBusZero",
     {file("Night-Owl\nA - B\n"), file("A - B\nB - A\n"), "1\n3\n",
      kMenu + bus("Night-Owl") + pair("A - B", "B - A") + "1 - Night-Owl\n" + kMenu + kBye, 0}},
    {"LastLineWithoutLineFeed",
     {file("Bus A\nA - B"), file("Bus A\nB - A"), "1\n3\n",
      kMenu + bus("Bus A") + pair("A - B", "B - A") + "1 - Bus A\n" + kMenu + kBye, 0}},
    {"OutboundBeginsWithEmptyLine",
     {file("\nBus A\nA - B\n"), kOneReturnPair, "1\n3\n", kMenu + bus("") + "1 - \n" + kMenu + kBye,
      0}},
    // Text output ends a line at a NUL byte; the line itself is read whole.
    {"NulByteEndsTheShownText",
     {file(std::string("Bus\0A\nA - B\0junk\n", 17)), file(std::string("Bus A\nB - A\0junk\n", 17)),
      "1\n3\n", kMenu + bus("Bus") + pair("A - B", "B - A") + "1 - Bus\n" + kMenu + kBye, 0}},
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramTest : public testing::TestWithParam<RunCase> {};

TEST_P(ProgramTest, PrintsExactlyAndEndsWithItsStatus) {
    expectScenario(GetParam().run);
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgramTest, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SampleNetwork, LoadsAndListsEveryBus) {
    ProgramResult r =
        runBusrouteBinary({dataPath("outbound.txt"), dataPath("return.txt")}, "1\n3\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(kMenu + bus("Line 1 Harbour Crosstown"), 0), 0u);
    EXPECT_NE(r.out.find(bus("Line 10 Night Owl") +
                         pair("Harbour Terminal - Merchants Row - Opera House - City Hospital - "
                              "Velmora University - Northgate Station",
                              "Northgate Station - Velmora University - City Hospital - Opera "
                              "House - Merchants Row - Harbour Terminal") +
                         "1 - Line 1 Harbour Crosstown\n"
                         "1-2 - Line 1 Harbour Crosstown/Line 2 University\n"),
              std::string::npos);
    const std::string end =
        "3-: - Line 3 Cathedral/Line 10 Night Owl\n"
        "4 - Line 4 Airfield Express\n5 - Line 5 Harbour Loop\n"
        "6 - Line 6 Eastfield\n7 - Line 7 Canal\n8 - Line 8 Northern Hills\n"
        "9 - Line 9 Western Ring\n: - Line 10 Night Owl\n" +
        kMenu + kBye;
    ASSERT_GE(r.out.size(), end.size());
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

// Output that cannot be written is a failure, not a run that went well.
TEST(LostOutput, EndsWithStatusOneAndSaysSoOnStandardError) {
    ProgramResult r = runProgram("/bin/sh",
                                 {"-c", "exec \"$0\" \"$1\" \"$2\" >/dev/full", busroutePath(),
                                  dataPath("outbound.txt"), dataPath("return.txt")},
                                 "1\n3\n");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "Cannot write the output\n");
}

// ---- Route files on pipes ----------------------------------------------------------------------
// A route file on a pipe ends at its empty line as a regular file does: the program neither
// waits for the writer to close the pipe nor takes the bytes after that line. Each run must
// print what the same session prints on regular files, well within its time.
const std::string kRouteSession = "2\n0\n3\n1\n3\n";
const int kPipeTimeLimitSeconds = 10;

std::string onRegularFiles(const std::string& input) {
    return runOnRouteFiles(kOutbound, kReturn, input).out;
}

void expectSameRun(const ProgramResult& r, const std::string& expected) {
    EXPECT_FALSE(r.timedOut) << "busroute waited past the empty line that ends a route file";
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(sameOutput(r.out, expected));
}

TEST(RouteFileOnPipe, FifoWhoseWriterStaysOpenEndsAtItsEmptyLine) {
    FixtureDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string fifo = dir.path + "/outbound";
    const std::string back = dir.path + "/return";
    ASSERT_TRUE(writeFixture(back, kReturn));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading and writing, the FIFO opens at once and this end stays a writer for
    // the whole run; "Bus Z" after the empty line would be a bus if it were read.
    int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string bytes = kSampleOutbound + "\nBus Z\n";
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ProgramResult r = runBusrouteBinary({fifo, back}, kRouteSession, kPipeTimeLimitSeconds);
    close(writer);
    expectSameRun(r, onRegularFiles(kRouteSession));
}

TEST(RouteFileOnPipe, RouteFileOnTheMenusOwnInputLeavesTheEntriesToTheMenu) {
    FixtureDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string outbound = dir.path + "/outbound";
    const std::string back = dir.path + "/return";
    ASSERT_TRUE(writeFixture(outbound, kOutbound) && writeFixture(back, kReturn));
    // /dev/stdin is the run's own standard input, the pipe its entries come on.
    const std::string input = "/dev/stdin";
    struct Case {
        const char* name;
        std::string outbound, back, before;
    };
    const Case cases[] = {
        {"outbound", input, back, kSampleOutbound + "\n"},
        {"return", outbound, input, kSampleReturn + "\n"},
        {"both", input, input, kSampleOutbound + "\n" + kSampleReturn + "\n"},
    };
    const std::string expected = onRegularFiles(kRouteSession);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameRun(runBusrouteBinary({c.outbound, c.back}, c.before + kRouteSession,
                                        kPipeTimeLimitSeconds),
                      expected);
    }
}

}  // namespace
