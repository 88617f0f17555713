// One-shot runs end to end on the sample network: a route asked by id or name, the stations
// holding a text, JSON for scripts, and every way the command line, a name or the route files
// can be wrong. Standard output holds the answer and nothing else; whatever is said for people
// goes to standard error.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "program_texts.hpp"
#include "route_fixtures.hpp"
#include "run_program.hpp"

namespace {

// Passed to the run helper as the time a run may take; a run that exceeds it is reported through
// timedOut. Without it, a program that waits for something would block the whole suite instead of
// failing one test.
constexpr int kHangSeconds = 30;

// The ids and bus names written out in the expected texts of this file come from these two route
// files. Stations get their ids in the order they first appear, so inserting a station or a bus
// there changes the answers below.
const std::string kOut = dataPath("outbound.txt");
const std::string kRet = dataPath("return.txt");

// Expected standard error of a rejected command line: the reason on its own line, then the usage
// text taken from the program's own header, so a reworded usage needs no change here. It is called
// while kOneShotCases is being initialised, so kBusrouteUsage has to be usable before that point.
std::string wrongLine(const std::string& reason) {
    return "busroute: " + reason + "\n" + kBusrouteUsage;
}

// One run of the program with all that can be observed of it. The texts are compared whole, so a
// row also pins the trailing space after the last id, the final line feed and the emptiness of the
// stream that is not used.
struct OneShotCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters and digits; googletest refuses duplicates and other characters.
    const char* name;
    std::vector<std::string> args;  // the route files' paths follow
    // Exact standard output. It stays empty in the rows whose command line or station name is
    // rejected, so that a script never takes an explanation for an answer.
    std::string out;
    std::string err;
    // The rows use 0 for an answer, 1 for a valid question that has none, such as a text no
    // station's name holds, and 2 for a wrong command line or a name or id that does not settle on
    // one station.
    int status;
};

