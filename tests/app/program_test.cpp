// End-to-end tests of the program: the built binary on small route files with a scripted
// standard input; the whole standard output and the exit status are compared.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "program_texts.hpp"
#include "run_program.hpp"

namespace {

// Option 1 prints the raw listing and then the bus table, one "%s - %s\n" line per entry.
const std::string kExampleListing =
    bus("Bus A") + pair("North Gate - Market - Harbour", "Harbour - Market - North Gate") +
    bus("Bus B") + pair("Harbour - Airport", "Airport - Harbour") +
    pair("Market-Airport", "Airport-Market") + "1 - Bus A\n2 - Bus B\n";
const std::string kExampleStations = "0 - North Gate\n1 - Market\n2 - Harbour\n3 - Airport\n";

std::vector<std::string> files(const std::string& outbound, const std::string& back) {
    return {fixturePath(outbound), fixturePath(back)};
}
const std::vector<std::string> kExample = files("example_out.txt", "example_ret.txt");

// The bus codes run from "1" up to the byte 0x94, in the order of the bus names.
std::string hundredBusesListing() {
    std::string listing = bus("Bus 1") + pair("A - B", "B - A");
    for (int i = 2; i <= 100; ++i)
        listing += bus("Bus " + std::to_string(i));
    for (int i = 1; i <= 100; ++i)
        listing +=
            std::string(1, static_cast<char>(0x30 + i)) + " - Bus " + std::to_string(i) + "\n";
    return listing;
}

struct RunCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    int status;
};

