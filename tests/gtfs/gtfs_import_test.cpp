// End-to-end tests of busroute-gtfs: the built tool imports the feed in feed/ (as a folder and
// as zips) and feeds made on the spot, and busroute then answers on the files it wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "feed_writer.hpp"
#include "gtfs/command_line.hpp"
#include "gtfs/route_writer.hpp"
#include "hop_check.hpp"
#include "program_texts.hpp"
#include "run_program.hpp"

namespace {

const std::string kFeed = GTFS_FEED_DIR;

ProgramResult runImport(const std::vector<std::string>& args) {
    return runProgram(GTFS_BINARY, args, "");
}

const std::string kDash = "\xE2\x80\x93";

// What feed/ gives: one bus per bus route in routes.txt order (the tram and the route without
// trips left out, the two halves of line 5 merged), platforms named by their station, every
// name cleaned; line 2 with a second pair for the stops its less common patterns serve, R4
// ending where it ends, and X's lines paired the only way its trips run from one to the other.
const std::string kOutbound =
    "1 Harbour Crosstown\n"
    "Harbour Quay - Market, East - Central Station - North" +
    kDash +
    "Gate\n"
    "2\n"
    "North" +
    kDash +
    "Gate - The \"Old\" Mill - Central Station\n"
    "North" +
    kDash +
    "Gate - Market, East - Central Station\n"
    "University Loop\n"
    "Central Station - University\n"
    "R4\n"
    "Airport - X9 - Central Station\n"
    "5\n"
    "Harbour Quay - The \"Old\" Mill - Depot\n"
    "X Airport" +
    kDash +
    "Express\n"
    "Lantern Avenue East - Opera House - Glass Works - Ferncombe\n";
const std::string kReturn =
    "1 Harbour Crosstown\n"
    "North" +
    kDash +
    "Gate - Central Station - Market, East - Harbour Quay\n"
    "2\n"
    "Central Station - The \"Old\" Mill - North" +
    kDash +
    "Gate\n"
    "Central Station - River Side - North" +
    kDash +
    "Gate\n"
    "University Loop\n"
    "University - River Side - Central Station\n"
    "R4\n"
    "Central Station -\n"
    "5\n"
    "Depot - The \"Old\" Mill - Harbour Quay\n"
    "X Airport" +
    kDash +
    "Express\n"
    "Ferncombe - Glass Works - Opera House - Lantern Avenue\n";

std::string summary(const std::string& outbound, const std::string& back) {
    return "busroute-gtfs: name changed: stop \"HQ\": \"Harbour\\tQuay\" is written \"Harbour "
           "Quay\"\n"
           "busroute-gtfs: name changed: stop \"NG\": \"North-Gate\" is written \"North" +
           kDash +
           "Gate\"\n"
           "busroute-gtfs: name changed: stop \"RS\": \"River\\nSide\" is written \"River "
           "Side\"\n"
           "busroute-gtfs: name changed: stop \"X9\": \" \\t \" is written \"X9\"\n"
           "busroute-gtfs: name changed: route \"R6\" (\"X\"): bus name \"X Airport-Express\" is "
           "written \"X Airport" +
           kDash +
           "Express\"\n"
           "busroute-gtfs: merged: routes \"R5N\" and \"R5S\" (one per direction) make the bus "
           "\"5\"\n"
           "busroute-gtfs: one way: route \"R4\": its line to \"Central Station\" returns as that "
           "station alone, since no other line of it goes on from there\n"
           "busroute-gtfs: skipped: route \"T1\" (\"T\"): route_type 0 is not a bus (--all-types "
           "takes it)\n"
           "busroute-gtfs: skipped: route \"R7\" (\"7\"): no trips\n"
           "busroute-gtfs: 6 buses, 7 route pairs, 15 stations, 28 hops written to " +
           outbound + " and " + back +
           "; 5 names changed, 0 names split (stops of one name joined up to 13 m apart), 2 "
           "routes skipped\n";
}

// ---- The fixture feed ----------------------------------------------------------------------
TEST(GtfsImport, FolderFeedGivesEveryRule) {
    ScratchDir dir;
    ProgramResult r = runImport({kFeed, dir / "out.txt", dir / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, summary(dir / "out.txt", dir / "ret.txt"));
    EXPECT_EQ(readFile(dir / "out.txt"), kOutbound);
    EXPECT_EQ(readFile(dir / "ret.txt"), kReturn);
    // Nothing else is left beside the files.
    EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"out.txt", "ret.txt"}));
}

TEST(GtfsImport, ZipFeedsGiveTheSameFiles) {
    ScratchDir dir;
    // Agencies zip the files at the top of the archive, or inside a folder of it.
    for (std::string prefix : {"", "feed/"}) {
        SCOPED_TRACE("files under \"" + prefix + "\"");
        std::string zip = dir / "feed.zip";
        ASSERT_TRUE(zipFolder(kFeed, zip, prefix));
        ProgramResult r = runImport({zip, dir / "out.txt", dir / "ret.txt"});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, summary(dir / "out.txt", dir / "ret.txt"));
        EXPECT_EQ(readFile(dir / "out.txt"), kOutbound);
        EXPECT_EQ(readFile(dir / "ret.txt"), kReturn);
    }
}

TEST(GtfsImport, BusrouteListsAndRoutesTheImport) {
    ScratchDir dir;
    ASSERT_EQ(runImport({kFeed, dir / "out.txt", dir / "ret.txt"}).exitStatus, 0);
    // Listing, then Harbour Quay (0) to University (6), Lantern Avenue East (10) to Lantern
    // Avenue (14), and Ferncombe (13) to Lantern Avenue East, which no trip runs to.
    ProgramResult r = runBusrouteBinary({dir / "out.txt", dir / "ret.txt"},
                                        "1\n2\n0\n6\n2\n10\n14\n2\n13\n10\n3\n");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    const std::string ng = "North" + kDash + "Gate", x = "X Airport" + kDash + "Express";
    const std::string listing =
        bus("1 Harbour Crosstown") +
        pair("Harbour Quay - Market, East - Central Station - " + ng,
             ng + " - Central Station - Market, East - Harbour Quay") +
        bus("2") +
        pair(ng + " - The \"Old\" Mill - Central Station",
             "Central Station - The \"Old\" Mill - " + ng) +
        pair(ng + " - Market, East - Central Station", "Central Station - River Side - " + ng) +
        bus("University Loop") +
        pair("Central Station - University", "University - River Side - Central Station") +
        bus("R4") + pair("Airport - X9 - Central Station", "Central Station -") + bus("5") +
        pair("Harbour Quay - The \"Old\" Mill - Depot", "Depot - The \"Old\" Mill - Harbour Quay") +
        bus(x) +
        pair("Lantern Avenue East - Opera House - Glass Works - Ferncombe",
             "Ferncombe - Glass Works - Opera House - Lantern Avenue") +
        "1 - 1 Harbour Crosstown\n1-2 - 1 Harbour Crosstown/2\n2 - 2\n3 - University Loop\n4 - "
        "R4\n5 - 5\n6 - " +
        x + "\n";
    const std::string stations =
        "0 - Harbour Quay\n1 - Market, East\n2 - Central Station\n3 - " + ng +
        "\n4 - The \"Old\" Mill\n5 - River Side\n6 - University\n7 - Airport\n8 - X9\n9 - "
        "Depot\n10 - Lantern Avenue East\n11 - Opera House\n12 - Glass Works\n13 - Ferncombe\n14 "
        "- Lantern Avenue\n";
    EXPECT_EQ(r.out, kMenu + listing + kMenu + stations + kAskBoth +
                         "0 1 2 6 \nHarbour Quay (1 Harbour Crosstown) --> Market, East (1 "
                         "Harbour Crosstown/2) --> Central Station (University Loop) --> "
                         "University\n" +
                         kMenu + stations + kAskBoth + "10 11 14 \nLantern Avenue East (" + x +
                         ") --> Opera House (" + x + ") --> Lantern Avenue\n" + kMenu + stations +
                         kAskBoth + kNotConnected + kMenu + kBye);
}

// ---- Options -------------------------------------------------------------------------------
struct OptionCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> buses;  // the name lines of the outbound file
};

const OptionCase kOptionCases[] = {
    {"AllTypesTakesTheTram",
     {"--all-types"},
     {"1 Harbour Crosstown", "2", "University Loop", "R4", "T Harbour Tram", "5",
      "X Airport" + kDash + "Express"}},
    {"RoutesByShortNameAndId", {"--routes", "R4,1"}, {"1 Harbour Crosstown", "R4"}},
    {"RoutesSelectBothHalvesOfAMergedLine", {"--routes=5"}, {"5"}},
    {"RoutesStillSkipOtherTypes", {"--routes", "T,2"}, {"2"}},
    {"RoutesOfOtherTypesWithAllTypes", {"--routes", "T", "--all-types"}, {"T Harbour Tram"}},
    {"AgencyById", {"--agency", "NX"}, {"X Airport" + kDash + "Express"}},
    {"AgencyAndRoutesTogether", {"--agency=KT", "--routes", "5,X,2"}, {"2", "5"}},
    // Trips per bus route: 1 has 3, 2 has 7, University Loop 2, R4 and each half of 5 one, X 5.
    {"BusiestTwo", {"--busiest", "2"}, {"2", "X Airport" + kDash + "Express"}},
    {"BusiestOfAnAgency", {"--agency", "KT", "--busiest=2"}, {"1 Harbour Crosstown", "2"}},
    // Half a kilometre around Lantern Avenue holds X's stops only; a kilometre around Central
    // Station holds stops of every bus but X.
    {"NearAPoint", {"--near", "50.1,8.13", "--radius", "0.5"}, {"X Airport" + kDash + "Express"}},
    {"NearWithRoutes",
     {"--near=50.0,8.0", "--radius=1", "--routes", "1,2,X"},
     {"1 Harbour Crosstown", "2"}},
    {"NearThenBusiest", {"--near", "50.0,8.0", "--radius", "1", "--busiest", "1"}, {"2"}},
    {"RoutesGivenTwiceAreJoined", {"--routes", "R4", "--routes=1"}, {"1 Harbour Crosstown", "R4"}},
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class GtfsOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(GtfsOptions, SelectTheBuses) {
    ScratchDir dir;
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {kFeed, dir / "out.txt", dir / "ret.txt"});
    ProgramResult r = runImport(args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // Names are clean, so the name lines are the lines without a hyphen.
    std::string text = readFile(dir / "out.txt");
    std::vector<std::string> names;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (line.find('-') == std::string::npos) names.push_back(line);
        at = end + 1;
    }
    EXPECT_EQ(names, GetParam().buses);
}