const OneShotCase kOneShotCases[] = {
    // ---- Routes, by id and by name ----
    {"Ids",
     {"--route", "1", "22"},
     "1 2 22 \n"
     "Fishmarket (Line 1 Harbour Crosstown) --> Merchants Row (Line 10 Night Owl) --> Opera House\n"
     "Line 1 Harbour Crosstown: Fishmarket -> Merchants Row (1 stop)\n"
     "change to Line 10 Night Owl: Merchants Row -> Opera House (1 stop)\n",
     "",
     0},
    {"ExactNames",
     {"--route", "Ferry Landing", "Harbour Terminal"},
     "30 31 1 0 \n"
     "Ferry Landing (Line 5 Harbour Loop) --> Canal Basin (Line 5 Harbour Loop) --> Fishmarket "
     "(Line 1 Harbour Crosstown/Line 5 Harbour Loop) --> Harbour Terminal\n"
     "Line 5 Harbour Loop: Ferry Landing -> Harbour Terminal (3 stops)\n",
     "",
     0},
    {"FoldedNames",
     {"--route", "  harbour   TERMINAL ", "velmora airfield"},
     "0 2 3 4 5 6 7 25 26 \n"
     "Harbour Terminal (Line 10 Night Owl) --> Merchants Row (Line 1 Harbour Crosstown) --> "
     "Central Square (Line 1 Harbour Crosstown/Line 2 University/Line 4 Airfield Express) --> "
     "Lantern Avenue (Line 1 Harbour Crosstown/Line 2 University/Line 4 Airfield Express) --> "
     "Guild Hall (Line 1 Harbour Crosstown/Line 4 Airfield Express) --> Old Mint (Line 1 "
     "Harbour Crosstown/Line 4 Airfield Express) --> Copper Bridge (Line 4 Airfield Express) --> "
     "Cargo Yard (Line 4 Airfield Express) --> Velmora Airfield\n"
     "Line 10 Night Owl: Harbour Terminal -> Merchants Row (1 stop)\n"
     "change to Line 1 Harbour Crosstown: Merchants Row -> Copper Bridge (5 stops)\n"
     "change to Line 4 Airfield Express: Copper Bridge -> Velmora Airfield (2 stops)\n",
     "",
     0},
    {"PiecesOfNamesAndTwoBusesOnOneRide",
     {"--route", "lantern", "MINT"},
     "4 5 6 \n"
     "Lantern Avenue (Line 1 Harbour Crosstown/Line 2 University/Line 4 Airfield Express) --> "
     "Guild Hall (Line 1 Harbour Crosstown/Line 4 Airfield Express) --> Old Mint\n"
     "Line 1 Harbour Crosstown / Line 4 Airfield Express: Lantern Avenue -> Old Mint (2 stops)\n",
     "",
     0},
    {"IdAndName",
     {"--route", "0", "eastfield depot"},
     "0 2 22 23 24 8 \n"
     "Harbour Terminal (Line 10 Night Owl) --> Merchants Row (Line 10 Night Owl) --> Opera House "
     "(Line 3 Cathedral/Line 10 Night Owl) --> City Hospital (Line 3 Cathedral) --> Clocktower "
     "(Line 3 Cathedral/Line 6 Eastfield) --> Eastfield Depot\n"
     "Line 10 Night Owl: Harbour Terminal -> City Hospital (3 stops)\n"
     "change to Line 3 Cathedral: City Hospital -> Eastfield Depot (2 stops)\n",
     "",
     0},
    {"SameStationTwice",
     {"--route", "Fishmarket", "1"},
     "Your current location and destination are identical\n",
     "",
     0},

    // ---- Journeys: fewest rides first, each with fewer stops than the one before ----
    {"Journeys",
     {"--route", "0", "eastfield depot", "--journeys"},
     "0 2 22 23 24 8 \n"
     "Harbour Terminal (Line 10 Night Owl) --> Merchants Row (Line 10 Night Owl) --> Opera House "
     "(Line 3 Cathedral/Line 10 Night Owl) --> City Hospital (Line 3 Cathedral) --> Clocktower "
     "(Line 3 Cathedral/Line 6 Eastfield) --> Eastfield Depot\n"
     "Line 10 Night Owl: Harbour Terminal -> City Hospital (3 stops)\n"
     "change to Line 3 Cathedral: City Hospital -> Eastfield Depot (2 stops)\n"
     "1 ride, 8 stops\n"
     "Line 1 Harbour Crosstown: Harbour Terminal -> Eastfield Depot (8 stops)\n"
     "2 rides, 5 stops\n"
     "Line 10 Night Owl: Harbour Terminal -> Opera House (2 stops)\n"
     "change to Line 3 Cathedral: Opera House -> Eastfield Depot (3 stops)\n",
     "",
     0},
    {"JourneysBeforeTheRoute",
     {"--journeys", "--route", "harbour terminal", "Velmora Airfield"},
     "0 2 3 4 5 6 7 25 26 \n"
     "Harbour Terminal (Line 10 Night Owl) --> Merchants Row (Line 1 Harbour Crosstown) --> "
     "Central Square (Line 1 Harbour Crosstown/Line 2 University/Line 4 Airfield Express) --> "
     "Lantern Avenue (Line 1 Harbour Crosstown/Line 2 University/Line 4 Airfield Express) --> "
     "Guild Hall (Line 1 Harbour Crosstown/Line 4 Airfield Express) --> Old Mint (Line 1 "
     "Harbour Crosstown/Line 4 Airfield Express) --> Copper Bridge (Line 4 Airfield Express) --> "
     "Cargo Yard (Line 4 Airfield Express) --> Velmora Airfield\n"
     "Line 10 Night Owl: Harbour Terminal -> Merchants Row (1 stop)\n"
     "change to Line 1 Harbour Crosstown: Merchants Row -> Copper Bridge (5 stops)\n"
     "change to Line 4 Airfield Express: Copper Bridge -> Velmora Airfield (2 stops)\n"
     "2 rides, 9 stops\n"
     "Line 1 Harbour Crosstown: Harbour Terminal -> Central Square (3 stops)\n"
     "change to Line 4 Airfield Express: Central Square -> Velmora Airfield (6 stops)\n"
     "3 rides, 8 stops\n"
     "Line 10 Night Owl: Harbour Terminal -> Merchants Row (1 stop)\n"
     "change to Line 1 Harbour Crosstown: Merchants Row -> Central Square (1 stop)\n"
     "change to Line 4 Airfield Express: Central Square -> Velmora Airfield (6 stops)\n",
     "",
     0},
    {"OneJourneyOfOneRide",
     {"--route", "lantern", "MINT", "--journeys"},
     "4 5 6 \n"
     "Lantern Avenue (Line 1 Harbour Crosstown/Line 2 University/Line 4 Airfield Express) --> "
     "Guild Hall (Line 1 Harbour Crosstown/Line 4 Airfield Express) --> Old Mint\n"
     "Line 1 Harbour Crosstown / Line 4 Airfield Express: Lantern Avenue -> Old Mint (2 stops)\n"
     "1 ride, 2 stops\n"
     "Line 1 Harbour Crosstown / Line 4 Airfield Express: Lantern Avenue -> Old Mint (2 stops)\n",
     "",
     0},
    {"JourneysOfTheSameStation",
     {"--route", "Fishmarket", "1", "--journeys"},
     "Your current location and destination are identical\n0 rides, 0 stops\n",
     "",
     0},

    // ---- Names that find no single station ----
    {"AmbiguousText",
     {"--route", "hall", "0"},
     "",
     "busroute: \"hall\" names several stations:\n  5 - Guild Hall\n  13 - Town Hall\n",
     2},
    {"AmbiguousManyCounted",
     {"--route", "0", "c"},
     "",
     "busroute: \"c\" names several stations:\n  3 - Central Square\n  7 - Copper Bridge\n"
     "  19 - Thistle Common\n  20 - Chapel Hill\n  21 - Cathedral Close\n"
     "  23 - City Hospital\n  24 - Clocktower\n  25 - Cargo Yard\n  31 - Canal Basin\n"
     "  38 - Foundry Close\n  and 1 more\n",
     2},
    {"PieceInsideAWordMatchesNot",
     {"--route", "0", "brook"},
     "",
     "busroute: no station is named \"brook\"; the nearest names:\n"
     "  10 - Millbrook\n  32 - Brickyard\n  14 - Southmoor\n  29 - Saltworks\n"
     "  42 - Hollow Oak\n",
     2},
    {"NoMatchWithNearestNames",
     {"--route", "Harbr Terminal", "0"},
     "",
     "busroute: no station is named \"Harbr Terminal\"; the nearest names:\n"
     "  0 - Harbour Terminal\n  6 - Old Mint\n  20 - Chapel Hill\n  23 - City Hospital\n"
     "  25 - Cargo Yard\n",
     2},
    {"DestinationNoMatch",
     {"--route", "0", "Atlantis"},
     "",
     "busroute: no station is named \"Atlantis\"; the nearest names:\n"
     "  29 - Saltworks\n  6 - Old Mint\n  40 - Aspen Row\n  10 - Millbrook\n  13 - Town Hall\n",
     2},
    {"OneTypoInAName",
     {"--route", "harbuor terminal", "fishmraket"},
     "0 1 \n"
     "Harbour Terminal (Line 1 Harbour Crosstown) --> Fishmarket\n"
     "Line 1 Harbour Crosstown: Harbour Terminal -> Fishmarket (1 stop)\n",
     "",
     0},
    {"TextFarLongerThanEveryName",
     {"--route", std::string(100, 'x'), "0"},
     "",
     "busroute: no station is named \"" + std::string(80, 'x') +
         "...\" (100 bytes); the text is far longer than every station's name\n",
     2},
    {"IdThatIsNoStation", {"--route", "0", "999"}, "", "busroute: no station has the id 999\n", 2},
    // What was typed is quoted as the companion tools quote names: an escape sequence does not
    // reach the terminal, and a line feed does not split the message.
    {"TypedEscapeIsQuoted",
     {"--route", "a\033[31mb", "x"},
     "",
     "busroute: no station is named \"a\\x1B[31mb\"; the nearest names:\n"
     "  48 - Ferncombe\n  6 - Old Mint\n  14 - Southmoor\n  29 - Saltworks\n  40 - Aspen Row\n",
     2},
    {"TypedLineFeedIsQuoted",
     {"--route", "Harbr\nTerminal", "0"},
     "",
     "busroute: no station is named \"Harbr\\nTerminal\"; the nearest names:\n"
     "  0 - Harbour Terminal\n  6 - Old Mint\n  20 - Chapel Hill\n  23 - City Hospital\n"
     "  25 - Cargo Yard\n",
     2},

    // ---- Stations ----
    {"StationsHolding", {"--stations", "HALL"}, "5 - Guild Hall\n13 - Town Hall\n", "", 0},
    {"StationsHoldingNothing",
     {"--stations", "zzz"},
     "",
     "busroute: no station's name holds \"zzz\"\n",
     1},
    {"StationsHoldingALineFeed",
     {"--stations", "zz\nzz"},
     "",
     "busroute: no station's name holds \"zz\\nzz\"\n",
     1},

    // ---- Wrong command lines: nothing is opened, nothing is printed on standard output ----
    // --route takes the paths for FROM and TO, and no paths are left
    {"RouteWithoutValues",
     {"--route"},
     "",
     wrongLine("OUTBOUND_FILE and RETURN_FILE must follow the options"),
     2},
    {"EmptyName", {"--route", "", "0"}, "", wrongLine("a station name cannot be empty"), 2},
    {"UnknownOption",
     {"--route", "0", "1", "--json"},
     "",
     wrongLine("unknown option \"--json\""),
     2},
    {"UnknownOptionQuoted",
     {"--route", "0", "1", "--\033[0m"},
     "",
     wrongLine("unknown option \"--\\x1B[0m\""),
     2},
    {"UnknownFormat",
     {"--route", "0", "1", "--format", "yaml"},
     "",
     wrongLine("--format takes text or json, not \"yaml\""),
     2},
    {"TwoTexts",
     {"--stations", "hall", "mint"},
     "",
     wrongLine("too many arguments: TEXT OUTBOUND_FILE RETURN_FILE are at most 3, 4 are given"),
     2},
    {"RouteAndStations",
     {"--stations", "--route", "0", "1"},
     "",
     wrongLine("--route and --stations cannot be given together"),
     2},
    {"JourneysWithoutRoute", {"--journeys"}, "", wrongLine("--journeys needs --route"), 2},
    {"JourneysWithStations",
     {"--stations", "--journeys"},
     "",
     wrongLine("--journeys needs --route"),
     2},
    {"JourneysTwice",
     {"--route", "0", "1", "--journeys", "--journeys"},
     "",
     wrongLine("--journeys is given twice"),
     2},
    {"JourneysAfterDashDashIsAPath",
     {"--route", "0", "1", "--", "--journeys"},
     "",
     wrongLine("too many arguments: OUTBOUND_FILE RETURN_FILE are 2, 3 are given"),
     2},
};