const RunCase kRunCases[] = {
    // ---- The menu ----
    {"ExitAtOnce", kExample, "3\n", kMenu + kBye, 0},
    {"ListingThenExitOnTwoLines", kExample, "1\n3\n", kMenu + kExampleListing + kMenu + kBye, 0},
    {"ListingThenExitOnOneLine", kExample, "1 3", kMenu + kExampleListing + kMenu + kBye, 0},
    {"ListingTwiceIsTheSame", kExample, "1\n1\n3\n",
     kMenu + kExampleListing + kMenu + kExampleListing + kMenu + kBye, 0},
    {"RouteQueryUnderOptionTwo", kExample, "2\n3\n",
     kMenu + kExampleStations + kAskSource + kAskDestination + kBye, 0},
    {"OtherNumbersAreInvalid", kExample, "0\n4\n-1\n3\n",
     kMenu + kInvalid + kMenu + kInvalid + kMenu + kInvalid + kMenu + kBye, 0},
    {"EndOfInputAtOnce", kExample, "", kMenu + kBye, 0},
    {"EndOfInputAfterListing", kExample, "1\n", kMenu + kExampleListing + kMenu + kBye, 0},
    {"EndOfInputAfterSign", kExample, "-", kMenu + kInvalid + kMenu + kBye, 0},
    {"OutOfRangeIsInvalid", kExample, "99999999999999999999999999999\n-2147483649 3\n",
     kMenu + kInvalid + kMenu + kInvalid + kMenu + kBye, 0},
    // The rest of a line that is no number is dropped: its 1 and 3 are never read.
    {"NonNumberDropsTheRestOfItsLine", kExample, "x1 3\n+\n--5\n3\n",
     kMenu + kInvalid + kMenu + kInvalid + kMenu + kInvalid + kMenu + kBye, 0},

    // ---- File errors, and their order ----
    {"NoArguments", {}, "3\n", kCantRead, 1},
    {"OneArgument", {fixturePath("example_out.txt")}, "3\n", kCantRead, 1},
    {"MissingOutboundFile", files("no_such_file.txt", "example_ret.txt"), "3\n", kCantRead, 1},
    {"MissingReturnFile", files("example_out.txt", "no_such_file.txt"), "3\n", kCantRead, 1},
    {"DirectoryAsOutbound", files(".", "example_ret.txt"), "3\n", kCantRead, 1},
    {"DirectoryAsReturn", files("example_out.txt", "."), "3\n", kCantRead, 1},
    {"HundredBusesWork", files("buses_100_out.txt", "one_ret.txt"), "1\n3\n",
     kMenu + hundredBusesListing() + kMenu + kBye, 0},
    {"TooManyBuses", files("buses_101_out.txt", "one_ret.txt"), "3\n", kTooManyBuses, 1},
    {"TooFewReturnLines", files("example_out.txt", "too_few_ret.txt"), "3\n", kTooFewReturnLines,
     1},
    {"EmptyLineEndsTheReturnFile", files("example_out.txt", "early_empty_ret.txt"), "3\n",
     kTooFewReturnLines, 1},
    {"EmptyReturnFileForRouteLines", files("example_out.txt", "empty.txt"), "3\n",
     kTooFewReturnLines, 1},
    {"UnreadableBeforeTooManyBuses", files("buses_101_out.txt", "."), "3\n", kCantRead, 1},
    {"TooManyBusesBeforeTooFewReturnLines", files("buses_101_out.txt", "empty.txt"), "3\n",
     kTooManyBuses, 1},

    // ---- The route file format ----
    // The return file's first line is dropped even as a route line; matching is by position;
    // the extra return line is ignored.
    {"ReturnLinesMatchByPosition", files("example_out.txt", "shifted_ret.txt"), "1\n3\n",
     kMenu + kExampleListing + kMenu + kBye, 0},
    {"CrlfKeepsCarriageReturns", files("crlf_out.txt", "crlf_ret.txt"), "1\n3\n",
     kMenu + bus("Bus A\r") + pair("A - B\r", "B - A\r") + bus("Bus B\r") +
         pair("B - C\r", "C - B\r") + "1 - Bus A\r\n2 - Bus B\r\n" + kMenu + kBye,
     0},
    {"BlankOnlyLineNamesABus", files("blank_out.txt", "blank_ret.txt"), "1\n3\n",
     kMenu + bus("Bus A") + pair("A - B", "B - A") + bus("   ") + pair("C - D", "D - C") +
         "1 - Bus A\n2 -    \n" + kMenu + kBye,
     0},
    {"EarlyEmptyLineEndsTheFile", files("early_empty_out.txt", "one_ret.txt"), "1\n3\n",
     kMenu + bus("Bus A") + pair("A - B", "B - A") + "1 - Bus A\n" + kMenu + kBye, 0},
    {"TwoNameLinesInARow", files("two_names_out.txt", "one_ret.txt"), "1\n3\n",
     kMenu + bus("Bus A") + bus("Bus B") + pair("A - B", "B - A") + "1 - Bus A\n2 - Bus B\n" +
         kMenu + kBye,
     0},
    {"HyphenInTheFirstLineNamesBusZero", files("hyphen_first_out.txt", "hyphen_first_ret.txt"),
     "1\n3\n", kMenu + bus("Night-Owl") + pair("A - B", "B - A") + "1 - Night-Owl\n" + kMenu + kBye,
     0},
    {"LastLineWithoutLineFeed", files("no_final_lf_out.txt", "no_final_lf_ret.txt"), "1\n3\n",
     kMenu + bus("Bus A") + pair("A - B", "B - A") + "1 - Bus A\n" + kMenu + kBye, 0},
    {"EmptyOutboundFile", files("empty.txt", "empty.txt"), "1\n3\n",
     kMenu + bus("") + "1 - \n" + kMenu + kBye, 0},
    {"OutboundBeginsWithEmptyLine", files("begins_empty_out.txt", "one_ret.txt"), "1\n3\n",
     kMenu + bus("") + "1 - \n" + kMenu + kBye, 0},
    // Text output ends a line at a NUL byte; the line itself is read whole.
    {"NulByteEndsTheShownText", files("nul_out.txt", "nul_ret.txt"), "1\n3\n",
     kMenu + bus("Bus") + pair("A - B", "B - A") + "1 - Bus\n" + kMenu + kBye, 0},
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramTest : public testing::TestWithParam<RunCase> {};

TEST_P(ProgramTest, PrintsExactlyAndEndsWithItsStatus) {
    const RunCase& c = GetParam();
    ProgramResult r = runBusrouteBinary(c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.err, "");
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

}  // namespace