INSTANTIATE_TEST_SUITE_P(Fixture, GtfsOptions, testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GtfsImport, HelpAndVersionOnStandardOutput) {
    ProgramResult r;
    for (const char* help : {"--help", "-h"}) {
        r = runImport({help});
        EXPECT_EQ(r.exitStatus, 0) << help;
        EXPECT_EQ(r.out.rfind("usage: busroute-gtfs [OPTIONS] FEED OUTBOUND_FILE RETURN_FILE\n", 0),
                  0u)
            << help;
        EXPECT_NE(r.out.find("--all-types"), std::string::npos) << help;
        EXPECT_EQ(r.err, "") << help;
    }
    r = runImport({"--version"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "busroute-gtfs " BUSROUTE_VERSION "\n");
    // Help that cannot be written is a failure: standard output goes to a node made here with
    // the numbers of the full device.
    ScratchDir dir;
    if (mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no device node without the privilege to make one";
    r = runProgram("/bin/sh", {"-c", "exec \"$0\" --help >\"$1\"", GTFS_BINARY, dir / "full"}, "");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "busroute-gtfs: cannot write the output\n");
}

// ---- Rules on small feeds ------------------------------------------------------------------
struct RuleCase {
    const char* name;
    std::string stops, routes, trips, stopTimes;
    std::string outbound, back;  // the files written
    // Standard error, unchecked when empty: the whole of it, or its first lines when the text
    // does not end in a line feed. {out} and {ret} stand for the paths of the two targets.
    std::string said{};
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// Four stops on a street from west to east, and the stop across the street from the last one.
const std::string kStreet =
    "stop_id,stop_name,stop_lat,stop_lon\nW,West,50,8.00\nM,Mid,50,8.01\nE,East,50,8.02\n"
    "F,Far,50,8.03\nFX,Far Across,50.0001,8.0301\n";

// Alpha, Beta, Gamma and two stops named Church 133 km apart.
const std::string kChurches =
    "stop_id,stop_name,stop_lat,stop_lon\nA,Alpha,50,8.00\nB,Beta,50,8.005\nG,Gamma,51.2,8.02\n"
    "C1,Church,50,8.01\nC2,Church,51.2,8.01\n";

// Four stops named Mill 300 m apart along a street (the last without a position), and Far.
const std::string kMills =
    "stop_id,stop_name,stop_lat,stop_lon\nM1,Mill,50,8.0\nM2,Mill,50,8.0042\nM3,Mill,50,8.0084\n"
    "M4,Mill,,\nF,Far,50,8.05\n";

// The small feed's route, its one trip, and the trip's two stops A and B.
const std::string kOneRoute = "route_id,route_type\nR,3\n", kOneTrip = "route_id,trip_id\nR,t\n",
                  kOneTripTimes = "trip_id,stop_id,stop_sequence\nt,A,1\nt,B,2\n";

// A chain of parent stations from the top station P0 "Top" down to the platform that a trip
// serves, and the stop Q "Quay".
constexpr int kChainDepth = 200000;
std::string parentChainStops() {
    std::string stops = "stop_id,stop_name,parent_station\nP0,Top,\n";
    for (int i = 1; i < kChainDepth; ++i) {
        const std::string n = std::to_string(i);
        stops += 'P' + n + ",Platform " + n + ",P" + std::to_string(i - 1) + '\n';
    }
    return stops + "Q,Quay,\n";
}

const RuleCase kRuleCases[] = {
    // The smallest feed: one route, one trip of two stops, no agency.txt and no direction_id.
    {"SmallestFeed", "stop_id,stop_name\nA,Alpha\nB,Beta\n", kOneRoute, kOneTrip, kOneTripTimes,
     "R\nAlpha - Beta\n", "R\nBeta -\n"},
    // Trip b, without a direction, is no return line, but it serves Mid, and runs on from East.
    {"OnlyDirectionOneGoesOutAndATripRunsOn", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,1\nR,b,\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,E,2\nb,E,1\nb,M,2\n", "R\nWest - East\n",
     "R\nEast - Mid\n"},
    {"WithoutDirectionTheReturnStartsAtTheLastStop", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id\nR,a\nR,b\nR,c\nR,d\nR,e\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\na,F,3\nb,W,1\nb,M,2\nb,F,3\n"
     "c,FX,1\nc,W,2\nd,FX,1\nd,W,2\ne,F,1\ne,E,2\ne,W,3\n",
     "R\nWest - Mid - Far\nFar Across - West\n", "R\nFar - East - West\nWest - Mid - Far\n"},
    // No trip leaves Far: both lines end there, and the second serves Mid.
    {"WithoutDirectionNoOtherWayEndsAtTheLastStation", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id\nR,a\nR,b\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,E,2\na,F,3\nb,M,1\nb,F,2\n",
     "R\nWest - East - Far\nMid - Far\n", "R\nFar -\nFar -\n"},
    {"WithoutPositionsOnlyTheSameStationCounts",
     "stop_id,stop_name\nW,West\nE,East\nF,Far\nFX,Far Across\n", "route_id,route_type\nR,3\n",
     "route_id,trip_id\nR,a\nR,b\n", "trip_id,stop_id,stop_sequence\na,W,1\na,F,2\nb,FX,1\nb,W,2\n",
     "R\nFar Across - West\n", "R\nWest - Far\n"},
    {"HalvesWithOneDirectionValueAreStillMerged", kStreet,
     "route_id,route_short_name,route_long_name,route_type\nA,9,To Far,3\nB,9,To West,3\n",
     "route_id,trip_id,direction_id\nA,a,0\nB,b,0\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\na,F,3\nb,FX,1\nb,E,2\nb,W,3\n",
     "9\nFar Across - East - West\n", "9\nWest - Mid - Far\n"},
    {"SameShortNameWithBothDirectionsIsNotMerged", kStreet,
     "route_id,route_short_name,route_type\nA,9,3\nB,9,3\n",
     "route_id,trip_id,direction_id\nA,a,0\nA,b,1\nB,c,0\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\nb,M,1\nb,W,2\nc,E,1\nc,F,2\n",
     "9\nWest - Mid\n9\nEast - Far\n", "9\nMid - West\n9\nFar -\n"},
    {"PlatformsOfOneStationAppearOnce",
     "stop_id,stop_name,parent_station\nS,Square,\nP1,Square 1,S\nP2,Square 2,S\nB1,Board,P1\n"
     "Q,Quay,\n",
     "route_id,route_type\nR,700\n", "route_id,trip_id\nR,a\n",
     "trip_id,stop_id,stop_sequence\na,B1,1\na,P2,2\na,Q,3\n", "R\nSquare - Quay\n", "R\nQuay -\n"},
    // A chain of 200,000 parent stations names its top station (resolved in linear time: a walk
    // per stop would run past the test's time limit).
    {"DeepParentChainsNameTheirTopStation", parentChainStops(), kOneRoute, kOneTrip,
     "trip_id,stop_id,stop_sequence\nt,P" + std::to_string(kChainDepth - 1) + ",1\nt,Q,2\n",
     "R\nTop - Quay\n", "R\nQuay -\n"},
    {"TheMostCommonPatternGoesOut", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id\nR,a\nR,b\nR,c\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,E,2\nb,W,1\nb,M,2\nb,F,3\nc,W,1\nc,M,2\nc,F,3\n",
     "R\nWest - Mid - Far\nWest - East\n", "R\nFar -\nEast -\n"},
    // Of direction 0, trips b and c run one pattern each, and b comes first. Its return line
    // does not start where it ends, nor the other way round, so each line ends alone.
    {"ATieGoesToThePatternMetFirst", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,1\nR,b,0\nR,c,0\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\nb,E,1\nb,F,2\nc,W,1\nc,M,2\n",
     "R\nEast - Far\nWest - Mid\n", "R\nFar -\nMid -\n"},
    // A position that does not parse is none: the trip from the stop across the street is
    // not seen to start near the end.
    {"UnreadablePositionIsNone",
     "stop_id,stop_name,stop_lat,stop_lon\nW,West,50,8.00\nF,Far,50,8.03x\n"
     "FX,Far Across,50.0001,8.0301\n",
     "route_id,route_type\nR,3\n", "route_id,trip_id\nR,a\nR,b\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,F,2\nb,FX,1\nb,W,2\n", "R\nFar Across - West\n",
     "R\nWest - Far\n"},
    // Names that clean to nothing fall back on the id, then on a placeholder.
    {"BlankNamesFallBack", "stop_id,stop_name\n\t,\nB,\t\n",
     "route_id,route_short_name,route_type\n\t,,3\nR,\t,3\n", "route_id,trip_id\n\t,a\nR,b\n",
     "trip_id,stop_id,stop_sequence\na,\t,1\na,B,2\nb,B,1\nb,\t,2\n",
     "Unnamed route\nUnnamed stop - B\nR\nB - Unnamed stop\n",
     "Unnamed route\nB -\nR\nUnnamed stop -\n"},
    // Stop-time rows of a zone have no stop_id; the trip is the stops it has.
    {"RowsWithoutAStopAreLeftOut", kStreet, "route_id,route_type\nR,3\n", "route_id,trip_id\nR,a\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,,2\na,E,3\n", "R\nWest - East\n", "R\nEast -\n"},
    // Routes whose trips make no line are skipped with the reason, the others written.
    {"RoutesWithoutALineAreSkipped",
     "stop_id,stop_name,parent_station\nS,Square,\nP,Square 1,S\nQ,Quay,\n",
     "route_id,route_type\nA,3\nB,3\nC,3\n", "route_id,trip_id\nA,a\nB,b\nC,c\n",
     "trip_id,stop_id,stop_sequence\na,S,1\nb,S,1\nb,P,2\nc,S,1\nc,Q,2\n", "C\nSquare - Quay\n",
     "C\nQuay -\n",
     "busroute-gtfs: one way: route \"C\": its line to \"Quay\" returns as that station alone, "
     "since no other line of it goes on from there\n"
     "busroute-gtfs: skipped: route \"A\": no trip with two or more stops\n"
     "busroute-gtfs: skipped: route \"B\": its stops make fewer than two stations\n"
     "busroute-gtfs: 1 bus, 1 route pair, 2 stations, 1 hop written to {out} and {ret}; 0 names "
     "changed, 0 names split, 2 routes skipped\n"},
    // Trip c serves East, which the main lines do not: a further pair, c's line going out and
    // back on the rest of the main return line from where c ends.
    {"FurtherPatternsServeEveryStop", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,0\nR,b,0\nR,c,0\nR,d,1\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\na,F,3\nb,W,1\nb,M,2\nb,F,3\nc,W,1\nc,E,2\n"
     "c,F,3\nd,F,1\nd,M,2\nd,W,3\n",
     "R\nWest - Mid - Far\nWest - East - Far\n", "R\nFar - Mid - West\nFar - Mid - West\n"},
    // A short trip c from Mid to East by Far Across returns on the main return line from East.
    {"AShortTripReturnsOnTheRestOfALine", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,0\nR,b,1\nR,c,0\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\na,E,3\na,F,4\nb,F,1\nb,E,2\nb,M,3\nb,W,4\n"
     "c,M,1\nc,FX,2\nc,E,3\n",
     "R\nWest - Mid - East - Far\nMid - Far Across - East\n",
     "R\nFar - East - Mid - West\nEast - Mid - West\n"},
    // The main lines meet only the other way round: the return line's trips go on with the
    // outbound's, so the two swap places rather than join by a hop no trip runs.
    {"LinesThatMeetOnlyTheOtherWaySwap", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,0\nR,b,1\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\na,E,3\nb,FX,1\nb,W,2\n",
     "R\nFar Across - West\n", "R\nWest - Mid - East\n"},
    // Routes without short names that publish one direction each are one bus: by mirrored long
    // names, or by lines that swap their end stations; both share the hops run each way.
    {"HalvesWithoutShortNamesArePaired", kStreet,
     "route_id,route_long_name,route_type\nA,West - Far,3\nB,Line 2 out,3\nC,Far - West,3\n"
     "D,Line 2 back,3\n",
     "route_id,trip_id,direction_id\nA,a,0\nB,b,0\nC,c,1\nD,d,0\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\na,F,3\nb,E,1\nb,M,2\nc,F,1\nc,M,2\nc,W,3\n"
     "d,M,1\nd,E,2\n",
     "West \xE2\x80\x93 Far\nWest - Mid - Far\nLine 2 out\nEast - Mid\n",
     "West \xE2\x80\x93 Far\nFar - Mid - West\nLine 2 out\nMid - East\n"},
    // Lines that swap their ends but share no hop run each way are two lines, not one.
    {"HalvesSharingNoStreetStayApart", kStreet,
     "route_id,route_long_name,route_type\nA,North loop,3\nB,South loop,3\n",
     "route_id,trip_id,direction_id\nA,a,0\nB,b,0\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\na,F,3\nb,F,1\nb,E,2\nb,W,3\n",
     "North loop\nWest - Mid - Far\nSouth loop\nFar - East - West\n",
     "North loop\nFar -\nSouth loop\nWest -\n"},
    // A bus and a bus of another route_type that share a short name are two lines, not halves.
    {"HalvesOfOneTypeOnly", kStreet, "route_id,route_short_name,route_type\nA,9,3\nB,9,700\n",
     "route_id,trip_id,direction_id\nA,a,0\nB,b,1\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\nb,F,1\nb,E,2\n",
     "9\nWest - Mid\n9\nFar - East\n", "9\nMid -\n9\nEast -\n"},
    // Routes of one short name that each run one way make one bus, whatever their number; the
    // third route's trip is a further pair, which ends where its trip does.
    {"ThreeOneWayRoutesMakeOneBus", kStreet,
     "route_id,route_short_name,route_type\nA,9,3\nB,9,3\nC,9,3\n",
     "route_id,trip_id,direction_id\nA,a,0\nB,b,1\nC,c,\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\nb,M,1\nb,W,2\nc,E,1\nc,F,2\n",
     "9\nWest - Mid\nEast - Far\n", "9\nMid - West\nFar -\n",
     "busroute-gtfs: merged: routes \"A\", \"B\" and \"C\" (one per direction) make the bus "
     "\"9\""},
    {"ShortNameSameAsLongNameOnce", kStreet,
     "route_id,route_short_name,route_long_name,route_type\nR,Mukdahan to Bangkok,Mukdahan to "
     "Bangkok,3\nS,Mukdahan,Mukdahan to Bangkok,3\n",
     "route_id,trip_id\nR,a\nS,b\n", "trip_id,stop_id,stop_sequence\na,W,1\na,E,2\nb,W,1\nb,E,2\n",
     "Mukdahan to Bangkok\nWest - East\nMukdahan Mukdahan to Bangkok\nWest - East\n",
     "Mukdahan to Bangkok\nEast -\nMukdahan Mukdahan to Bangkok\nEast -\n"},
    // The smallest case of a hop that only a less common pattern runs: Beta to Alpha. Its line
    // is a further pair once every station is written, so Gamma reaches Alpha.
    {"EveryHopATripRunsIsWritten", kChurches, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,0\nR,b,0\nR,c,0\nR,d,1\nR,e,1\nR,f,1\nR,g,1\n",
     "trip_id,stop_id,stop_sequence\na,A,1\na,B,2\na,G,3\nb,A,1\nb,B,2\nb,G,3\nc,A,1\nc,B,2\n"
     "c,G,3\nd,G,1\nd,B,2\ne,G,1\ne,B,2\nf,G,1\nf,B,2\ng,G,1\ng,B,2\ng,A,3\n",
     "R\nAlpha - Beta - Gamma\nGamma - Beta - Alpha\n", "R\nGamma - Beta\nAlpha - Beta - Gamma\n"},
    // Every station is written once Mid - East is (back on the rest of d's line from East), but
    // not the hop West to Mid: d's line runs it, and is a further pair before f's, which does
    // too (a tie of one hop and one trip each, to the earlier trip).
    {"FurtherPairsUntilEveryHopIsWritten", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,0\nR,b,0\nR,c,0\nR,d,0\nR,e,1\nR,f,1\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,F,2\nb,W,1\nb,F,2\nc,M,1\nc,E,2\nd,W,1\nd,M,2\n"
     "d,E,3\nd,F,4\ne,F,1\ne,W,2\nf,W,1\nf,M,2\n",
     "R\nWest - Far\nMid - East\nWest - Mid - East - Far\n",
     "R\nFar - West\nEast - Far\nFar - West\n"},
    // The main lines join by the hop Mid to East that trip e runs, so e's line, which holds
    // that hop alone, needs no pair of its own.
    {"TheHopThatJoinsTheMainLinesIsWritten", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,0\nR,b,0\nR,c,1\nR,d,1\nR,e,0\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\nb,W,1\nb,M,2\nc,E,1\nc,W,2\nd,E,1\nd,W,2\n"
     "e,M,1\ne,E,2\n",
     "R\nWest - Mid\n", "R\nEast - West\n"},
    // Two stops of one name far apart are two stations, told apart by a number: no route rides
    // from Alpha to Gamma through a Church that is two places.
    {"StopsOfOneNameFarApartAreTwoStations", kChurches,
     "route_id,route_short_name,route_long_name,route_type\nM,1,Main,3\nS,2,Second,3\n",
     "route_id,trip_id\nM,a\nS,b\n",
     "trip_id,stop_id,stop_sequence\na,A,1\na,C1,2\nb,C2,1\nb,G,2\n",
     "1 Main\nAlpha - Church (1)\n2 Second\nChurch (2) - Gamma\n",
     "1 Main\nChurch (1) -\n2 Second\nGamma -\n"},
    // Names that only the cleaning makes one are one station only where they are one place.
    {"NamesThatTheCleaningJoinsAreSplitToo",
     "stop_id,stop_name,stop_lat,stop_lon\nN1,North-Gate,50,8.00\nB,Beta,50,8.01\n"
     "N2,North\xE2\x80\x93Gate,50,8.02\nN3,North-Gate,50.001,8.00\n",
     "route_id,route_type\nR,3\n", "route_id,trip_id\nR,a\nR,b\n",
     "trip_id,stop_id,stop_sequence\na,N1,1\na,B,2\na,N2,3\nb,N2,1\nb,B,2\nb,N3,3\n",
     "R\nNorth\xE2\x80\x93Gate (1) - Beta - North\xE2\x80\x93Gate (2)\n",
     "R\nNorth\xE2\x80\x93Gate (2) - Beta - North\xE2\x80\x93Gate (1)\n"},
    // Mill 1 and 2 lie 300 m apart, 2 and 3 too, but 1 and 3 600 m: the walk holds between any
    // two stops of a station, not step by step. Mill 4 has no position and joins by name.
    {"TheWalkHoldsBetweenAnyTwoStops", kMills, "route_id,route_type\nR,3\n",
     "route_id,trip_id\nR,a\nR,b\nR,c\nR,d\n",
     "trip_id,stop_id,stop_sequence\na,M1,1\na,F,2\nb,M2,1\nb,F,2\nc,M3,1\nc,F,2\nd,M4,1\n"
     "d,F,2\n",
     "R\nMill (1) - Far\nMill (2) - Far\n", "R\nFar -\nFar -\n"},
    // The platforms of one parent station are one station however far apart; another stop of
    // its name far away is another, and the number skips a name that a stop already has.
    {"PlatformsStayOneAndNumbersAreNew",
     "stop_id,stop_name,stop_lat,stop_lon,parent_station\nS,Square,50,8.01,\n"
     "P1,Square A,50,8.00,S\nP2,Square B,50,8.02,S\nQ,Square,51,8,\nO,Square (1),50.5,8,\n"
     "W,West,50,7.9,\n",
     "route_id,route_type\nR,3\n", "route_id,trip_id\nR,a\nR,b\n",
     "trip_id,stop_id,stop_sequence\na,P1,1\na,W,2\na,P2,3\nb,P2,1\nb,Q,2\nb,O,3\n",
     "R\nSquare (2) - West - Square (2)\n", "R\nSquare (2) - Square (3) - Square (1)\n"},
    // A parent station whose served platform has no position lies where the parent does, 7 km
    // from the other Depot: two stations, not one loop.
    {"APlatformWithoutAPositionLiesAtItsStation",
     "stop_id,stop_name,stop_lat,stop_lon,parent_station\nD,Depot,50,8,\nD1,Depot 1,,,D\n"
     "E,Depot,50,8.1,\nW,West,50,8.05,\n",
     "route_id,route_type\nR,3\n", "route_id,trip_id\nR,a\n",
     "trip_id,stop_id,stop_sequence\na,D1,1\na,W,2\na,E,3\n", "R\nDepot (1) - West - Depot (2)\n",
     "R\nDepot (2) -\n"},
    // Each byte that is not valid UTF-8 becomes U+FFFD.
    {"NamesThatAreNotUtf8",
     "stop_id,stop_name\nW,Caf\xE9\nE,\xC3\xA9"
     "cole \xE2\x80\n",
     "route_id,route_short_name,route_type\nR,\xFF,3\n", "route_id,trip_id\nR,a\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,E,2\n",
     "\xEF\xBF\xBD\nCaf\xEF\xBF\xBD - \xC3\xA9"
     "cole \xEF\xBF\xBD\xEF\xBF\xBD\n",
     "\xEF\xBF\xBD\n\xC3\xA9"
     "cole \xEF\xBF\xBD\xEF\xBF\xBD -\n"},
    // Bytes that are not UTF-8 are reported like the other name changes.
    {"NamesThatAreNotUtf8AreReported", "stop_id,stop_name\nA,Caf\xE9\nB,Beta\n", kOneRoute,
     kOneTrip, kOneTripTimes, "R\nCaf\xEF\xBF\xBD - Beta\n", "R\nBeta -\n",
     "busroute-gtfs: name changed: stop \"A\": \"Caf\\xE9\" is written \"Caf\xEF\xBF\xBD\""},
};

// With --main-patterns, one route pair per bus: the stops of the other patterns are left out.
const RuleCase kMainPatternCases[] = {
    {"OnlyTheMostCommonPatternEachWay", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,0\nR,b,0\nR,c,0\nR,d,1\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\na,F,3\nb,W,1\nb,M,2\nb,F,3\nc,W,1\nc,E,2\n"
     "c,F,3\nd,F,1\nd,M,2\nd,W,3\n",
     "R\nWest - Mid - Far\n", "R\nFar - Mid - West\n"},
    {"OneWayStillEndsAtTheLastStation", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id\nR,a\nR,b\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,E,2\na,F,3\nb,M,1\nb,F,2\n", "R\nWest - East - Far\n",
     "R\nFar -\n"},
    // The main lines that do not meet each get a partner from the main lines only.
    {"UnmetLinesEndAlone", kStreet, "route_id,route_type\nR,3\n",
     "route_id,trip_id,direction_id\nR,a,1\nR,b,0\nR,c,0\n",
     "trip_id,stop_id,stop_sequence\na,W,1\na,M,2\nb,E,1\nb,F,2\nc,W,1\nc,M,2\n",
     "R\nEast - Far\nWest - Mid\n", "R\nFar -\nMid -\n"},
};

// Imports the case's feed with the options, compares both files, and checks busroute's network
// of them against the feed's trips: no hop that no trip runs, and (unless mainPatterns) no
// station of a trip missing.
void expectRule(const RuleCase& c, bool mainPatterns) {
    ScratchDir feed, out;
    writeFile(feed / "stops.txt", c.stops);
    writeFile(feed / "routes.txt", c.routes);
    writeFile(feed / "trips.txt", c.trips);
    writeFile(feed / "stop_times.txt", c.stopTimes);
    std::vector<std::string> args;
    if (mainPatterns) args.emplace_back("--main-patterns");
    args.insert(args.end(), {feed.path, out / "out.txt", out / "ret.txt"});
    ProgramResult r = runImport(args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(readFile(out / "out.txt"), c.outbound);
    EXPECT_EQ(readFile(out / "ret.txt"), c.back);
    if (!c.said.empty()) {
        std::string said = c.said;
        for (const auto& [mark, path] :
             {std::pair<std::string, std::string>{"{out}", out / "out.txt"},
              {"{ret}", out / "ret.txt"}})
            for (std::size_t at; (at = said.find(mark)) != std::string::npos;)
                said.replace(at, mark.size(), path);
        if (said.ends_with('\n'))
            EXPECT_EQ(r.err, said);
        else
            EXPECT_EQ(r.err.substr(0, said.size() + 1), said + '\n');
    }
    ScratchDir again;
    ImportOptions options;
    options.mainPatterns = mainPatterns;
    ImportCheck check = checkImport(feed.path, options, again.path);
    ASSERT_TRUE(check.imported) << check.error;
    EXPECT_EQ(check.inventedHops, std::vector<std::string>{});
    if (!mainPatterns) {
        EXPECT_EQ(check.missingStations, std::vector<std::string>{});
        EXPECT_EQ(check.missingHops, std::vector<std::string>{});
    }
}

class GtfsRules : public testing::TestWithParam<RuleCase> {};
class GtfsMainPatterns : public testing::TestWithParam<RuleCase> {};

TEST_P(GtfsRules, WriteTheLines) {
    expectRule(GetParam(), false);
}

TEST_P(GtfsMainPatterns, WriteOnePairPerBus) {
    expectRule(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(SmallFeeds, GtfsRules, testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(SmallFeeds, GtfsMainPatterns, testing::ValuesIn(kMainPatternCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- One day's network ---------------------------------------------------------------------
// Two routes on the street. S: five weekday trips West - Far, from 07:20 to 08:50. R: a weekday
// trip a and a Sunday trip c by Mid, a weekday trip b by East that frequencies.txt repeats
// three times from 08:00 (08:00, 08:20, 08:40), and a weekday night trip n back by Mid at
// 24:30. 2027-01-01 is a Friday; Wednesday 2027-01-06 is a holiday that runs as a Sunday.
const std::string kServiceRoutes = "route_id,route_short_name,route_type\nS,S,3\nR,R,3\n";
const std::string kServiceTrips =
    "route_id,service_id,trip_id,direction_id\nS,WK,s1,0\nS,WK,s2,0\nS,WK,s3,0\nS,WK,s4,0\n"
    "S,WK,s5,0\nR,WK,a,0\nR,SU,c,0\nR,WK,b,0\nR,WK,n,1\n";
const std::string kServiceTimes =
    "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
    "s1,07:20:00,07:20:00,W,1\ns1,07:30:00,07:30:00,F,2\ns2,07:40:00,07:40:00,W,1\n"
    "s2,07:50:00,07:50:00,F,2\ns3,07:50:00,07:50:00,W,1\ns3,08:00:00,08:00:00,F,2\n"
    "s4,08:30:00,08:30:00,W,1\ns4,08:40:00,08:40:00,F,2\ns5,08:50:00,08:50:00,W,1\n"
    "s5,09:00:00,09:00:00,F,2\n"
    "a,07:10:00,07:10:00,W,1\na,07:15:00,07:15:00,M,2\na,07:20:00,07:20:00,F,3\n"
    "c,07:30:00,07:30:00,W,1\nc,07:35:00,07:35:00,M,2\nc,07:40:00,07:40:00,F,3\n"
    "b,08:00:00,08:00:00,W,1\nb,08:05:00,08:05:00,E,2\nb,08:10:00,08:10:00,F,3\n"
    // n's rows out of order: its first departure is that of its lowest stop_sequence.
    "n,24:40:00,24:40:00,W,3\nn,24:30:00,24:30:00,F,1\nn,24:35:00,24:35:00,M,2\n";
const std::string kCalendar =
    "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
    "WK,1,1,1,1,1,0,0,20270101,20271231\nSU,0,0,0,0,0,0,1,20270101,20271231\n";
const std::string kCalendarDates = "service_id,date,exception_type\nWK,20270106,2\nSU,20270106,1\n";
const std::string kFrequencies =
    "trip_id,start_time,end_time,headway_secs,exact_times\nb,08:00:00,09:00:00,1200,0\n";
const std::string kNone = "-";  // the file is not there

struct ServiceCase {
    const char* name;
    std::vector<std::string> options;
    std::string outbound;  // the outbound file written, or the message
    std::string back{};    // the return file written, or "" for a failure
    std::string calendar = kCalendar, calendarDates = kCalendarDates, stopTimes = kServiceTimes;
    std::string trips = kServiceTrips;
};

void PrintTo(const ServiceCase& c, std::ostream* os) {
    *os << c.name;
}

// Every hop that the trips run is written: a's and c's from West to Mid and on to Far too.
const std::string kWeekday = "S\nWest - Far\nR\nWest - East - Far\nWest - Mid - Far\n",
                  kWeekdayBack = "S\nFar -\nR\nFar - Mid - West\nFar - Mid - West\n";

const ServiceCase kServiceCases[] = {
    // b's three departures outweigh a and c by Mid, two trips, though b is one trip.
    {"EveryDepartureCounts", {}, kWeekday, kWeekdayBack},
    {"AWednesday", {"--date", "2027-01-13"}, kWeekday, kWeekdayBack},
    {"ASunday", {"--date", "2027-01-10"}, "R\nWest - Mid - Far\n", "R\nFar -\n"},
    {"AHolidayRunsAsItsDatesSay", {"--date=2027-01-06"}, "R\nWest - Mid - Far\n", "R\nFar -\n"},
    {"OnlyTheDatesFile", {"--date", "2027-01-06"}, "R\nWest - Mid - Far\n", "R\nFar -\n", kNone},
    // From the start, up to but not including the end: b's first departure, at 08:00, is out.
    {"HoursOfEveryDay",
     {"--hours", "07:00-08:00"},
     "S\nWest - Far\nR\nWest - Mid - Far\n",
     "S\nFar -\nR\nFar -\n"},
    {"TheDeparturesOfAFrequencyInTheHours",
     {"--hours", "08:00-08:30"},
     "R\nWest - East - Far\n",
     "R\nFar -\n"},
    {"HoursOfADay",
     {"--date", "2027-01-13", "--hours", "07:00-08:00"},
     "S\nWest - Far\nR\nWest - Mid - Far\n",
     "S\nFar -\nR\nFar -\n"},
    // Without a day, times are those of the service day as the feed writes them.
    {"PastMidnightAsWritten", {"--hours", "24:00-25:00"}, "R\nFar - Mid - West\n", "R\nWest -\n"},
    {"MidnightAsWrittenIsNotTheNight",
     {"--hours", "00:00-01:00"},
     "--hours 00:00-01:00: no trip of the selected routes leaves between 00:00 and 01:00"},
    // With a day, its clock: after midnight, the trips of the day before that leave past 24:00.
    {"AfterMidnightTheDayBeforesNight",
     {"--date", "2027-01-14", "--hours", "00:00-01:00"},
     "R\nFar - Mid - West\n",
     "R\nWest -\n"},
    // Saturday has no trip of its own, but Friday's night runs into it.
    {"AfterMidnightOfADayWithoutTrips",
     {"--date", "2027-01-09", "--hours", "00:00-01:00"},
     "R\nFar - Mid - West\n",
     "R\nWest -\n"},
    {"TheDayBeforeIsAHoliday",
     {"--date", "2027-01-07", "--hours", "00:00-01:00"},
     "--hours 00:00-01:00: no trip of the selected routes leaves on Thursday 2027-01-07 between "
     "00:00 and 01:00"},
    // A span past midnight on a day's clock is the night that follows it.
    {"TheNightAfterADay",
     {"--date", "2027-01-13", "--hours", "24:00-25:00"},
     "R\nFar - Mid - West\n",
     "R\nWest -\n"},
    {"TheNightAfterASunday",
     {"--date", "2027-01-10", "--hours", "24:00-25:00"},
     "--hours 24:00-25:00: no trip of the selected routes leaves on Sunday 2027-01-10 between "
     "24:00 and 25:00"},
    // R has more departures than S (6 to 5), fewer trips (4 to 5).
    {"BusiestCountsDepartures",
     {"--busiest", "1"},
     "R\nWest - East - Far\nWest - Mid - Far\n",
     "R\nFar - Mid - West\nFar - Mid - West\n"},
    // On a Wednesday, c does not run: 5 to 5, and a tie keeps routes.txt order.
    {"BusiestOfTheDay", {"--date", "2027-01-13", "--busiest=1"}, "S\nWest - Far\n", "S\nFar -\n"},
    {"ADayWithoutTrips",
     {"--date", "2027-01-09"},
     "--date 2027-01-09: no trip of the selected routes runs on Saturday 2027-01-09 (the feed "
     "covers 2027-01-01 to 2027-12-31)"},
    {"AfterTheService",
     {"--date", "2028-01-05"},
     "--date 2028-01-05: the feed's service ended on 2027-12-31 (it covers 2027-01-01 to "
     "2027-12-31)"},
    {"BeforeTheService",
     {"--date", "2026-12-30"},
     "--date 2026-12-30: the feed's service starts on 2027-01-01 (it covers 2027-01-01 to "
     "2027-12-31)"},
    {"OnlyTheDatesFileCovers",
     {"--date", "2027-01-13"},
     "--date 2027-01-13: the feed's service ended on 2027-01-06 (it covers 2027-01-06 to "
     "2027-01-06)",
     "",
     kNone},
    {"NoCalendarFile",
     {"--date", "2027-01-13"},
     "--date: @ has neither calendar.txt nor calendar_dates.txt",
     "",
     kNone,
     kNone},
    {"ACalendarWithoutDays",
     {"--date", "2027-01-13"},
     "--date 2027-01-13: the feed's calendar names no day on which a trip runs",
     "",
     "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n",
     kNone},
    {"TripsWithoutService",
     {"--date", "2027-01-13"},
     "--date: trips.txt has no column service_id",
     "",
     kCalendar,
     kCalendarDates,
     kServiceTimes,
     "route_id,trip_id\nS,s1\nS,s2\nS,s3\nS,s4\nS,s5\nR,a\nR,c\nR,b\nR,n\n"},
    {"WeekdayNeitherZeroNorOne",
     {"--date", "2027-01-13"},
     "calendar.txt line 2: monday \"2\" is neither 0 nor 1",
     "",
     "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
     "WK,2,1,1,1,1,0,0,20270101,20271231\n"},
    {"EndDateNoDay",
     {"--date", "2027-01-13"},
     "calendar.txt line 2: end_date \"20271301\" is not a day written YYYYMMDD",
     "",
     "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
     "WK,1,1,1,1,1,0,0,20270101,20271301\n"},
    {"ServiceTwice",
     {"--date", "2027-01-13"},
     "calendar.txt line 4: service_id \"WK\" is defined twice",
     "",
     kCalendar + "WK,1,1,1,1,1,1,1,20270101,20271231\n"},
    {"ExceptionTypeThree",
     {"--date", "2027-01-13"},
     "calendar_dates.txt line 2: exception_type \"3\" is neither 1 nor 2",
     "",
     kCalendar,
     "service_id,date,exception_type\nWK,20270106,3\n"},
    {"HoursNeedTheFirstDeparture",
     {"--hours", "07:00-08:00"},
     "stop_times.txt line 2: trip_id \"s1\" has no departure_time or arrival_time at its first "
     "stop, which --hours needs",
     "",
     kCalendar,
     kCalendarDates,
     "trip_id,arrival_time,departure_time,stop_id,stop_sequence\ns1,,,W,1\ns1,07:30:00,07:30:00,"
     "F,2\n"},
    {"HoursNeedATime",
     {"--hours", "07:00-08:00"},
     "stop_times.txt line 2: trip_id \"s1\" has a time at its first stop that is not written "
     "HH:MM:SS, which --hours needs",
     "",
     kCalendar,
     kCalendarDates,
     "trip_id,arrival_time,departure_time,stop_id,stop_sequence\ns1,7:20,7:20,W,1\n"
     "s1,07:30:00,07:30:00,F,2\n"},
};

class GtfsServiceDays : public testing::TestWithParam<ServiceCase> {};

// The files written, and busroute's network of them checked against the trips selected.
TEST_P(GtfsServiceDays, SelectTheTrips) {
    const ServiceCase& c = GetParam();
    ScratchDir feed, out;
    writeFile(feed / "stops.txt", kStreet);
    writeFile(feed / "routes.txt", kServiceRoutes);
    writeFile(feed / "trips.txt", c.trips);
    writeFile(feed / "stop_times.txt", c.stopTimes);
    writeFile(feed / "frequencies.txt", kFrequencies);
    if (c.calendar != kNone) writeFile(feed / "calendar.txt", c.calendar);
    if (c.calendarDates != kNone) writeFile(feed / "calendar_dates.txt", c.calendarDates);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {feed.path, out / "out.txt", out / "ret.txt"});
    ProgramResult r = runImport(args);
    if (c.back.empty()) {
        std::string message = c.outbound;
        if (std::size_t at = message.find('@'); at != std::string::npos)
            message.replace(at, 1, feed.path);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, "busroute-gtfs: " + message + "\n");
        EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
        return;
    }
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(readFile(out / "out.txt"), c.outbound);
    EXPECT_EQ(readFile(out / "ret.txt"), c.back);
    std::vector<const char*> argv = {"busroute-gtfs"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    GtfsArguments parsed;
    std::string error;
    ASSERT_TRUE(parseGtfsCommandLine(static_cast<int>(argv.size()), argv.data(), parsed, error));
    ScratchDir again;
    ImportCheck check = checkImport(feed.path, parsed.options, again.path);
    ASSERT_TRUE(check.imported) << check.error;
    EXPECT_EQ(check.inventedHops, std::vector<std::string>{});
    EXPECT_EQ(check.missingStations, std::vector<std::string>{});
    EXPECT_EQ(check.missingHops, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SmallFeed, GtfsServiceDays, testing::ValuesIn(kServiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The published feeds beside the checkout, on a Wednesday each covers, and on its morning:
// busroute's network of the import rides no hop that the day's trips do not run and holds every
// station they serve. The figures printed are those of the closing note of the change.
TEST(GtfsImport, PublishedFeedsOnAWednesday) {
    const std::pair<const char*, const char*> feeds[] = {
        {"donan.zip", "2020-04-08"}, {"plzen.zip", "2026-02-11"}, {"vilnius.zip", "2015-09-02"}};
    bool any = false;
    for (const auto& [name, date] : feeds) {
        const std::string feed = std::string(SHARED_FEEDS_DIR) + "/" + name;
        if (!fileExists(feed)) continue;
        any = true;
        for (const char* hours : {"", "07:00-09:00"}) {
            SCOPED_TRACE(feed + " " + date + " " + hours);
            ImportOptions options;
            ASSERT_TRUE(parseServiceDate(date, options.service.date));
            options.service.dateGiven = true;
            if (*hours) {
                options.service.hoursGiven = true;
                ASSERT_TRUE(parseServiceHours(hours, options.service.from, options.service.to));
            }
            ScratchDir dir;
            ImportCheck check = checkImport(feed, options, dir.path);
            ASSERT_TRUE(check.imported) << check.error;
            EXPECT_EQ(check.inventedCount, 0u) << testing::PrintToString(check.inventedHops);
            EXPECT_EQ(check.missingCount, 0u) << testing::PrintToString(check.missingStations);
            EXPECT_EQ(check.missingHopCount, 0u) << testing::PrintToString(check.missingHops);
            std::printf(
                "%s --date %s%s%s: %zu buses, %zu route pairs, %zu stations, %zu hops, "
                "%zu run hops missing, stops of one station up to %.0f m apart (%.0f m "
                "of different parent stations)\n",
                name, date, *hours ? " --hours " : "", hours, check.buses, check.pairs,
                check.stations, check.hops, check.missingHopCount, check.largestSpan,
                check.largestByName);
        }
    }
    if (!any) GTEST_SKIP() << "no published feeds in " << SHARED_FEEDS_DIR;
}

// The summary says which day and hours were selected, and why a route is left out.
TEST(GtfsImport, TheSummarySaysTheDayAndHours) {
    ScratchDir feed, out;
    writeFile(feed / "stops.txt", kStreet);
    writeFile(feed / "routes.txt", kServiceRoutes);
    writeFile(feed / "trips.txt", kServiceTrips);
    writeFile(feed / "stop_times.txt", kServiceTimes);
    writeFile(feed / "frequencies.txt", kFrequencies);
    writeFile(feed / "calendar.txt", kCalendar);
    const struct {
        std::vector<std::string> options;
        std::string err;
    } cases[] = {
        {{"--date", "2027-01-10"},
         "busroute-gtfs: one way: route \"R\" (\"R\"): its line to \"Far\" returns as that station "
         "alone, since no other line of it goes on from there\n"
         "busroute-gtfs: skipped: route \"S\" (\"S\"): no trip runs on Sunday 2027-01-10\n"
         "busroute-gtfs: 1 bus, 1 route pair, 3 stations, 2 hops written to @o and @r; 0 names "
         "changed, 0 names split, 1 route skipped; the trips that run on Sunday 2027-01-10\n"},
        {{"--hours", "08:00-08:30", "--date", "2027-01-13"},
         "busroute-gtfs: one way: route \"R\" (\"R\"): its line to \"Far\" returns as that station "
         "alone, since no other line of it goes on from there\n"
         "busroute-gtfs: skipped: route \"S\" (\"S\"): no trip leaves on Wednesday 2027-01-13 "
         "between 08:00 and 08:30\n"
         "busroute-gtfs: 1 bus, 1 route pair, 3 stations, 2 hops written to @o and @r; 0 names "
         "changed, 0 names split, 1 route skipped; the trips that leave on Wednesday 2027-01-13 "
         "between 08:00 "
         "and 08:30\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {feed.path, out / "o", out / "r"});
        ProgramResult r = runImport(args);
        std::string err = c.err;
        for (std::size_t at; (at = err.find('@')) != std::string::npos;)
            err.replace(at, 1, out.path + "/");
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.err, err);
    }
}

// The issue's two smallest cases through busroute: Gamma reaches Alpha on the hop that only a
// less common pattern runs, and no route rides from Alpha to Gamma through a Church that is two
// places 133 km apart. The split is reported with its distance, the totals count it, and each
// Church has the place of its own stop.
TEST(GtfsImport, BusrouteRidesTheHopsTheTripsRun) {
    ScratchDir feed, out;
    writeFile(feed / "stops.txt", kChurches);
    writeFile(feed / "routes.txt",
              "route_id,route_short_name,route_long_name,route_type\nM,1,Main,3\nS,2,Second,3\n"
              "R,3,,3\n");
    writeFile(feed / "trips.txt",
              "route_id,trip_id,direction_id\nM,m,0\nS,s,0\nR,a,0\nR,b,0\nR,c,0\nR,d,1\n"
              "R,e,1\nR,f,1\nR,g,1\n");
    writeFile(feed / "stop_times.txt",
              "trip_id,stop_id,stop_sequence\nm,A,1\nm,C1,2\ns,C2,1\ns,G,2\na,A,1\na,B,2\n"
              "a,G,3\nb,A,1\nb,B,2\nb,G,3\nc,A,1\nc,B,2\nc,G,3\nd,G,1\nd,B,2\ne,G,1\n"
              "e,B,2\nf,G,1\nf,B,2\ng,G,1\ng,B,2\ng,A,3\n");
    ProgramResult r = runImport({"--positions", out / "p.txt", feed.path, out / "o", out / "r"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err,
              "busroute-gtfs: name split: \"Church\" is 2 stations, since its stops lie up "
              "to 133.4 km apart: \"Church (1)\" (stop \"C1\"), \"Church (2)\" (stop "
              "\"C2\")\n"
              "busroute-gtfs: one way: route \"M\" (\"1\"): its line to \"Church (1)\" "
              "returns as that station alone, since no other line of it goes on from there\n"
              "busroute-gtfs: one way: route \"S\" (\"2\"): its line to \"Gamma\" returns "
              "as that station alone, since no other line of it goes on from there\n"
              "busroute-gtfs: 3 buses, 4 route pairs, 5 stations, 6 hops written to " +
                  (out / "o") + " and " + (out / "r") + " (their positions to " + (out / "p.txt") +
                  "); 0 names changed, 1 name split, 0 routes skipped\n");
    EXPECT_EQ(readFile(out / "p.txt"),
              "Alpha\t50.000000\t8.000000\nChurch (1)\t50.000000\t8.010000\n"
              "Church (2)\t51.200000\t8.010000\nGamma\t51.200000\t8.020000\n"
              "Beta\t50.000000\t8.005000\n");
    const struct {
        const char *from, *to, *out;
    } routes[] = {
        {"Gamma", "Alpha",
         "3 4 0 \nGamma (3) --> Beta (3) --> Alpha\n3: Gamma -> Alpha (2 stops)\n"},
        {"Alpha", "Church (2)", "Given source and destination are not connected\n"},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.to);
        ProgramResult ride =
            runBusrouteBinary({"--route", route.from, route.to, out / "o", out / "r"}, "");
        EXPECT_EQ(ride.out, route.out);
    }
}

// --merge-within sets the walk between two stops of one name that are one station: the four
// Mills of kMills lie 300 m apart along a street, Mill 4 without a position.
TEST(GtfsImport, MergeWithinSetsTheWalk) {
    const struct {
        std::vector<std::string> options;
        std::string outbound, split;
    } cases[] = {
        {{},
         "R\nMill (1) - Far\nMill (2) - Far\n",
         "\"Mill\" is 2 stations, since its stops lie up to 601 m apart: \"Mill (1)\" (stop "
         "\"M1\"), \"Mill (2)\" (stop \"M3\")"},
        {{"--merge-within", "601"}, "R\nMill - Far\n", ""},
        {{"--merge-within=0"},
         "R\nMill (1) - Far\nMill (2) - Far\nMill (3) - Far\n",
         "\"Mill\" is 3 stations, since its stops lie up to 601 m apart: \"Mill (1)\" (stop "
         "\"M1\"), \"Mill (2)\" (stop \"M2\"), \"Mill (3)\" (stop \"M3\")"},
    };
    ScratchDir feed;
    writeFile(feed / "stops.txt", kMills);
    writeFile(feed / "routes.txt", "route_id,route_type\nR,3\n");
    writeFile(feed / "trips.txt", "route_id,trip_id\nR,a\nR,b\nR,c\nR,d\n");
    writeFile(feed / "stop_times.txt",
              "trip_id,stop_id,stop_sequence\na,M1,1\na,F,2\nb,M2,1\nb,F,2\nc,M3,1\nc,F,2\n"
              "d,M4,1\nd,F,2\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outbound);
        ScratchDir out;
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {feed.path, out / "o", out / "r"});
        ProgramResult r = runImport(args);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(readFile(out / "o"), c.outbound);
        std::string split = c.split.empty() ? "" : "busroute-gtfs: name split: " + c.split + "\n";
        EXPECT_EQ(r.err.substr(0, split.size()), split);
    }
}

// Every station written has its place: the mean of its stops that the trips serve (Central
// Station of its two platforms, Depot of its two stops), in the order busroute numbers them.
TEST(GtfsImport, PositionsOfEveryStation) {
    ScratchDir dir;
    writeFile(dir / "pos.txt", "old positions\n");
    ProgramResult r =
        runImport({"--positions", dir / "pos.txt", kFeed, dir / "out.txt", dir / "ret.txt"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find(" written to " + (dir / "out.txt") + " and " + (dir / "ret.txt") +
                         " (their positions to " + (dir / "pos.txt") + "); "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(dir / "out.txt"), kOutbound);
    EXPECT_EQ(readFile(dir / "pos.txt"),
              "Harbour Quay\t50.010000\t7.990000\n"
              "Market, East\t50.005000\t7.995000\n"
              "Central Station\t50.000100\t8.000150\n"
              "North" +
                  kDash +
                  "Gate\t50.020000\t8.010000\n"
                  "The \"Old\" Mill\t50.006000\t8.005000\n"
                  "River Side\t50.015000\t8.015000\n"
                  "University\t49.990000\t8.000000\n"
                  "Airport\t49.950000\t8.050000\n"
                  "X9\t49.970000\t8.030000\n"
                  "Depot\t50.030050\t8.020050\n"
                  "Lantern Avenue East\t50.100100\t8.130100\n"
                  "Opera House\t50.100000\t8.120000\n"
                  "Glass Works\t50.100000\t8.110000\n"
                  "Ferncombe\t50.100000\t8.100000\n"
                  "Lantern Avenue\t50.100000\t8.130000\n");
    EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"out.txt", "pos.txt", "ret.txt"}));
}

// ---- The bus limit -------------------------------------------------------------------------
std::string halves(int route) {
    return route < 50 ? "A" : "B";
}

// 100 bus routes and a tram (route 100), one trip each; agencyOf gives the agency_id of each
// (by default A: 0-49, B: 50-100).
void writeHundredRoutes(const std::string& folder, std::string (*agencyOf)(int) = halves) {
    std::string routes = "route_id,agency_id,route_short_name,route_type\n";
    std::string trips = "route_id,trip_id\n";
    std::string times = "trip_id,stop_id,stop_sequence\n";
    std::string agencies = "agency_id,agency_name\n";
    for (int i = 0; i <= 100; ++i) {
        const std::string agency = agencyOf(i);
        if (agencies.find('\n' + agency + ',') == std::string::npos)
            agencies += agency + ",Lines " + agency + "\n";
        std::string n = std::to_string(i);
        routes += "R" + n + "," + agencyOf(i) + "," + n + "," + (i < 100 ? "3" : "0") + "\n";
        trips += "R" + n + ",t" + n + "\n";
        times += "t" + n + ",S1,1\nt" + n + ",S2,2\n";
    }
    writeFile(folder + "/agency.txt", agencies);
    writeFile(folder + "/stops.txt", "stop_id,stop_name\nS1,First\nS2,Second\n");
    writeFile(folder + "/routes.txt", routes);
    writeFile(folder + "/trips.txt", trips);
    writeFile(folder + "/stop_times.txt", times);
}

TEST(GtfsImport, AtMostOneHundredBuses) {
    ScratchDir feed, out;
    writeHundredRoutes(feed.path);
    ProgramResult r = runImport({feed.path, out / "out.txt", out / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find("100 buses, 100 route pairs, 2 stations, 1 hop"), std::string::npos)
        << r.err;

    r = runImport({"--all-types", feed.path, out / "new_out.txt", out / "new_ret.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err,
              "busroute-gtfs: the selected routes make 101 buses, but busroute takes at most 100; "
              "nothing is written. Select fewer with --busiest N (the N routes with the most "
              "trips), --near LAT,LON --radius KM (the routes that serve a stop within KM km of "
              "the point), --routes LIST (route_short_name or route_id values) or --agency ID "
              "(\"A\": 50 buses, \"B\": 51 buses)\n");
    EXPECT_FALSE(fileExists(out / "new_out.txt"));
    EXPECT_FALSE(fileExists(out / "new_ret.txt"));

    r = runImport(
        {"--all-types", "--agency", "B", feed.path, out / "b_out.txt", out / "b_ret.txt"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find("51 buses"), std::string::npos) << r.err;
}

// The advice names --agency only when there are agencies to choose, and at most 20 of them.
TEST(GtfsImport, TooManyBusesNameAtMostTwentyAgencies) {
    const std::string advice =
        "busroute-gtfs: the selected routes make 101 buses, but busroute takes at most 100; "
        "nothing is written. Select fewer with --busiest N (the N routes with the most trips), "
        "--near LAT,LON --radius KM (the routes that serve a stop within KM km of the point)";
    const std::string routes = "--routes LIST (route_short_name or route_id values)";
    std::string perAgency = ", " + routes + " or --agency ID (";
    for (int i = 100; i < 120; ++i)
        perAgency += "\"A" + std::to_string(i) + "\": 1 bus, ";
    perAgency += "...)";
    const struct {
        std::string (*agencyOf)(int);
        std::string err;
    } cases[] = {
        {[](int) { return std::string("A"); }, advice + " or " + routes + "\n"},
        {[](int route) {
             std::string id = "A";
             id += std::to_string(route + 100);
             return id;
         },
         advice + perAgency + "\n"},
    };
    for (const auto& c : cases) {
        ScratchDir feed, out;
        writeHundredRoutes(feed.path, c.agencyOf);
        ProgramResult r = runImport({"--all-types", feed.path, out / "out.txt", out / "ret.txt"});
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
    }
}

// ---- Bad input -----------------------------------------------------------------------------
// The smallest feed: one route, one trip of two stops, no agency.txt and no direction_id.
const std::vector<std::pair<std::string, std::string>> kSmallFeed = {
    {"stops.txt", "stop_id,stop_name\nA,Alpha\nB,Beta\n"},
    {"routes.txt", kOneRoute},
    {"trips.txt", kOneTrip},
    {"stop_times.txt", kOneTripTimes},
};

// file replaced by text (left out when text is null), or added when it is not one of them.
void writeSmallFeed(const std::string& folder, const std::string& file, const char* text) {
    for (const auto& [name, content] : kSmallFeed)
        if (name != file) writeFile(folder + "/" + name, content);
    if (text) writeFile(folder + "/" + file, text);
}

// A station none of whose stops has a position gets no line; a stop without one counts for
// nothing in its station's mean.
TEST(GtfsImport, PositionsOnlyWhereKnown) {
    ScratchDir feed, out;
    writeSmallFeed(feed.path, "stops.txt",
                   "stop_id,stop_name,stop_lat,stop_lon\nA,Alpha,,\nB,Beta,1.5,2.5\nB2,Beta,,\n");
    writeFile(feed / "stop_times.txt", "trip_id,stop_id,stop_sequence\nt,A,1\nt,B,2\nt,B2,3\n");
    ProgramResult r = runImport({"--positions", out / "p.txt", feed.path, out / "o", out / "r"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(readFile(out / "p.txt"), "Beta\t1.500000\t2.500000\n");
}

// A position that does not read as one is warned about, naming the stop, and the stop has none:
// out of range, not a number, half given. A sign and the ends of the ranges are positions.
TEST(GtfsImport, PositionsThatAreNoneAreWarnedAbout) {
    ScratchDir feed, out;
    writeSmallFeed(feed.path, "stops.txt",
                   "stop_id,stop_name,stop_lat,stop_lon\nA,Alpha,+1.5,-180\nB,Beta,95,8\n"
                   "C,Gamma,north,8\nD,Delta,50,\nE,Epsilon,-90,1e999\nF,Phi,,\n");
    writeFile(feed / "stop_times.txt",
              "trip_id,stop_id,stop_sequence\nt,A,1\nt,B,2\nt,C,3\nt,D,4\nt,E,5\nt,F,6\n");
    ProgramResult r = runImport({"--positions", out / "p.txt", feed.path, out / "o", out / "r"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // The warnings come first in the summary.
    EXPECT_EQ(r.err.substr(0, r.err.find("busroute-gtfs: one way")),
              "busroute-gtfs: warning: stops.txt line 3: stop \"B\" has no position: stop_lat "
              "\"95\" is outside -90 to 90\n"
              "busroute-gtfs: warning: stops.txt line 4: stop \"C\" has no position: stop_lat "
              "\"north\" is not a number\n"
              "busroute-gtfs: warning: stops.txt line 5: stop \"D\" has no position: stop_lon is "
              "empty\n"
              "busroute-gtfs: warning: stops.txt line 6: stop \"E\" has no position: stop_lon "
              "\"1e999\" is not a number\n");
    EXPECT_EQ(readFile(out / "p.txt"), "Alpha\t1.500000\t-180.000000\n");
}

// A route without agency_id belongs to the feed's one agency; with no agency.txt, --agency
// takes the agency_id the routes give.
TEST(GtfsImport, AgencyWithoutItsFile) {
    ScratchDir oneAgency, noAgencyFile, out;
    writeSmallFeed(oneAgency.path, "agency.txt", "agency_id,agency_name\nA,Alpha Lines\n");
    writeSmallFeed(noAgencyFile.path, "routes.txt", "route_id,agency_id,route_type\nR,Z,3\n");
    for (const auto& [feed, agency] : {std::pair{oneAgency.path, "A"}, {noAgencyFile.path, "Z"}}) {
        SCOPED_TRACE(agency);
        ProgramResult r = runImport({"--agency", agency, feed, out / "out.txt", out / "ret.txt"});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(readFile(out / "out.txt"), "R\nAlpha - Beta\n");
    }
}

// A stops.txt whose third line holds a name one byte over the limit on a field.
const std::string kHugeStops =
    "stop_id,stop_name\nA,Alpha\nB," + std::string((std::size_t{1} << 20) + 1, 'b') + "\n";

struct BadFeedCase {
    const char* name;
    const char* file;                 // the file of the small feed to replace
    std::optional<std::string> text;  // its bytes, or none to leave it out
    std::string message;
    std::vector<std::pair<std::string, std::string>> besides{};  // further files and their text
};

// The small feed's stops.txt in UTF-16, little- or big-endian, with its byte-order mark or not.
std::string utf16Stops(bool bigEndian, bool mark) {
    std::string text = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : kSmallFeed[0].second)
        text += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return text;
}

const BadFeedCase kBadFeeds[] = {
    {"MissingFile", "trips.txt", std::nullopt, "@ has no trips.txt"},
    {"MissingColumn", "stop_times.txt", "trip_id,stop_id\nt,A\n",
     "stop_times.txt has no column stop_sequence"},
    {"EmptyFile", "routes.txt", "", "routes.txt is empty: it has no header row"},
    {"QuoteInUnquotedField", "stops.txt", "stop_id,stop_name\nA,\"Al\npha\"\nB,Be\"ta\n",
     "stops.txt line 4: malformed CSV row (a quote inside an unquoted field, text after a "
     "closing quote, or a quote left open)"},
    {"QuoteLeftOpen", "trips.txt", "route_id,trip_id\nR,t\nR,\"u\n",
     "trips.txt line 3: malformed CSV row (a quote inside an unquoted field, text after a "
     "closing quote, or a quote left open)"},
    {"FieldCount", "trips.txt", "route_id,trip_id\r\nR,t,x\r\n",
     "trips.txt line 2: malformed CSV row: 3 fields, but the header has 2"},
    {"UndefinedTrip", "stop_times.txt", "trip_id,stop_id,stop_sequence\nt,A,1\nu,B,2\n",
     "stop_times.txt line 3: trip_id \"u\" is not defined in trips.txt"},
    {"UndefinedStop", "stop_times.txt", "trip_id,stop_id,stop_sequence\nt,A,1\nt,C,2\n",
     "stop_times.txt line 3: stop_id \"C\" is not defined in stops.txt"},
    {"UndefinedRoute", "trips.txt", "route_id,trip_id\nR,t\nQ,u\n",
     "trips.txt line 3: route_id \"Q\" is not defined in routes.txt"},
    {"UndefinedParent", "stops.txt", "stop_id,stop_name,parent_station\nA,Alpha,\nB,Beta,P\n",
     "stops.txt line 3: parent_station \"P\" is not defined in stops.txt"},
    {"TwiceDefinedStop", "stops.txt", "stop_id,stop_name\nA,Alpha\nB,Beta\nA,Again\n",
     "stops.txt line 4: stop_id \"A\" is defined twice"},
    {"BadRouteType", "routes.txt", "route_id,route_type\nR,bus\n",
     "routes.txt line 2: route_type \"bus\" is not a whole number in range (0 or more, digits "
     "only)"},
    // A sign is no part of a code: neither -3 (skipped as no bus until now) nor +3 is 3.
    {"NegativeRouteType", "routes.txt", "route_id,route_type\nR,-3\n",
     "routes.txt line 2: route_type \"-3\" is not a whole number in range (0 or more, digits "
     "only)"},
    {"SignedRouteType", "routes.txt", "route_id,route_type\nR,+3\n",
     "routes.txt line 2: route_type \"+3\" is not a whole number in range (0 or more, digits "
     "only)"},
    {"BadDirection", "trips.txt", "route_id,trip_id,direction_id\nR,t,2\n",
     "trips.txt line 2: direction_id \"2\" is neither 0 nor 1"},
    {"BadSequence", "stop_times.txt", "trip_id,stop_id,stop_sequence\nt,A,1\nt,B,-2\n",
     "stop_times.txt line 3: stop_sequence \"-2\" is not a whole number of 0 or more"},
    {"FractionalSequence", "stop_times.txt", "trip_id,stop_id,stop_sequence\nt,A,1\nt,B,2.5\n",
     "stop_times.txt line 3: stop_sequence \"2.5\" is not a whole number of 0 or more"},
    {"TwiceDefinedRoute", "routes.txt", "route_id,route_type\nR,3\nR,3\n",
     "routes.txt line 3: route_id \"R\" is defined twice"},
    {"TwiceDefinedTrip", "trips.txt", "route_id,trip_id\nR,t\nR,t\n",
     "trips.txt line 3: trip_id \"t\" is defined twice"},
    {"MalformedAgencies", "agency.txt", "agency_id\n\"A\n",
     "agency.txt line 2: malformed CSV row (a quote inside an unquoted field, text after a "
     "closing quote, or a quote left open)"},
    {"NoBusRoute", "routes.txt", "route_id,route_type\nR,2\n",
     "no bus route to write (1 route skipped, 0 routes not selected); nothing is "
     "written\nbusroute-gtfs: skipped: route \"R\": route_type 2 is not a bus (--all-types "
     "takes it)"},
    {"TrolleybusIsNoBus", "routes.txt", "route_id,route_type\nR,800\n",
     "no bus route to write (1 route skipped, 0 routes not selected); nothing is "
     "written\nbusroute-gtfs: skipped: route \"R\": route_type 800 is not a bus (--all-types "
     "takes it)"},
    {"ParentLoop", "stops.txt", "stop_id,stop_name,parent_station\nA,Alpha,B\nB,Beta,A\n",
     "stops.txt line 2: parent_station \"B\" leads back to stop \"A\" (a loop of 2 parent "
     "stations)"},
    {"ParentLoopAboveAStop", "stops.txt",
     "stop_id,stop_name,parent_station\nA,Alpha,P\nB,Beta,\nP,Pier,Q\nQ,Quay,P\n",
     "stops.txt line 4: parent_station \"Q\" leads back to stop \"P\" (a loop of 2 parent "
     "stations)"},
    {"OwnParent", "stops.txt", "stop_id,stop_name,parent_station\nA,Alpha,\nB,Beta,B\n",
     "stops.txt line 3: parent_station \"B\" leads back to stop \"B\" (a loop of 1 parent "
     "stations)"},
    {"StopSequenceTwice", "stop_times.txt", "trip_id,stop_id,stop_sequence\nt,A,1\nt,B,2\nt,A,2\n",
     "stop_times.txt: trip_id \"t\" has stop_sequence 2 on two rows"},
    {"ColumnTwice", "trips.txt", "route_id,trip_id,route_id\nR,t,R\n",
     "trips.txt has the column \"route_id\" twice"},
    {"UnreadColumnTwice", "stops.txt",
     "stop_id,stop_name,stop_desc,stop_desc\nA,Alpha,,\nB,Beta,,\n",
     "stops.txt has the column \"stop_desc\" twice"},
    {"RequiredColumnWithBlanks", "stop_times.txt", "trip_id, stop_id,stop_sequence\nt,A,1\nt,B,2\n",
     "stop_times.txt has no column stop_id, but has \" stop_id\": blanks are part of a column "
     "name"},
    {"OptionalColumnWithBlanks", "stops.txt", "stop_id,stop_name\t\nA,Alpha\nB,Beta\n",
     "stops.txt has no column stop_name, but has \"stop_name\\t\": blanks are part of a column "
     "name"},
    {"FieldLargerThanOneMebibyte", "stops.txt", kHugeStops,
     "stops.txt line 3: a field is larger than 1 MiB"},
    {"FrequencyEveryZeroSeconds", "frequencies.txt",
     "trip_id,start_time,end_time,headway_secs\nt,08:00:00,09:00:00,0\n",
     "frequencies.txt line 2: headway_secs \"0\" is not a whole number of 1 or more"},
    {"FrequencyStartNoTime", "frequencies.txt",
     "trip_id,start_time,end_time,headway_secs\nt,8:00,09:00:00,600\n",
     "frequencies.txt line 2: start_time \"8:00\" is not a time written HH:MM:SS"},
    {"FrequencyEndBeforeStart", "frequencies.txt",
     "trip_id,start_time,end_time,headway_secs\nt,09:00:00,08:59:59,600\n",
     "frequencies.txt line 2: end_time \"08:59:59\" comes before start_time \"09:00:00\""},
    {"FrequencyOfNoTrip", "frequencies.txt",
     "trip_id,start_time,end_time,headway_secs\nt,08:00:00,09:00:00,600\nu,08:00:00,09:00:00,"
     "600\n",
     "frequencies.txt line 3: trip_id \"u\" is not defined in trips.txt"},
    // An agency_id that agency.txt does not define is a reference to nothing, like the others.
    {"UndefinedAgency",
     "routes.txt",
     "route_id,agency_id,route_type\nR,A,3\nS,Z,3\n",
     "routes.txt line 3: agency_id \"Z\" is not defined in agency.txt",
     {{"agency.txt", "agency_id,agency_name\nA,Alpha Lines\n"}}},
    // A stops.txt in another encoding than UTF-8 is refused as such: UTF-16 with either
    // byte-order mark, or without one.
    {"Utf16LittleEndian", "stops.txt", utf16Stops(false, true),
     "stops.txt is UTF-16; GTFS files are UTF-8"},
    {"Utf16BigEndian", "stops.txt", utf16Stops(true, true),
     "stops.txt is UTF-16; GTFS files are UTF-8"},
    {"Utf16WithoutAMark", "stops.txt", utf16Stops(false, false),
     "stops.txt is UTF-16; GTFS files are UTF-8"},
};

void PrintTo(const BadFeedCase& c, std::ostream* os) {
    *os << c.name;
}

class GtfsBadFeeds : public testing::TestWithParam<BadFeedCase> {};

// A refused feed leaves the targets as they were and nothing beside them, from a folder or a zip.
TEST_P(GtfsBadFeeds, RefusedWithReason) {
    const BadFeedCase& c = GetParam();
    ScratchDir feed, out;
    writeSmallFeed(feed.path, c.file, nullptr);
    if (c.text) writeFile(feed / c.file, *c.text);
    for (const auto& [file, text] : c.besides)
        writeFile(feed / file, text);
    std::string zip = out / "feed.zip";
    ASSERT_TRUE(zipFolder(feed.path, zip, ""));
    writeFile(out / "out.txt", "old outbound\n");
    for (const std::string& path : {feed.path, zip}) {
        SCOPED_TRACE(path);
        ProgramResult r = runImport({path, out / "out.txt", out / "ret.txt"});
        std::string message = c.message;
        if (message[0] == '@') message.replace(0, 1, path);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, "busroute-gtfs: " + message + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(out / "out.txt"), "old outbound\n");
        EXPECT_EQ(folderEntries(out.path), (std::vector<std::string>{"feed.zip", "out.txt"}));
    }
}

INSTANTIATE_TEST_SUITE_P(SmallFeed, GtfsBadFeeds, testing::ValuesIn(kBadFeeds),
                         [](const auto& info) { return std::string(info.param.name); });

// Files of a folder feed that open but cannot be read, or cannot be opened at all.
TEST(GtfsImport, UnreadableFolderFilesAreRefused) {
    ScratchDir folderStops, loopedRoutes, out;
    writeSmallFeed(folderStops.path, "stops.txt", nullptr);
    ASSERT_EQ(mkdir((folderStops / "stops.txt").c_str(), 0755), 0);
    writeSmallFeed(loopedRoutes.path, "routes.txt", nullptr);
    ASSERT_EQ(symlink("routes.txt", (loopedRoutes / "routes.txt").c_str()), 0);  // to itself
    ProgramResult r = runImport({folderStops.path, out / "out.txt", out / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err,
              "busroute-gtfs: " + (folderStops / "stops.txt") + " is a folder, not a file\n");
    r = runImport({loopedRoutes.path, out / "out.txt", out / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "busroute-gtfs: routes.txt: Too many levels of symbolic links\n");
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
}

// A damaged archive is refused whole; a damaged member when it is read, with libzip's reason.
TEST(GtfsImport, DamagedZipsAreRefused) {
    const struct {
        const char* name;
        const char* mark;                  // the record patched, its first one in the archive
        std::vector<std::size_t> offsets;  // the bytes of it raised by one
        std::string message;
    } cases[] = {
        // The CRC of the first member in the central directory, routes.txt.
        {"WrongCrc", "PK\x01\x02", {16}, "@: damaged zip: routes.txt: CRC error"},
        // Deflate (8) raised to Deflate64 (9), which libzip cannot unpack, in the directory.
        {"UnsupportedMethod",
         "PK\x01\x02",
         {10},
         "@: routes.txt is compressed with method 9 (Deflate64), which this build cannot unpack; "
         "zip the feed again with Deflate"},
        // The entry counts of the end record, past the entries there are.
        {"WrongEntryCount", "PK\x05\x06", {8, 10}, "@: damaged zip: Zip archive inconsistent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir feed, out;
        writeSmallFeed(feed.path, "", nullptr);
        std::string zip = out / "feed.zip";
        ASSERT_TRUE(zipFolder(feed.path, zip, ""));
        std::string bytes = readFile(zip);
        std::size_t at = bytes.find(c.mark);
        ASSERT_NE(at, std::string::npos);
        for (std::size_t offset : c.offsets)
            ++bytes[at + offset];
        writeFile(zip, bytes);
        ProgramResult r = runImport({zip, out / "out.txt", out / "ret.txt"});
        std::string message = c.message;
        if (message[0] == '@') message.replace(0, 1, zip);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, "busroute-gtfs: " + message + "\n");
        EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{"feed.zip"});
    }
    // A zip cut short keeps its first records but has lost the directory at its end.
    ScratchDir feed, out;
    writeSmallFeed(feed.path, "", nullptr);
    std::string zip = out / "feed.zip";
    ASSERT_TRUE(zipFolder(feed.path, zip, ""));
    std::string bytes = readFile(zip);
    writeFile(zip, bytes.substr(0, bytes.size() / 2));
    ProgramResult r = runImport({zip, out / "out.txt", out / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "busroute-gtfs: " + zip + ": damaged zip: Not a zip archive\n");
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{"feed.zip"});
}

// A zip that holds a file twice: the import would read the first and never know of the other.
TEST(GtfsImport, ZipWithAFileTwiceIsRefused) {
    ScratchDir feed, out;
    writeSmallFeed(feed.path, "", nullptr);
    writeFile(feed / "stopsXtxt", "stop_id,stop_name\nA,Aleph\nB,Beth\n");
    const std::string zip = out / "feed.zip";
    ASSERT_TRUE(zipFolder(feed.path, zip, "gtfs/"));
    // The second member's name, in its local header and in the directory, becomes the first's.
    std::string bytes = readFile(zip);
    for (std::size_t at; (at = bytes.find("gtfs/stopsXtxt")) != std::string::npos;)
        bytes.replace(at, 14, "gtfs/stops.txt");
    writeFile(zip, bytes);
    ProgramResult r = runImport({zip, out / "out.txt", out / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err,
              "busroute-gtfs: " + zip +
                  " holds \"gtfs/stops.txt\" twice, so which one is the feed's is unclear\n");
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{"feed.zip"});
}

// A folder feed whose files sit further down names the folders that hold them, as a zip does;
// --feed-folder then reads the one named.
TEST(GtfsImport, FolderFeedWithItsFilesBelow) {
    ScratchDir top, out;
    ASSERT_EQ(mkdir((top / "gtfs").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((top / "gtfs/2027").c_str(), 0755), 0);
    writeSmallFeed(top / "gtfs/2027", "", nullptr);
    ProgramResult r = runImport({top.path, out / "out.txt", out / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "busroute-gtfs: " + top.path +
                         " has no feed files at its top, but the folder \"gtfs/2027\" has; "
                         "import it with --feed-folder gtfs/2027\n");
    ASSERT_EQ(mkdir((top / "old").c_str(), 0755), 0);
    writeSmallFeed(top / "old", "", nullptr);
    r = runImport({top.path, out / "out.txt", out / "ret.txt"});
    EXPECT_EQ(r.err, "busroute-gtfs: " + top.path +
                         " has no feed files at its top, but 2 folders below it have "
                         "(\"gtfs/2027\", \"old\"); name the one to import with --feed-folder "
                         "NAME\n");
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
    r = runImport({"--feed-folder", "gtfs/2027", top.path, out / "out.txt", out / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(readFile(out / "out.txt"), "R\nAlpha - Beta\n");
}

// A zip whose feed files lie in more than one folder holds several feeds, or one spread over
// folders: it is refused with the folders named, and --feed-folder takes the one named.
TEST(GtfsImport, FeedFilesInSeveralFoldersOfAZip) {
    ScratchDir first, second, stopsAndRoutes, tripsAndTimes, out;
    writeSmallFeed(first.path, "", nullptr);
    writeSmallFeed(second.path, "stops.txt", "stop_id,stop_name\nA,Aleph\nB,Beth\n");
    writeFile(stopsAndRoutes / "stops.txt", kSmallFeed[0].second);
    writeFile(stopsAndRoutes / "routes.txt", kSmallFeed[1].second);
    writeFile(tripsAndTimes / "trips.txt", kSmallFeed[2].second);
    writeFile(tripsAndTimes / "stop_times.txt", kSmallFeed[3].second);
    const std::string two = out / "two.zip", spread = out / "spread.zip", top = out / "top.zip";
    ASSERT_TRUE(zipFolders({{first.path, "gtfs/a/"}, {second.path, "gtfs/b/"}}, two));
    ASSERT_TRUE(zipFolders({{stopsAndRoutes.path, ""}, {tripsAndTimes.path, "x/"}}, spread));
    ASSERT_TRUE(zipFolders({{second.path, ""}, {first.path, "old/"}}, top));
    const struct {
        std::vector<std::string> options;
        std::string zip;
        std::string result;  // the outbound file, or the message
    } cases[] = {
        {{},
         two,
         two + " holds feed files in 2 folders (\"gtfs/a\", \"gtfs/b\"); name the one to import "
               "with --feed-folder NAME"},
        {{},
         spread,
         spread + " holds feed files in 2 folders (\".\", \"x\"); name the one to import with "
                  "--feed-folder NAME"},
        {{"--feed-folder", "gtfs/b"}, two, "R\nAleph - Beth\n"},
        {{"--feed-folder=./gtfs/a/"}, two, "R\nAlpha - Beta\n"},
        {{"--feed-folder", "."}, top, "R\nAleph - Beth\n"},
        {{"--feed-folder", "old"}, top, "R\nAlpha - Beta\n"},
        {{"--feed-folder", "gtfs"},
         two,
         "--feed-folder: " + two +
             " has no feed files in the folder \"gtfs\" (they are in "
             "\"gtfs/a\", \"gtfs/b\")"},
        {{"--feed-folder", "x"}, spread, spread + " has no stops.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {c.zip, out / "out.txt", out / "ret.txt"});
        ProgramResult r = runImport(args);
        if (c.result.starts_with("R\n")) {
            EXPECT_EQ(r.exitStatus, 0) << r.err;
            EXPECT_EQ(readFile(out / "out.txt"), c.result);
        } else {
            EXPECT_EQ(r.exitStatus, 1);
            EXPECT_EQ(r.err, "busroute-gtfs: " + c.result + "\n");
            EXPECT_FALSE(fileExists(out / "out.txt"));
        }
        std::remove((out / "out.txt").c_str());
        std::remove((out / "ret.txt").c_str());
    }
    // Below a folder feed, --feed-folder names the folder that holds the files.
    ASSERT_EQ(mkdir((out / "feed").c_str(), 0755), 0);
    writeSmallFeed(out / "feed", "", nullptr);
    ProgramResult r =
        runImport({"--feed-folder", "feed", out.path, out / "out.txt", out / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(readFile(out / "out.txt"), "R\nAlpha - Beta\n");
}

struct BadRunCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for a scratch folder
    std::string message;            // the first line of standard error
    int status = 1;                 // 2 for a wrong command line
};

const BadRunCase kBadRuns[] = {
    {"NoArguments", {}, "expected FEED OUTBOUND_FILE RETURN_FILE, got 0 paths", 2},
    {"OnePath", {kFeed}, "expected FEED OUTBOUND_FILE RETURN_FILE, got 1 path", 2},
    {"TwoPaths", {kFeed, "@/out.txt"}, "expected FEED OUTBOUND_FILE RETURN_FILE, got 2 paths", 2},
    {"DashIsAPath", {"-", "@/o", "@/r"}, "-: No such file or directory"},
    {"PathsAfterDoubleDash", {"--", "--fast", "@/o", "@/r"}, "--fast: No such file or directory"},
    {"FeedNeitherFileNorFolder", {"@/fifo", "@/o", "@/r"}, "@/fifo: not a zip file or a folder"},
    {"UnknownOption", {"--fast", kFeed, "@/o", "@/r"}, "unknown option \"--fast\"", 2},
    {"RoutesWithoutValue", {kFeed, "@/o", "@/r", "--routes"}, "--routes needs a value", 2},
    {"BusiestNone",
     {"--busiest", "0", kFeed, "@/o", "@/r"},
     "--busiest needs a whole number of 1 or more, not \"0\"",
     2},
    {"NearWithoutLongitude",
     {"--near", "50.1", "--radius", "1", kFeed, "@/o", "@/r"},
     "--near needs LAT,LON in degrees (such as 54.687,25.28), not \"50.1\"",
     2},
    {"NearOffTheEarth",
     {"--near", "95,8", "--radius", "1", kFeed, "@/o", "@/r"},
     "--near needs LAT,LON in degrees (such as 54.687,25.28), not \"95,8\"",
     2},
    {"RadiusNotAboveZero",
     {"--near", "50,8", "--radius", "-1", kFeed, "@/o", "@/r"},
     "--radius needs a distance in km above 0, not \"-1\"",
     2},
    {"NearWithoutRadius", {"--near", "50,8", kFeed, "@/o", "@/r"}, "--near needs --radius KM", 2},
    {"RadiusWithoutNear",
     {"--radius", "2", kFeed, "@/o", "@/r"},
     "--radius needs --near LAT,LON",
     2},
    {"NothingNear",
     {"--near", "0,0", "--radius", "1", kFeed, "@/o", "@/r"},
     "--near: no selected route serves a stop within 1 km of 0,0"},
    // The point and the radius as given, every digit.
    {"NothingNearThePointAsGiven",
     {"--near=54.6871234,25.28000019", "--radius", "0.25", kFeed, "@/o", "@/r"},
     "--near: no selected route serves a stop within 0.25 km of 54.6871234,25.28000019"},
    {"DateThatIsNoDay",
     {"--date", "2027-02-30", kFeed, "@/o", "@/r"},
     "--date needs a day written YYYY-MM-DD (such as 2027-01-06), not \"2027-02-30\"",
     2},
    {"HoursBackwards",
     {"--hours=09:00-07:00", kFeed, "@/o", "@/r"},
     "--hours needs HH:MM-HH:MM from 00:00 to 48:00, the start before the end (such as "
     "07:00-09:30, or 23:00-25:00 past midnight), not \"09:00-07:00\"",
     2},
    // The fixture feed has no calendar.
    {"DateWithoutCalendar",
     {"--date", "2027-01-06", kFeed, "@/o", "@/r"},
     "--date: " + kFeed + " has neither calendar.txt nor calendar_dates.txt"},
    // An empty path is a wrong command line, whichever target it gives.
    {"EmptyOutboundFile", {kFeed, "", "@/r"}, "OUTBOUND_FILE is empty: a file name is needed", 2},
    {"EmptyReturnFile", {kFeed, "@/o", ""}, "RETURN_FILE is empty: a file name is needed", 2},
    {"EmptyPositionsFile",
     {"--positions=", kFeed, "@/o", "@/r"},
     "--positions FILE is empty: a file name is needed",
     2},
    // No target replaces the feed.
    {"ReturnFileIsTheFeed",
     {"@/plain.txt", "@/o", "@/./plain.txt"},
     "RETURN_FILE would replace the feed: \"@/./plain.txt\" and \"@/plain.txt\" name the same file",
     2},
    {"PositionsFileIsTheFeed",
     {"--positions", "@/plain.txt", "@/plain.txt", "@/o", "@/r"},
     "--positions FILE would replace the feed",
     2},
    {"PositionsOverARouteFile",
     {"--positions", "@/r", kFeed, "@/o", "@/r"},
     "--positions needs a file other than OUTBOUND_FILE and RETURN_FILE",
     2},
    // A positions file that cannot be written leaves the route files unwritten too.
    {"NoPositionsFolder",
     {"--positions", "@/none/p", kFeed, "@/o", "@/r"},
     "@/none/p: cannot create a file beside it: No such file or directory"},
    {"PositionsIsAFolder",
     {"--positions=@", kFeed, "@/o", "@/r"},
     "@: cannot replace: Is a directory"},
    {"EmptyRoutesList",
     {"--routes=,", kFeed, "@/o", "@/r"},
     "--routes needs at least one route_short_name or route_id",
     2},
    {"SameFileTwice",
     {kFeed, "@/o", "@/o"},
     "OUTBOUND_FILE and RETURN_FILE must be two different files",
     2},
    {"MissingFeed", {"@/nothing.zip", "@/o", "@/r"}, "@/nothing.zip: No such file or directory"},
    {"FeedNotAZip", {"@/plain.txt", "@/o", "@/r"}, "@/plain.txt: not a zip file or a folder"},
    {"UnknownRoute",
     {"--routes", "1,99", kFeed, "@/o", "@/r"},
     "--routes: no route has the route_id or route_short_name \"99\""},
    {"UnknownAgency",
     {"--agency", "ZZ", kFeed, "@/o", "@/r"},
     "--agency: no agency has the agency_id \"ZZ\""},
    {"NoOutputFolder",
     {kFeed, "@/none/o", "@/r"},
     "@/none/o: cannot create a file beside it: No such file or directory"},
    {"NoReturnFolder",
     {kFeed, "@/o", "@/none/r"},
     "@/none/r: cannot create a file beside it: No such file or directory"},
    // The files written beside a target that cannot be replaced are removed.
    {"OutboundIsAFolder", {kFeed, "@", "@/r"}, "@: cannot replace: Is a directory"},
    // A return file that cannot be replaced leaves the outbound file as it was.
    {"ReturnIsAFolder", {kFeed, "@/o", "@"}, "@: cannot replace: Is a directory"},
};

void PrintTo(const BadRunCase& c, std::ostream* os) {
    *os << c.name;
}

class GtfsBadRuns : public testing::TestWithParam<BadRunCase> {};

TEST_P(GtfsBadRuns, RefusedWithReason) {
    ScratchDir dir;
    writeFile(dir / "plain.txt", "route_id,route_type\n");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    auto place = [&](std::string text) {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, dir.path);
        return text;
    };
    std::vector<std::string> args;
    for (const auto& a : GetParam().args)
        args.push_back(place(a));
    ProgramResult r = runImport(args);
    EXPECT_EQ(r.exitStatus, GetParam().status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "busroute-gtfs: " + place(GetParam().message));
    EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"fifo", "plain.txt"}));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, GtfsBadRuns, testing::ValuesIn(kBadRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The targets -----------------------------------------------------------------------------
// Two spellings of one file are one target: refused with status 2 before anything is written.
TEST(GtfsImport, OneFileUnderTwoNamesIsRefused) {
    ScratchDir dir;
    ASSERT_EQ(mkdir((dir / "d").c_str(), 0755), 0);
    writeFile(dir / "old.txt", "old\n");
    ASSERT_EQ(symlink("old.txt", (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(link((dir / "old.txt").c_str(), (dir / "hard.txt").c_str()), 0);
    ASSERT_EQ(symlink("d/new.txt", (dir / "dangling").c_str()), 0);
    const std::vector<std::string> before = folderEntries(dir.path);
    const std::pair<std::string, std::string> cases[] = {
        {dir / "o.txt", dir / "./o.txt"},          // neither exists
        {dir / "d/../o.txt", dir / "o.txt"},       // through a folder and back
        {dir / "link.txt", dir / "old.txt"},       // a link and the file it names
        {dir / "hard.txt", dir / "d/../old.txt"},  // two names of one file
        {dir / "dangling", dir / "d/new.txt"},     // a link to a file not made yet
    };
    for (const auto& [outbound, back] : cases) {
        SCOPED_TRACE(outbound + " " + back);
        ProgramResult r = runImport({kFeed, outbound, back});
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
                  "busroute-gtfs: OUTBOUND_FILE and RETURN_FILE must be two different files: \"" +
                      outbound + "\" and \"" + back + "\" name the same file");
        EXPECT_EQ(folderEntries(dir.path), before);
        EXPECT_EQ(folderEntries(dir / "d"), std::vector<std::string>{});
        EXPECT_EQ(readFile(dir / "old.txt"), "old\n");
    }
    // The positions file is compared with both route files alike.
    const std::pair<std::string, std::string> positionsCases[] = {
        {dir / "./r.txt", dir / "r.txt"},     // the return file, neither existing
        {dir / "link.txt", dir / "old.txt"},  // a link to the outbound file
    };
    for (const auto& [positions, routeFile] : positionsCases) {
        SCOPED_TRACE(positions + " " + routeFile);
        const bool isReturn = routeFile == dir / "r.txt";
        ProgramResult r =
            runImport({"--positions", positions, kFeed, isReturn ? dir / "o.txt" : routeFile,
                       isReturn ? routeFile : dir / "r.txt"});
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
                  "busroute-gtfs: --positions needs a file other than OUTBOUND_FILE and "
                  "RETURN_FILE: \"" +
                      positions + "\" and \"" + routeFile + "\" name the same file");
        EXPECT_EQ(folderEntries(dir.path), before);
        EXPECT_EQ(readFile(dir / "old.txt"), "old\n");
    }
    // Relative names, from inside the folder.
    ProgramResult r = runProgram(
        "/bin/sh",
        {"-c", "cd \"$1\" && exec \"$0\" \"$2\" out.txt ./out.txt", GTFS_BINARY, dir.path, kFeed},
        "");
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(folderEntries(dir.path), before);
}

// An existing target that is not a regular file is written through, never replaced: device
// nodes made here with the numbers of the null and the full device (the machine's own /dev is
// never touched), and a FIFO that the test reads.
TEST(GtfsImport, TargetsThatAreNotRegularFilesAreWrittenInPlace) {
    ScratchDir dir;
    const std::string null = dir / "null", full = dir / "full", fifo = dir / "fifo";
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
        mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        ProgramResult r = runImport({kFeed, null, dir / "ret.txt"});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(readFile(dir / "ret.txt"), kReturn);
        // The positions file goes through a device alike, beside route files replaced.
        r = runImport({"--positions", null, kFeed, dir / "out.txt", dir / "ret.txt"});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(readFile(dir / "out.txt"), kOutbound);
        // A device that fails the write, a route file's or the positions file's, leaves the
        // regular targets as they were.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{kFeed, full, dir / "ret.txt"},
              std::vector<std::string>{"--positions", full, kFeed, dir / "out.txt",
                                       dir / "ret.txt"}}) {
            writeFile(dir / "out.txt", "old outbound\n");
            writeFile(dir / "ret.txt", "old return\n");
            r = runImport(args);
            EXPECT_EQ(r.exitStatus, 1);
            EXPECT_EQ(r.err,
                      "busroute-gtfs: " + full + ": cannot write: No space left on device\n");
            EXPECT_EQ(readFile(dir / "out.txt"), "old outbound\n");
            EXPECT_EQ(readFile(dir / "ret.txt"), "old return\n");
        }
        for (const std::string& node : {null, full}) {
            struct stat held {};
            ASSERT_EQ(lstat(node.c_str(), &held), 0);
            EXPECT_TRUE(S_ISCHR(held.st_mode)) << node;
        }
        EXPECT_EQ(folderEntries(dir.path),
                  (std::vector<std::string>{"full", "null", "out.txt", "ret.txt"}));
    } else {
        std::printf("no device nodes without the privilege to make them; FIFO only\n");
    }
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    std::thread reader([&] {
        int fd = open(fifo.c_str(), O_RDONLY);
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            read.append(buffer, static_cast<std::size_t>(n));
        if (fd >= 0) close(fd);
    });
    ProgramResult r = runImport({kFeed, dir / "out.txt", fifo});
    // Should the import not have opened the FIFO, a writer that comes and goes frees the reader.
    int unblock = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) close(unblock);
    reader.join();
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(read, kReturn);
    EXPECT_EQ(readFile(dir / "out.txt"), kOutbound);
    struct stat held {};
    ASSERT_EQ(lstat(fifo.c_str(), &held), 0);
    EXPECT_TRUE(S_ISFIFO(held.st_mode));
}

// A symbolic link is followed: the file it names is replaced, or made, and the link stays.
TEST(GtfsImport, LinksAreFollowed) {
    ScratchDir dir;
    writeFile(dir / "real.txt", "old\n");
    ASSERT_EQ(symlink("real.txt", (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(symlink("link.txt", (dir / "link2.txt").c_str()), 0);
    ASSERT_EQ(symlink("made.txt", (dir / "dangling").c_str()), 0);
    ProgramResult r = runImport({kFeed, dir / "link2.txt", dir / "dangling"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(readFile(dir / "real.txt"), kOutbound);
    EXPECT_EQ(readFile(dir / "made.txt"), kReturn);
    for (const char* name : {"link.txt", "link2.txt", "dangling"}) {
        struct stat held {};
        ASSERT_EQ(lstat((dir / name).c_str(), &held), 0);
        EXPECT_TRUE(S_ISLNK(held.st_mode)) << name;
    }
    EXPECT_EQ(
        folderEntries(dir.path),
        (std::vector<std::string>{"dangling", "link.txt", "link2.txt", "made.txt", "real.txt"}));
    // Links in a circle name no file.
    ASSERT_EQ(symlink("loop2", (dir / "loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", (dir / "loop2").c_str()), 0);
    r = runImport({kFeed, dir / "loop1", dir / "ret.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "busroute-gtfs: " + (dir / "loop1") +
                         ": cannot replace: Too many levels of symbolic links\n");
}

// Names of 249 to 255 bytes, the longest a folder takes, are written all the same: the
// temporary files have short names of their own.
TEST(GtfsImport, TheLongestNamesAreWritten) {
    ScratchDir dir;
    const std::string outbound(255, 'o'), back(249, 'r'), positions(252, 'p');
    writeFile(dir / outbound, "old outbound\n");
    writeFile(dir / back, "old return\n");
    ProgramResult r =
        runImport({"--positions", dir / positions, kFeed, dir / outbound, dir / back});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(readFile(dir / outbound), kOutbound);
    EXPECT_EQ(readFile(dir / back), kReturn);
    EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{outbound, positions, back}));
}

// A return file that is a mount point (as a container's file volume is) cannot be renamed
// over: it is written in place, beside the outbound file replaced. The mount is a bind mount of
// a file of the test's own folder, in a mount namespace of the run's own, which needs the
// privilege to make one.
TEST(GtfsImport, AMountPointIsWrittenInPlace) {
    ScratchDir dir;
    writeFile(dir / "out.txt", "old outbound\n");
    writeFile(dir / "ret.txt", "under the mount\n");
    writeFile(dir / "volume.txt", "old return\n");
    ProgramResult probe = runProgram("/usr/bin/unshare", {"-m", "true"}, "");
    if (probe.exitStatus != 0) GTEST_SKIP() << "no mount namespace here: " << probe.err;
    ProgramResult r = runProgram(
        "/usr/bin/unshare",
        {"-m", "sh", "-c", "mount --bind \"$1\" \"$2\" && exec \"$0\" \"$3\" \"$4\" \"$2\"",
         GTFS_BINARY, dir / "volume.txt", dir / "ret.txt", kFeed, dir / "out.txt"},
        "");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(readFile(dir / "volume.txt"), kReturn);
    EXPECT_EQ(readFile(dir / "out.txt"), kOutbound);
    EXPECT_EQ(readFile(dir / "ret.txt"), "under the mount\n");
    EXPECT_EQ(folderEntries(dir.path),
              (std::vector<std::string>{"out.txt", "ret.txt", "volume.txt"}));
}

// A target that is the file standard output or standard error goes to would lose the run's
// output: a wrong command line, and nothing written.
TEST(GtfsImport, TheFilesOfTheOutputAreNoTargets) {
    for (const auto& [fd, stream] : {std::pair{"1", "output"}, {"2", "error"}}) {
        SCOPED_TRACE(stream);
        ScratchDir dir;
        writeFile(dir / "out.txt", "old outbound\n");
        writeFile(dir / "ret.txt", "old return\n");
        ProgramResult r =
            runProgram("/bin/sh",
                       {"-c", "exec \"$0\" \"$1\" \"$2\" \"$3\" " + std::string(fd) + ">>\"$3\"",
                        GTFS_BINARY, kFeed, dir / "out.txt", dir / "ret.txt"},
                       "");
        EXPECT_EQ(r.exitStatus, 2);
        const std::string message =
            "busroute-gtfs: RETURN_FILE would replace the file that "
            "standard " +
            std::string(stream) + " writes to: \"" + (dir / "ret.txt") + "\"\n";
        const std::string back = readFile(dir / "ret.txt");
        if (fd == std::string("2"))
            EXPECT_EQ(back.substr(0, 11 + message.size()), "old return\n" + message);
        else
            EXPECT_EQ(back, "old return\n");
        EXPECT_EQ(readFile(dir / "out.txt"), "old outbound\n");
        EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"out.txt", "ret.txt"}));
    }
}

// writeRouteFiles, which the tests and the benchmarks call without the command line, checks its
// targets too.
TEST(GtfsImport, TheRouteWriterRefusesWhatItCannotWrite) {
    ScratchDir dir;
    std::string error;
    const std::vector<ExtraFile> three = {{dir / "p1", ""}, {dir / "p2", ""}, {dir / "p3", ""}};
    EXPECT_FALSE(writeRouteFiles(dir / "o", dir / "r", {}, three, error));
    EXPECT_EQ(error, "cannot write more than 4 files at once");
    EXPECT_FALSE(writeRouteFiles(dir / "o", dir / "./o", {}, {}, error));
    const std::string twice = dir / "o";
    EXPECT_EQ(error, '"' + twice + "\" cannot be written as asked");
    EXPECT_FALSE(writeRouteFiles(dir / "o", dir / "none/r", {}, {}, error));
    EXPECT_EQ(error,
              dir / "none/r" + ": cannot create a file beside it: No such file or directory");
    EXPECT_EQ(folderEntries(dir.path), std::vector<std::string>{});
}

// Starts busroute-gtfs with its standard output and error in a file, the cleanup signals at
// their default actions whatever the test runner set; returns its process id, or -1.
pid_t startImport(const std::vector<std::string>& args, const std::string& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> all = {GTFS_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, GTFS_BINARY, &files, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Waits for the process to end, at most about ten seconds (then kills it); its wait status,
// or -1 when it had to be killed.
int waitForEnd(pid_t pid) {
    int status = 0;
    for (int tries = 0; tries < 1000; ++tries) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// An import interrupted while it writes leaves nothing beside its targets: here it waits on a
// FIFO that no one reads, having said so, with the outbound file already written.
TEST(GtfsImport, InterruptedImportLeavesNothingBehind) {
    // The FIFO that no one reads is the return file, or the positions file beside a regular
    // return file whose temporary file must go too.
    const std::pair<int, bool> cases[] = {
        {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
    for (const auto& [signal, positionsFifo] : cases) {
        SCOPED_TRACE(std::string(strsignal(signal)) + (positionsFifo ? ", positions" : ""));
        ScratchDir dir, logs;
        writeFile(dir / "out.txt", "old outbound\n");
        writeFile(dir / "ret.txt", "old return\n");
        const std::string fifo = dir / (positionsFifo ? "pos.fifo" : "ret.fifo");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::vector<std::string> args = {kFeed, dir / "out.txt", dir / "ret.txt"};
        if (positionsFifo)
            args.insert(args.begin(), {"--positions", fifo});
        else
            args.back() = fifo;
        pid_t pid = startImport(args, logs / "log.txt");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the import did not wait on the FIFO";
        kill(pid, signal);
        status = waitForEnd(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(readFile(logs / "log.txt"),
                  "busroute-gtfs: waiting for a reader of " + fifo + "\n");
        EXPECT_EQ(folderEntries(dir.path),
                  (std::vector<std::string>{"out.txt", positionsFifo ? "pos.fifo" : "ret.fifo",
                                            "ret.txt"}));
        EXPECT_EQ(readFile(dir / "out.txt"), "old outbound\n");
        EXPECT_EQ(readFile(dir / "ret.txt"), "old return\n");
    }
}

// A feed file that is a FIFO waits until a program writes to it, which may be never: the import
// says so before it waits, and then reads what comes as the file.
TEST(GtfsImport, FeedFileThatIsAFifoSaysWhatItWaitsFor) {
    ScratchDir feed, out, logs;
    writeSmallFeed(feed.path, "stops.txt", nullptr);
    const std::string fifo = feed / "stops.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t pid = startImport({feed.path, out / "out.txt", out / "ret.txt"}, logs / "log.txt");
    ASSERT_GT(pid, 0);
    const std::string waiting =
        "busroute-gtfs: " + fifo + " is a FIFO: waiting for a program to write to it\n";
    std::string said;
    for (int tries = 0; tries < 500 && said.size() < waiting.size(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        said = readFile(logs / "log.txt");
    }
    EXPECT_EQ(said, waiting);
    // Opening without blocking succeeds only once the import holds the reading end.
    int fd = -1;
    for (int tries = 0; tries < 500 && fd < 0; ++tries) {
        fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(fd, 0);
    const std::string stops = kSmallFeed[0].second;
    EXPECT_EQ(write(fd, stops.data(), stops.size()), static_cast<ssize_t>(stops.size()));
    close(fd);
    int status = waitForEnd(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(logs / "log.txt");
    EXPECT_EQ(readFile(out / "out.txt"), "R\nAlpha - Beta\n");
}

// ---- Out of memory -------------------------------------------------------------------------
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Memory running out ends the import with the tool's own message. The address space is limited
// for the run; the sanitizers reserve far more than any limit, so they skip this test.
TEST(GtfsImport, OutOfMemoryIsSaid) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than the limit";
    ScratchDir feed, out;
    std::string times = "trip_id,stop_id,stop_sequence\n";
    for (int i = 0; i < 3000000; ++i)
        times += (i % 2 ? "t,A," : "t,B,") + std::to_string(i) + "\n";
    writeSmallFeed(feed.path, "stop_times.txt", times.c_str());
    ProgramResult r = runProgram("/bin/sh",
                                 {"-c", "ulimit -v 48000 && exec \"$0\" \"$@\"", GTFS_BINARY,
                                  feed.path, out / "out.txt", out / "ret.txt"},
                                 "");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "busroute-gtfs: Out of memory\n");
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
}

}  // namespace