// googletest finds this function through the argument's namespace, so it must stay in the same
// namespace as OneShotCase. Without it, a failing row would be described by a dump of the struct's
// bytes.
void PrintTo(const OneShotCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state: a row becomes a test of its own that starts its own process, so rows can run
// alone, in any order, and one failure does not hide the next.
class OneShotRows : public testing::TestWithParam<OneShotCase> {};

// The checks are non-fatal on purpose of diagnosis: a run that goes wrong shows its output, its
// error text and its status together.
TEST_P(OneShotRows, AnswersOnStandardOutputAndExplainsOnStandardError) {
    const OneShotCase& c = GetParam();
    std::vector<std::string> args = c.args;
    // The paths go last, and some rows count on that. With {"--route"} alone, the two paths are
    // taken as FROM and TO and none are left for the files. With "hall" and "mint" after
    // --stations, the two paths make four arguments where three are allowed. After "--", the word
    // --journeys is a path, so three are given instead of two.
    args.push_back(kOut);
    args.push_back(kRet);
    // Standard input is empty, since a one-shot run has to get everything from its arguments.
    ProgramResult r = runBusrouteBinary(args, "", kHangSeconds);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exitStatus, c.status);
}

INSTANTIATE_TEST_SUITE_P(SampleNetwork, OneShotRows, testing::ValuesIn(kOneShotCases),
                         [](const testing::TestParamInfo<OneShotCase>& info) {
                             // Without this function, googletest would number the rows, and a row
                             // inserted in the middle would rename those after it.
                             return std::string(info.param.name);
                         });

// ---- Route files that cannot be used: told on standard error alone --------------------------
TEST(OneShotFiles, FailuresKeepStandardOutputEmpty) {
    // One broken pair of route files. The rows put the fault in the outbound file, in the return
    // file, and in the match between the two, while the rest of the pair is usable, so the message
    // can only come from the intended fault.
    struct Row {
        const char* name;
        FixtureFile outbound, back;
        // Written with a fixed directory name in place of the temporary one, which is known only
        // once the test runs; the name is exchanged just before the comparison.
        std::string err;
    };
    // In the last row both files can be read, but the outbound file has three lines and the return
    // file two, so the failure is found by comparing the files and not by opening them.
    const Row rows[] = {
        {"Missing", kMissing, file("Bus A\nA - B\n"),
         cannotRead(kOutboundFixture, "No such file or directory")},
        {"Directory", file("Bus A\nA - B\n"), kDirectory,
         cannotRead(kReturnFixture, "Is a directory")},
        {"TooFewReturnLines", file("Bus A\nA - B\nC - D\n"), file("Bus A\nB - A\n"),
         kTooFewReturnLines},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FixtureDir dir;
        // Stops here because an empty path would turn the names below into /outbound and /return
        // at the root of the file system.
        ASSERT_FALSE(dir.path.empty());
        std::string out = dir.path + "/outbound", ret = dir.path + "/return";
        ASSERT_TRUE(writeFixture(out, row.outbound) && writeFixture(ret, row.back));
        // Both kinds of question have to load the route files first, so the same fault must give
        // the same text and status whichever is asked.
        for (const char* option : {"--route", "--stations"}) {
            std::vector<std::string> args = {option};
            // --route cannot do without FROM and TO, whereas --stations may stand without a text.
            // A and B are stations of the usable fixtures, so the names themselves give no reason
            // to fail.
            if (std::string(option) == "--route") args.insert(args.end(), {"A", "B"});
            args.insert(args.end(), {out, ret});
            ProgramResult r = runBusrouteBinary(args, "", kHangSeconds);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, replaced(row.err, kFixtureDir, dir.path));
            // Status 1, not the 2 of a wrong command line: the question was well formed and only
            // the files failed.
            EXPECT_EQ(r.exitStatus, 1);
        }
    }
}

TEST(OneShotFiles, TooManyBusesIsToldOnStandardError) {
    std::string outbound, back;
    // Buses 0 to 100 are 101 pairs, one more than the 100 codes a hop label can hold. Both files
    // grow by the same two lines per bus, so neither is shorter than the other, and all buses
    // share A and B, so nothing but the number of buses grows.
    for (int b = 0; b < 101; ++b) {
        outbound += "Bus " + std::to_string(b) + "\nA - B\n";
        back += "Bus " + std::to_string(b) + "\nB - A\n";
    }
    FixtureDir dir;
    std::string out = dir.path + "/outbound", ret = dir.path + "/return";
    ASSERT_TRUE(writeFixture(out, file(outbound)) && writeFixture(ret, file(back)));
    ProgramResult r = runBusrouteBinary({"--stations", out, ret}, "", kHangSeconds);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kTooManyBuses);
    EXPECT_EQ(r.exitStatus, 1);
}

// Route files whose lines name no station: the stations are none, which is no answer.
TEST(OneShotFiles, StationsOfFilesWithoutAStation) {
    // A bus name with no route line after it is still accepted by the reader, so the run gets as
    // far as listing and finds nothing to list.
    FixtureDir dir;
    std::string out = dir.path + "/outbound", ret = dir.path + "/return";
    ASSERT_TRUE(writeFixture(out, file("Bus A\n")) && writeFixture(ret, file("Bus A\n")));
    ProgramResult text = runBusrouteBinary({"--stations", out, ret}, "", kHangSeconds);
    EXPECT_EQ(text.out, "");
    EXPECT_EQ(text.err, "busroute: the route files hold no station\n");
    EXPECT_EQ(text.exitStatus, 1);
    // In JSON the empty result is still a complete document on standard output, so a script can
    // parse it without looking at the status first. The explanation and status 1 are the same as
    // for text.
    ProgramResult json =
        runBusrouteBinary({"--stations", "--format", "json", out, ret}, "", kHangSeconds);
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::parse(R"({"stations": []})"));
    EXPECT_EQ(json.err, "busroute: the route files hold no station\n");
    EXPECT_EQ(json.exitStatus, 1);
}

// A directed pair of lines: B reaches nothing back, so A cannot be reached from it.
TEST(OneShotRoute, NotConnectedInTextAndJson) {
    // The ids run A 0, B 1, C 2, D 3, outbound stations first. The last outbound station is joined
    // to the first return station, so the hops are A to B, B to C and C to D. D is the end of that
    // chain, hence the question from D to A has no route, while A to D would have one.
    FixtureDir dir;
    std::string out = dir.path + "/outbound", ret = dir.path + "/return";
    ASSERT_TRUE(writeFixture(out, file("Bus A\nA - B\n")) &&
                writeFixture(ret, file("Bus A\nC - D\n")));
    // Being unconnected is an answer and not an error: the sentence goes to standard output,
    // standard error stays empty, and only status 1 marks it.
    ProgramResult text = runBusrouteBinary({"--route", "D", "A", out, ret}, "", kHangSeconds);
    EXPECT_EQ(text.out, "Given source and destination are not connected\n");
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.exitStatus, 1);

    ProgramResult json =
        runBusrouteBinary({"--route", "D", "A", "--format", "json", out, ret}, "", kHangSeconds);
    // With exceptions switched off, malformed text gives a discarded value instead of throwing, so
    // the next check can stop the test and show what the program really printed.
    nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << json.out;
    // The whole document is compared, so this also pins that the lists are present but empty, and
    // that there is no "journeys" key when --journeys was not given.
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"from": {"id": 3, "name": "D"},
        "to": {"id": 0, "name": "A"}, "connected": false, "stations": [], "hops": [],
        "rides": []})"));
    EXPECT_EQ(json.exitStatus, 1);
}

// Outbound A B C, return C B D: the fewest-stops route A B D leaves the outbound line at B for
// the return line, so it is two rides of one bus; staying on through C is the journey of one ride.
TEST(OneShotRoute, RidesNeverTurnBack) {
    // The ids are A 0, B 1, C 2, D 3. Run through, the bus passes A B C and then C B D, where the
    // C at the junction counts as one stop. The single ride is therefore A B C B D with 4 stops,
    // while changing at B takes A B D with 2.
    FixtureDir dir;
    std::string out = dir.path + "/outbound", ret = dir.path + "/return";
    ASSERT_TRUE(writeFixture(out, file("Bus 1\nA - B - C\n")) &&
                writeFixture(ret, file("Bus 1\nC - B - D\n")));
    // Shared by two runs, because --journeys must leave the route answer as it is and only add
    // lines after it.
    const std::string route =
        "0 1 3 \nA (Bus 1) --> B (Bus 1) --> D\n"
        "Bus 1: A -> B (1 stop)\n"
        "change to Bus 1: B -> D (1 stop)\n";
    ProgramResult text = runBusrouteBinary({"--route", "A", "D", out, ret}, "", kHangSeconds);
    EXPECT_EQ(text.out, route);
    EXPECT_EQ(text.exitStatus, 0);
    ProgramResult journeys =
        runBusrouteBinary({"--route", "A", "D", "--journeys", out, ret}, "", kHangSeconds);
    // Journeys come with the fewest rides first, and one with more rides appears only if it saves
    // stops: 1 ride with 4 stops, then 2 rides with 2. The second repeats the route above, which
    // is expected, as the route is a journey too.
    EXPECT_EQ(journeys.out, route +
                                "1 ride, 4 stops\n"
                                "Bus 1: A -> D (4 stops)\n"
                                "2 rides, 2 stops\n"
                                "Bus 1: A -> B (1 stop)\n"
                                "change to Bus 1: B -> D (1 stop)\n");
    EXPECT_EQ(journeys.err, "");
    EXPECT_EQ(journeys.exitStatus, 0);

    ProgramResult json = runBusrouteBinary(
        {"--route", "A", "D", "--format", "json", "--journeys", out, ret}, "", kHangSeconds);
    nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << json.out;
    // Rides name their ends by id, not by name, and "stops" counts the hops travelled: from 0 to 1
    // and from 1 to 3, one stop each. In the journeys further down, the outer "stops" is the sum
    // over the rides, here 1 + 1 = 2.
    const nlohmann::json rides = nlohmann::json::parse(R"([
        {"buses": ["Bus 1"], "from": 0, "to": 1, "stops": 1},
        {"buses": ["Bus 1"], "from": 1, "to": 3, "stops": 1}])");
    EXPECT_EQ(doc["rides"], rides);
    EXPECT_EQ(doc["journeys"], nlohmann::json::parse(R"([
        {"rides": [{"buses": ["Bus 1"], "from": 0, "to": 3, "stops": 4}], "stops": 4},
        {"rides": [{"buses": ["Bus 1"], "from": 0, "to": 1, "stops": 1},
                   {"buses": ["Bus 1"], "from": 1, "to": 3, "stops": 1}], "stops": 2}])"));
    EXPECT_EQ(json.exitStatus, 0);

    // No way back from D: no route, and no journey either.
    ProgramResult none =
        runBusrouteBinary({"--route", "D", "A", "--journeys", out, ret}, "", kHangSeconds);
    // The text has no journey heading at all here. That differs from asking for a station from
    // itself, which is connected and reports 0 rides, 0 stops.
    EXPECT_EQ(none.out, "Given source and destination are not connected\n");
    EXPECT_EQ(none.exitStatus, 1);
    ProgramResult noneJson = runBusrouteBinary(
        {"--route", "D", "A", "--journeys", "--format", "json", out, ret}, "", kHangSeconds);
    doc = nlohmann::json::parse(noneJson.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << noneJson.out;
    EXPECT_EQ(doc["connected"], false);
    // The key is there and empty: it follows from the option given, not from whether a journey was
    // found.
    EXPECT_EQ(doc["journeys"], nlohmann::json::array());
    EXPECT_EQ(noneJson.exitStatus, 1);
}

// ---- JSON ----------------------------------------------------------------------------------

std::string joined(const nlohmann::json& names, const char* separator) {
    // Puts the separator before a name once the text holds something, so ["32", "Other"] with "/"
    // becomes 32/Other and a single name stays bare. An entry that is no string makes get throw,
    // which fails the calling test.
    std::string text;
    for (const auto& name : names) {
        if (!text.empty()) text += separator;
        text += name.get<std::string>();
    }
    return text;
}

// The JSON document says what the text answer says, field by field: the ends, the ids, the
// names with the buses of every hop, every ride, and with --journeys every journey.
TEST(OneShotJson, SaysWhatTheTextSays) {
    // A query added here must be connected and have two different ends. The checks below expect
    // status 0, a line of ids and a line of names, and the answer for identical ends is a single
    // sentence instead.
    const std::vector<std::vector<std::string>> queries = {{"1", "22"},
                                                           {"harbour terminal", "Velmora Airfield"},
                                                           {"lantern", "mint"},
                                                           {"Kestrel Park", "Westhaven"},
                                                           {"Central Square", "canal basin"},
                                                           {"0", "8"}};
    for (const std::vector<std::string>& q : queries) {
        for (bool withJourneys : {false, true}) {
            SCOPED_TRACE(q[0] + " -> " + q[1] + (withJourneys ? " with journeys" : ""));
            std::vector<std::string> options = {"--route", q[0], q[1]};
            if (withJourneys) options.push_back("--journeys");
            std::vector<std::string> textArgs = options, jsonArgs = options;
            textArgs.insert(textArgs.end(), {kOut, kRet});
            jsonArgs.insert(jsonArgs.end(), {"--format", "json", kOut, kRet});
            ProgramResult text = runBusrouteBinary(textArgs, "");
            ProgramResult json = runBusrouteBinary(jsonArgs, "");
            ASSERT_EQ(text.exitStatus, 0);
            ASSERT_EQ(json.exitStatus, 0);
            EXPECT_EQ(json.err, "");
            nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << json.out;
            std::vector<std::string> lines = linesOf(text.out);
            const nlohmann::json& stations = doc["stations"];
            const nlohmann::json& hops = doc["hops"];
            const nlohmann::json& rides = doc["rides"];
            // Read with value and not with operator[], which on this non-const document would
            // insert a missing key as null and so make the contains check on the next line pass or
            // fail for the wrong reason.
            const nlohmann::json journeys = doc.value("journeys", nlohmann::json::array());
            EXPECT_EQ(doc.contains("journeys"), withJourneys);
            // A journey takes a heading line and one line for each of its rides.
            std::size_t journeyLines = 0;
            for (const auto& journey : journeys)
                journeyLines += 1 + journey["rides"].size();
            // Two lines for ids and names, then the rides, then the journeys. From "lantern" to
            // "mint" with journeys that is 2 + 1 + (1 + 1) = 5. The check is fatal because the
            // code below indexes lines by these counts.
            ASSERT_EQ(lines.size(), 2 + rides.size() + journeyLines);
            // A route of n stations has n - 1 hops. This is fatal too, since reading past the end
            // of a const JSON array is undefined.
            ASSERT_EQ(hops.size() + 1, stations.size());

            EXPECT_EQ(doc["connected"], true);
            EXPECT_EQ(doc["from"], stations.front());
            EXPECT_EQ(doc["to"], stations.back());
            // Rebuilds the first two text lines from the JSON alone, so any difference between the
            // two writers shows up as a difference between strings.
            std::string ids, names;
            for (std::size_t i = 0; i < stations.size(); ++i) {
                ids += std::to_string(stations[i]["id"].get<int>()) + " ";
                names += stations[i]["name"].get<std::string>();
                // The last station has an id and a name but no hop leaving it, so the loop ends
                // before hops[i] would run past the end.
                if (i + 1 == stations.size()) break;
                EXPECT_EQ(hops[i]["from"], stations[i]["id"]);
                EXPECT_EQ(hops[i]["to"], stations[i + 1]["id"]);
                names += " (" + joined(hops[i]["buses"], "/") + ") --> ";
            }
            EXPECT_EQ(lines[0], ids);
            EXPECT_EQ(lines[1], names);

            // A journey may pass stations off the route: their names come from the station list.
            ProgramResult list =
                runBusrouteBinary({"--stations", "--format", "json", kOut, kRet}, "");
            // Kept by value, because the parsed document is a temporary that is gone at the end of
            // this statement.
            const nlohmann::json all = nlohmann::json::parse(list.out, nullptr, false)["stations"];
            // An id missing from the list becomes "?", so the comparison of the ride line fails
            // and shows where, rather than the test breaking off here.
            auto nameOf = [&](const nlohmann::json& id) {
                for (const auto& s : all)
                    if (s["id"] == id) return s["name"].get<std::string>();
                return std::string("?");
            };
            // Checks one run of ride lines, starting at index first of the text answer. It serves
            // both the route's rides and those inside a journey, as the two are printed alike.
            auto rideLines = [&](const nlohmann::json& list, std::size_t first) {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const nlohmann::json& ride = list[i];
                    int stops = ride["stops"].get<int>();
                    // Only rides after the first begin with "change to". Buses that serve the same
                    // ride are joined with " / ", unlike the bare "/" between the buses of a hop,
                    // and "stop" is singular for exactly 1.
                    std::string line = std::string(i == 0 ? "" : "change to ") +
                                       joined(ride["buses"], " / ") + ": " + nameOf(ride["from"]) +
                                       " -> " + nameOf(ride["to"]) + " (" + std::to_string(stops) +
                                       (stops == 1 ? " stop)" : " stops)");
                    EXPECT_EQ(lines[first + i], line);
                }
            };
            rideLines(rides, 2);
            // Index of the next journey heading. From 0 to 8 with journeys there are 2 rides, so
            // it starts at 4; the first journey has 1 ride and moves it to 6, the second has 2 and
            // moves it to 9, which is the number of lines.
            std::size_t next = 2 + rides.size();
            for (const auto& journey : journeys) {
                std::size_t count = journey["rides"].size();
                int stops = journey["stops"].get<int>();
                EXPECT_EQ(lines[next],
                          std::to_string(count) + (count == 1 ? " ride, " : " rides, ") +
                              std::to_string(stops) + (stops == 1 ? " stop" : " stops"));
                rideLines(journey["rides"], next + 1);
                next += 1 + count;
            }
        }
    }
}

TEST(OneShotJson, StationsAndTheSameStationTwice) {
    // With no text after --stations the whole list is given. Rebuilding the "id - name" lines from
    // JSON and comparing them with the text run checks names, ids and order at once, without a
    // copy of the list in this file.
    ProgramResult all = runBusrouteBinary({"--stations", "--format", "json", kOut, kRet}, "");
    ProgramResult list = runBusrouteBinary({"--stations", kOut, kRet}, "");
    nlohmann::json doc = nlohmann::json::parse(all.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    std::string fromJson;
    for (const auto& s : doc["stations"])
        fromJson +=
            std::to_string(s["id"].get<int>()) + " - " + s["name"].get<std::string>() + "\n";
    EXPECT_EQ(fromJson, list.out);
    EXPECT_EQ(all.exitStatus, 0);

    ProgramResult same =
        runBusrouteBinary({"--route", "Fishmarket", "1", "--format", "json", kOut, kRet}, "");
    // In JSON the same station twice is an ordinary connected route of one station with no hops
    // and no rides, so a script needs no special case for the sentence that the text answer
    // prints.
    EXPECT_EQ(nlohmann::json::parse(same.out, nullptr, false),
              nlohmann::json::parse(R"({"from": {"id": 1, "name": "Fishmarket"},
                  "to": {"id": 1, "name": "Fishmarket"}, "connected": true,
                  "stations": [{"id": 1, "name": "Fishmarket"}], "hops": [], "rides": []})"));
    EXPECT_EQ(same.exitStatus, 0);

    ProgramResult none =
        runBusrouteBinary({"--stations", "zzz", "--format", "json", kOut, kRet}, "");
    // Compared as raw text, not parsed, which pins the layout as well: an indent of two spaces, an
    // empty list on one line and a line feed at the end.
    EXPECT_EQ(none.out, "{\n  \"stations\": []\n}\n");
    EXPECT_EQ(none.exitStatus, 1);
}

// Names that are no valid UTF-8 (here Latin-1) reach JSON with U+FFFD for each such byte, and
// say so; the text answer keeps their bytes.
TEST(OneShotJson, ReplacesInvalidBytesAndSaysSo) {
    FixtureDir dir;
    std::string out = dir.path + "/outbound", ret = dir.path + "/return";
    // The literal is split after \xE7 because a hex escape takes in all hex digits that follow:
    // with the letter a directly behind it, the compiler would read \xE7a as one character too
    // large for a byte.
    ASSERT_TRUE(writeFixture(out, file("Caf\xE9 Bus\nCaf\xE9 - Pla\xE7"
                                       "a\n")) &&
                writeFixture(ret, file("Caf\xE9 Bus\nPla\xE7"
                                       "a - Caf\xE9\n")));
    ProgramResult text = runBusrouteBinary({"--route", "0", "1", out, ret}, "");
    EXPECT_EQ(text.out,
              "0 1 \nCaf\xE9 (Caf\xE9 Bus) --> Pla\xE7"
              "a\nCaf\xE9 Bus: Caf\xE9 -> Pla\xE7"
              "a (1 stop)\n");
    ProgramResult json = runBusrouteBinary({"--route", "0", "1", "--format", "json", out, ret}, "");
    nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << json.out;
    // EF BF BD is the UTF-8 form of U+FFFD. The single byte E9 turns into these three, and the
    // letters before it are kept.
    const std::string cafe = "Caf\xEF\xBF\xBD";
    // The flag stands beside the name in the same object. The documents compared in the tests
    // above have no such key, so its presence alone tells a script that the name is not the
    // original bytes.
    EXPECT_EQ(doc["from"], nlohmann::json({{"id", 0}, {"name", cafe}, {"name_replaced", true}}));
    EXPECT_EQ(doc["stations"][1]["name"],
              "Pla\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(doc["stations"][1]["name_replaced"], true);
    EXPECT_EQ(doc["hops"][0]["buses"], nlohmann::json::array({cafe + " Bus"}));
    // Buses are plain strings in a list and cannot carry a flag themselves, so one flag on the hop
    // or on the ride speaks for its whole list.
    EXPECT_EQ(doc["hops"][0]["buses_replaced"], true);
    EXPECT_EQ(doc["rides"][0]["buses_replaced"], true);
}

// Two buses that a feed gave one name: the hop lists both, as the menu does, and the ride names
// the name once.
TEST(OneShotRoute, ABusNameSharedByTwoBusesRidesOnce) {
    FixtureDir dir;
    std::string out = dir.path + "/outbound", ret = dir.path + "/return";
    ASSERT_TRUE(writeFixture(out, file("32\nA - B - C\n32\nA - B\nOther\nB - C\n")) &&
                writeFixture(ret, file("32\nC - B - A\n32\nB - A\nOther\nC - B\n")));
    // From A to B both buses named 32 run, giving 32/32; from B to C it is the first of them and
    // Other. Only the first 32 serves A, B and C, so the trip is one ride of 2 stops without a
    // change at B.
    ProgramResult text = runBusrouteBinary({"--route", "A", "C", out, ret}, "");
    EXPECT_EQ(text.out, "0 1 2 \nA (32/32) --> B (32/Other) --> C\n32: A -> C (2 stops)\n");
    ProgramResult json = runBusrouteBinary({"--route", "A", "C", "--format", "json", out, ret}, "");
    nlohmann::json doc = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << json.out;
    EXPECT_EQ(doc["hops"][0]["buses"], nlohmann::json::array({"32", "32"}));
    EXPECT_EQ(doc["rides"],
              nlohmann::json::parse(R"([{"buses": ["32"], "from": 0, "to": 2, "stops": 2}])"));
}

// ---- Output that cannot be written ----------------------------------------------------------
// Every write past the file size limit fails (the signal it would send is ignored): the answer
// is lost, and the run says so and fails as the menu does.
TEST(OneShotOutput, LostOutputFailsTheRun) {
    FixtureDir dir;
    // Each entry is pasted unquoted into the shell script, which splits it at the blanks into
    // separate arguments. An option value that itself holds a blank would therefore need quoting
    // here.
    for (const char* options : {"--stations", "--route 0 26", "--stations --format json"}) {
        SCOPED_TRACE(options);
        // The words after the script become $0 to $3: the program, the two route files and the
        // directory. Ignoring the signal is inherited by the program, so its write returns an
        // error it can report instead of killing it. The answer has to go to a regular file, since
        // the size limit does not apply to a pipe, and with a limit of 0 even the first byte
        // fails.
        ProgramResult r = runProgram("/bin/sh",
                                     {"-c",
                                      std::string("trap '' XFSZ; ulimit -f 0; \"$0\" ") + options +
                                          " \"$1\" \"$2\" >\"$3/answer\"",
                                      busroutePath(), kOut, kRet, dir.path},
                                     "", kHangSeconds);
        EXPECT_FALSE(r.timedOut);
        // Standard output went to the file, so the message on standard error and the status are
        // all there is to check. A run that ignored the result of its writes would end with status
        // 0 here.
        EXPECT_EQ(r.err, kCannotWrite);
        EXPECT_EQ(r.exitStatus, 1);
    }
}

}  // namespace
