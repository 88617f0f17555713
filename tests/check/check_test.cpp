// End-to-end tests of busroute-check: the built tool on small route file pairs; its whole
// standard output and its exit status are compared, and its drawing is rendered with Graphviz.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dot_reader.hpp"
#include "route_fixtures.hpp"
#include "run_program.hpp"
#include "sample_network.hpp"

using namespace std::string_literals;

namespace {

// Paths in the expected texts: @O is the outbound file, @R the return file, @D the drawing, @P
// the positions file.

ProgramResult runCheck(const std::vector<std::string>& args) {
    return runProgram(CHECK_BINARY, args, "");
}

// Route files of n buses "Bus 1" to "Bus n"; only the first has a route line.
std::string manyBuses(int n, const std::string& route) {
    std::string text = "Bus 1\n" + route + "\n";
    for (int i = 2; i <= n; ++i)
        text += "Bus " + std::to_string(i) + "\n";
    return text;
}

// A one-way line through n stations S1 to Sn and back by no station at all: every station is a
// strongly connected part of its own. The expected warning and its notes.
std::string oneWayLine(int n) {
    std::string line = "S1";
    for (int i = 2; i <= n; ++i)
        line += " - S" + std::to_string(i);
    return "Bus A\n" + line + "\n";
}
std::string oneWayParts(int n) {
    auto column = [](int station) {  // where "Si" stands in the line
        int at = 1;
        for (int i = 1; i < station; ++i)
            at += static_cast<int>(std::to_string(i).size()) + 4;
        return std::to_string(at);
    };
    std::string count = std::to_string(n);
    std::string text = "@O:2:" + column(n) + ": warning: no route leads from \"S" + count +
                       "\" to \"S1\": the network falls into " + count +
                       " strongly connected parts (sets of stations that all reach each other)\n";
    for (int i = 1; i <= 10; ++i) {
        const char* flow = i == 1 ? "no hop enters it" : "hops enter and leave it";
        text += "@O:2:" + column(i) + ": note: part " + std::to_string(i) + " of " + count +
                ": \"S" + std::to_string(i) + "\" alone; " + flow + "\n";
    }
    return text + "@O:2:" + column(n) + ": note: and " + std::to_string(n - 10) + " more parts\n";
}

// A line through n stations with names of 200 bytes and more, one way and back: a network of
// one part whose drawing runs past 64 KiB.
std::string longNamesLine(int n, bool back) {
    std::string line;
    for (int k = 1; k <= n; ++k) {
        int i = back ? n + 1 - k : k;
        line += (k == 1 ? "" : " - ") + std::string(200, 'x') + std::to_string(i);
    }
    return "Bus A\n" + line + "\n";
}

// The bus code warnings of manyBuses: bus i's name stands on line i + 1.
std::string codeWarnings(int last) {
    std::string text;
    for (int bus = 79; bus <= last; ++bus) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%02X", 0x30 + bus);
        text += "@O:" + std::to_string(bus + 1) + ":1: warning: bus " + std::to_string(bus) +
                " gets the code " + code +
                ", which the bus table listing cannot show as printable text\n";
    }
    return text;
}

const std::string kEmptyName = ": the blanks there make a station without a name\n";
const std::string kCrlfBus =
    "the bus name ends with a carriage return (CRLF line ends?), which busroute keeps: routes "
    "and listings print it\n";
const std::string kCrlfRoute =
    "the route line ends with a carriage return (CRLF line ends?), which busroute keeps in its "
    "listing\n";
const std::string kCrInsideRoute = "carriage return inside the route line, which busroute keeps\n";
const std::string kTwoStations = ", and busroute takes them as two stations\n";
const std::string kAlike = " only in case or spacing, and busroute takes them as two stations\n";
const std::string kNoStation =
    "no station: no route line of the files names one, so busroute has no route to find\n";
const std::string kParts =
    " strongly connected parts (sets of stations that all reach each other)\n";

struct CheckCase {
    const char* name;
    FixtureFile outbound;              // a file's text, or what stands in its place
    std::string back;                  // the return file's text
    std::vector<std::string> options;  // given before the two files
    std::string out;                   // the whole standard output
    int status;
    std::string err{};           // the whole standard error
    bool returnFifo = false;     // the return file is a FIFO that no one writes to
    std::string positions = {};  // the positions file's text, written when not empty
};

// A route line of the names given, over and over, count names in all.
std::string repeatedLine(const std::vector<std::string>& names, int count) {
    std::string line;
    for (int i = 0; i < count; ++i)
        line += (i == 0 ? "" : " - ") + names[static_cast<std::size_t>(i) % names.size()];
    return line;
}

const std::string kPositionsForm =
    "this line is not NAME<TAB>LATITUDE<TAB>LONGITUDE in degrees (latitude -90 to 90, longitude "
    "-180 to 180), so it places no station\n";

const CheckCase kCheckCases[] = {
    // ---- Clean files ----
    {"CleanPair",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {},
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 0 warnings\n",
     0},
    {"CleanUnderWerror",
     file("Bus A\nA - B\nBus B\nB - C\n"),
     "Bus A\nB - A\nBus B\nC - B\n",
     {"--werror"},
     "2 buses, 2 route pairs, 3 stations, 4 hops: 0 errors, 0 warnings\n",
     0},

    // ---- Errors: what busroute refuses ----
    {"CannotOpen",
     kMissing,
     "Bus A\nB - A\n",
     {},
     "@O: error: cannot open the file: No such file or directory\n"
     "files not read: 1 error, 0 warnings\n",
     1},
    {"CannotRead",
     kDirectory,
     "Bus A\nB - A\n",
     {},
     "@O: error: cannot read the file: Is a directory\nfiles not read: 1 error, 0 warnings\n",
     1},
    {"TooManyBuses",
     file(manyBuses(101, "A - B")),
     manyBuses(101, "B - A"),
     {},
     codeWarnings(100) +
         "@O:102:1: error: too many buses: \"Bus 101\" is bus 101 of 101, and busroute takes at "
         "most 100\n"
         "101 buses, 1 route pair, network not built: 1 error, 22 warnings\n",
     1},
    {"TooFewReturnLines",
     file("Bus A\nA - B\nC - D\n"),
     "Bus A\nB - A\n",
     {},
     "@O:3:1: error: this route line has no return line: the return file has 1 route line, the "
     "outbound file 2\n"
     "1 bus, 2 route pairs, network not built: 1 error, 0 warnings\n",
     1},
    {"NoDrawingWithoutNetwork",
     file("Bus A\nA - B\nC - D\n"),
     "Bus A\nB - A\n",
     {"--dot", "@D"},
     "@O:3:1: error: this route line has no return line: the return file has 1 route line, the "
     "outbound file 2\n"
     "@D: note: no drawing written: the network could not be built\n"
     "1 bus, 2 route pairs, network not built: 1 error, 0 warnings\n",
     1},
    {"DrawingNotWritableGivenWithEquals",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot=/nonexistent/n.dot"},
     "/nonexistent/n.dot: error: cannot write the drawing: No such file or directory\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 1 error, 0 warnings\n",
     1},
    // The small drawing fails as the file is closed, the large one while it is written.
    {"DrawingOnAFullDisk",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot", "@F"},
     "@F: error: cannot write the drawing: No space left on device\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 1 error, 0 warnings\n",
     1},
    {"LargeDrawingOnAFullDisk",
     file(longNamesLine(400, false)),
     longNamesLine(400, true),
     {"--dot", "@F"},
     "@F: error: cannot write the drawing: No space left on device\n"
     "1 bus, 1 route pair, 400 stations, 798 hops: 1 error, 0 warnings\n",
     1},
    // What the drawing is asked to show must be in the network; otherwise nothing is drawn.
    {"DrawingOfAnUnknownBus",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot", "@D", "--bus", "Bus A", "--bus", "Bus Z"},
     "@D: error: no bus is named \"Bus Z\" (--bus): no drawing written\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 1 error, 0 warnings\n",
     1},
    {"DrawingAroundAnUnknownStation",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot", "@D", "--around", "2"},
     "@D: error: no station is named or numbered \"2\" (--around): no drawing written\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 1 error, 0 warnings\n",
     1},
    {"DrawingOfAPart",
     file("Bus A\nA - B - C\nBus B\nC - D\n"),
     "Bus A\nC - B - A\nBus B\nD - C\n",
     {"--dot", "@D", "--bus", "Bus A", "--around=1", "--depth=1"},
     "2 buses, 2 route pairs, 4 stations, 6 hops: 0 errors, 0 warnings\n",
     0},
    {"PositionsNotReadable",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot", "@D", "--positions", "/nonexistent/pos.txt"},
     "/nonexistent/pos.txt: error: cannot read the positions: No such file or directory: no "
     "drawing written\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 1 error, 0 warnings\n",
     1},
    // A line with no tab, a latitude out of range, a longitude followed by a carriage return,
    // a name of no station, a station placed twice: each places nothing, and the stations left
    // without a place are drawn all the same.
    {"PositionsThatPlaceNoStation",
     file("Bus A\nA - B - C\n"),
     "Bus A\nC - B - A\n",
     {"--dot", "@D", "--positions", "@P"},
     "@P: warning: 2 stations of the drawing have no place in the file, \"B\" the first: drawn "
     "unpinned beside their neighbours\n"
     "@P:2:1: warning: " +
         kPositionsForm + "@P:3:3: warning: " + kPositionsForm +
         "@P:4:9: warning: " + kPositionsForm +
         "@P:6:1: warning: no station is named \"Z\", so the line places none\n"
         "@P:7:1: warning: \"A\" is placed on line 1 already, so this line is ignored\n"
         "1 bus, 1 route pair, 3 stations, 4 hops: 0 errors, 6 warnings\n",
     0,
     "",
     false,
     "A\t54.68\t25.28\nB 54.69 25.29\nB\t95\t25.29\nC\t54.70\t25.30\r\n\nZ\t54.7\t25.3\n"
     "A\t1\t1\n"},
    {"DrawingNotWritable",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot", "/nonexistent/n.dot"},
     "/nonexistent/n.dot: error: cannot write the drawing: No such file or directory\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 1 error, 0 warnings\n",
     1},

    // The drawing never replaces a route file, by whatever path or link it is named.
    {"DrawingWouldReplaceTheOutboundFile",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot", "@O"},
     "",
     2,
     "busroute-check: the drawing @O would replace the route file @O\n"},
    {"DrawingWouldReplaceTheReturnFileSpeltOtherwise",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot=@S"},
     "",
     2,
     "busroute-check: the drawing @S would replace the route file @R\n"},
    {"DrawingWouldReplaceThePositionsFile",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot", "@P", "--positions", "@P"},
     "",
     2,
     "busroute-check: the drawing @P would replace the positions file @P\n",
     false,
     "A\t1\t1\n"},
    {"DrawingWouldReplaceTheOutboundFileThroughALink",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\n",
     {"--dot", "@L"},
     "",
     2,
     "busroute-check: the drawing @L would replace the route file @O\n"},
    // As busroute does, the checker opens the return file only once the outbound file is open,
    // so a FIFO that no one writes to does not hold it up.
    {"MissingOutboundFileBeforeAFifo",
     kMissing,
     "",
     {},
     "@O: error: cannot open the file: No such file or directory\n"
     "files not read: 1 error, 0 warnings\n",
     1,
     "",
     true},
    {"OutboundDirectoryBeforeAFifo",
     kDirectory,
     "",
     {},
     "@O: error: cannot read the file: Is a directory\nfiles not read: 1 error, 0 warnings\n",
     1,
     "",
     true},
    // Every byte pair of a UTF-16 file holds a NUL, so no route line names a station.
    {"NoStationAtAll",
     file("B\0u\0s\0 \0A\0\n\0A\0 \0-\0 \0B\0\n\0"s),
     "B\0u\0s\0 \0A\0\n\0B\0 \0-\0 \0A\0\n\0"s,
     {"--dot", "@D"},
     "@O: error: no station: no route line of the files names one, so busroute has no route to "
     "find; NUL bytes as these are in every other byte of a file in UTF-16, which busroute "
     "cannot read\n"
     "@O:1:2: warning: NUL byte: busroute reads the line only up to here and ignores the rest of "
     "it\n"
     "@O:2:1: warning: NUL byte: busroute reads the line only up to here, yet the hyphen after it "
     "makes this a route line, one without a station\n"
     "@O:3:1: warning: NUL byte: busroute reads the line only up to here and ignores the rest of "
     "it\n"
     "@R:2:1: warning: NUL byte: busroute reads the line only up to here, yet the hyphen after it "
     "makes this a route line, one without a station\n"
     "@D: note: no drawing written: the files hold no station\n"
     "2 buses, 1 route pair, 0 stations, 0 hops: 1 error, 4 warnings\n",
     1},
    // ---- Warnings on the lines as read ----
    {"CrlfLineEnds",
     file("Bus A\r\nA - B\r\n"),
     "Bus A\r\nB - A\r\n",
     {},
     "@O:1:6: warning: " + kCrlfBus + "@O:2:6: warning: " + kCrlfRoute + "@R:2:6: warning: " +
         kCrlfRoute + "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 3 warnings\n",
     0},
    {"WerrorMakesWarningsErrors",
     file("Bus A\r\nA - B\r\n"),
     "Bus A\r\nB - A\r\n",
     {"--werror"},
     "@O:1:6: error: " + kCrlfBus + "@O:2:6: error: " + kCrlfRoute + "@R:2:6: error: " +
         kCrlfRoute + "1 bus, 1 route pair, 2 stations, 2 hops: 3 errors, 0 warnings\n",
     1},
    {"CarriageReturnsInside",
     file("Bus A\nA - B\n\r\nBus\rB\nB\r - A\n"),
     "Bus A\nB - A\n\r\nBus\rB\nA - B\n",
     {},
     "@O:3:1: warning: this line holds only a carriage return: busroute takes it as a bus name, "
     "not as the empty line that ends the file\n"
     "@O:4:4: warning: carriage return inside the bus name, which busroute keeps\n"
     "@O:5:2: warning: " +
         kCrInsideRoute + "3 buses, 2 route pairs, 2 stations, 2 hops: 0 errors, 3 warnings\n",
     0},
    {"BlankBusName",
     file("Bus A\nA - B\n   \nB - A\n"),
     "Bus A\nB - A\n   \nA - B\n",
     {},
     "@O:3:1: warning: blank bus name: a line of blanks only is no empty line, so it names a bus "
     "instead of ending the file\n"
     "2 buses, 2 route pairs, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"NulByte",
     file("Bus A\nA - B\0 - C\n"s),
     "Bus A\nB - A\n",
     {},
     "@O:2:6: warning: NUL byte: busroute reads the line only up to here and ignores the rest of "
     "it\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"NulByteStartsABusName",
     file("\0Bus A\nA - B\n"s),
     "Bus A\nB - A\n",
     {},
     "@O:1:1: warning: NUL byte: busroute reads the line only up to here and ignores the rest of "
     "it\n"
     "@R:1:1: warning: this name line differs from the name of bus 1, \"\", only by a NUL byte, up "
     "to which busroute reads each line\n"
     "@O:1:1: note: bus 1 is named here\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 2 warnings\n",
     0},
    {"NoLineFeedAtTheEnd",
     file("Bus A\nA - B"),
     "Bus A\nB - A",
     {},
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 0 warnings\n",
     0},
    // Bus 1 then has no name, so the return file's first line repeats nothing.
    {"EmptyFirstLine",
     file("\nBus A\nA - B\n"),
     "Bus A\nB - A\n",
     {},
     "@O: error: " + kNoStation +
         "@O:1:1: warning: empty line: busroute stops reading the file here and ignores the 2 "
         "lines after it\n"
         "@R:2:1: warning: this return route line has no outbound route line, so busroute "
         "ignores it\n"
         "1 bus, 0 route pairs, 0 stations, 0 hops: 1 error, 2 warnings\n",
     1},
    {"EmptyLineBeforeTheEnd",
     file("Bus A\nA - B\n\nBus B\nC - D\n\n"),
     "Bus A\nB - A\n\nBus B\n",
     {},
     "@O:3:1: warning: empty line: busroute stops reading the file here and ignores the 2 lines "
     "after it\n"
     "@R:3:1: warning: empty line: busroute stops reading the file here and ignores the line "
     "after it\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 2 warnings\n",
     0},
    {"EmptyLinesAtTheEndOnly",
     file("Bus A\nA - B\n\n\n"),
     "Bus A\nB - A\n\n",
     {},
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 0 warnings\n",
     0},
    {"NameLineDoesNotRepeatTheBus",
     file("Bus A\nA - B\nBus B\nB - C\n"),
     "Bus A\nB - A\nBus C\nC - B\n",
     {},
     "@R:3:1: warning: this name line does not repeat the name of bus 2, \"Bus B\"\n"
     "@O:3:1: note: bus 2 is named here\n"
     "2 buses, 2 route pairs, 3 stations, 4 hops: 0 errors, 1 warning\n",
     0},
    {"NameLinesMissing",
     file("Bus A\nA - B\nBus B\nBus C\n"),
     "Bus A\nB - A\n",
     {},
     "@O:3:1: warning: no name line of the return file repeats this bus name (nor those of the 1 "
     "bus after it)\n"
     "3 buses, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"NameLineMissingForTheLastBus",
     file("Bus A\nA - B\nBus B\n"),
     "Bus A\nB - A\n",
     {},
     "@O:3:1: warning: no name line of the return file repeats this bus name\n"
     "2 buses, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"NameLineQuotedAsTheFileHoldsIt",
     file("Bus\t\\1\x01\x7F\v\"\nA - B\n"),
     "Bus A\nB - A\n",
     {},
     "@R:1:1: warning: this name line does not repeat the name of bus 1, "
     "\"Bus\\t\\\\1\\x01\\x7F\\v\\\"\"\n"
     "@O:1:1: note: bus 1 is named here\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"NameLineWithoutBus",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\nBus B\n",
     {},
     "@R:3:1: warning: this name line repeats no bus name: the outbound file names only 1 bus\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"ReturnLinesWithoutOutbound",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\nC - D\nD - C\n",
     {},
     "@R:3:1: warning: this return route line has no outbound route line, so busroute ignores it "
     "(and the 1 route line after it)\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"OneReturnLineWithoutOutbound",
     file("Bus A\nA - B\n"),
     "Bus A\nB - A\nC - D\n",
     {},
     "@R:3:1: warning: this return route line has no outbound route line, so busroute ignores "
     "it\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"EmptyFiles",
     file(""),
     "",
     {},
     "@O: warning: the file is empty: busroute takes it as one bus without a name and without "
     "route lines\n"
     "@O: error: " +
         kNoStation +
         "@R: warning: the file is empty: it holds no return route lines\n"
         "1 bus, 0 route pairs, 0 stations, 0 hops: 1 error, 2 warnings\n",
     1},
    {"UnprintableBusCodes",
     file(manyBuses(80, "A - B")),
     manyBuses(80, "B - A"),
     {},
     codeWarnings(80) + "80 buses, 1 route pair, 2 stations, 2 hops: 0 errors, 2 warnings\n",
     0},

    // A name of any length is quoted by its first 80 bytes, cut before a character.
    {"LongNamesAreQuotedInPart",
     file("Bus " + std::string(75, 'x') + "\xC3\xA9\xC3\xA9" + std::string(200, 'y') + "\nA - B\n"),
     "Bus A\nB - A\n",
     {},
     "@R:1:1: warning: this name line does not repeat the name of bus 1, \"Bus " +
         std::string(75, 'x') +
         "...\" (283 bytes)\n"
         "@O:1:1: note: bus 1 is named here\n"
         "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"NulByteBeforeTheOnlyHyphen",
     file("Bus A\nA - B\nNight Bus\0 - late\n"s),
     "Bus A\nB - A\nNight Bus\0 - late\n"s,
     {},
     "@O:2:1: warning: no route leads from \"A\" to \"Night Bus\": the network falls into 2" +
         kParts +
         "@O:2:1: note: part 1 of 2: \"A\" and 1 other station; no hop enters or leaves it\n"
         "@O:3:1: note: part 2 of 2: \"Night Bus\" alone; no hop enters or leaves it\n"
         "@O:3:10: warning: NUL byte: busroute reads the line only up to here, yet the hyphen "
         "after it makes this a route line, so \"Night Bus\" is a station, not a bus name\n"
         "@R:3:10: warning: NUL byte: busroute reads the line only up to here, yet the hyphen "
         "after it makes this a route line, so \"Night Bus\" is a station, not a bus name\n"
         "1 bus, 2 route pairs, 3 stations, 2 hops: 0 errors, 3 warnings\n",
     0},
    {"ReturnNameEndsWithACarriageReturn",
     file("Bus A\nA - B\nBus B\nB - A\n"),
     "Bus A\r\nB - A\nBus B\nA - B\n",
     {},
     "@R:1:1: warning: this name line ends with a carriage return, and the name of bus 1, "
     "\"Bus A\", does not\n"
     "@O:1:1: note: bus 1 is named here\n"
     "2 buses, 2 route pairs, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"BusNameEndsWithACarriageReturn",
     file("Bus A\r\nA - B\n"),
     "Bus A\nB - A\n",
     {},
     "@O:1:6: warning: " + kCrlfBus +
         "@R:1:1: warning: the name of bus 1, \"Bus A\\r\", ends with a carriage return, and this "
         "name line does not\n"
         "@O:1:1: note: bus 1 is named here\n"
         "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 2 warnings\n",
     0},
    // A lone hyphen without blanks, after a route line and repeated as it is in the return
    // file, stands for a bus name; the same line returned reversed is a route line.
    {"NameLikeRouteLine",
     file("Bus A\nA - B\nHarbour-Airport\nB - A\n"),
     "Bus A\nB - A\nHarbour-Airport\nA - B\n",
     {},
     "@O:2:1: warning: no route leads from \"A\" to \"Harbour\": the network falls into 2" +
         kParts +
         "@O:2:1: note: part 1 of 2: \"A\" and 1 other station; no hop enters or leaves it\n"
         "@O:3:1: note: part 2 of 2: \"Harbour\" and 1 other station; no hop enters or leaves it\n"
         "@O:3:1: warning: \"Harbour-Airport\" stands where a bus name would, but its hyphen makes "
         "it a route line: busroute takes it as a route line of two stations, \"Harbour\" and "
         "\"Airport\"\n"
         "@R:3:1: note: the return file repeats it here, as it would a bus name\n"
         "@R:3:1: note: this return line is not its outbound line (@O:3) reversed\n"
         "1 bus, 3 route pairs, 4 stations, 4 hops: 0 errors, 2 warnings\n",
     0},
    {"RouteLineWithoutBlanksReturnedReversed",
     file("Bus A\nNorth Gate - Market - Harbour\nBus B\nHarbour - Airport\nMarket-Airport\n"),
     "Bus A\nHarbour - Market - North Gate\nBus B\nAirport - Harbour\nAirport-Market\n",
     {},
     "2 buses, 3 route pairs, 4 stations, 8 hops: 0 errors, 0 warnings\n",
     0},
    {"DashThatIsNoHyphen",
     file("Bus A\nA \xE2\x80\x93 B - C\nSouth \xE2\x88\x92 North\n"),
     "Bus A\nC - A \xE2\x80\x93 B\nSouth \xE2\x88\x92 North\n",
     {},
     "@O:2:3: warning: \"\xE2\x80\x93\" (U+2013) is no hyphen: busroute does not cut the line "
     "there, so the names on both sides of it make one station\n"
     "@R:2:7: warning: \"\xE2\x80\x93\" (U+2013) is no hyphen: busroute does not cut the line "
     "there, so the names on both sides of it make one station\n"
     "2 buses, 1 route pair, 2 stations, 2 hops: 0 errors, 2 warnings\n",
     0},
    {"BlankBusNamesOfAnyWhiteSpace",
     file("Bus A\nA - B\n\f\nB - A\n\xC2\xA0 \nA - B\n"),
     "Bus A\nB - A\n\f\nA - B\n\xC2\xA0 \nB - A\n",
     {},
     "@O:3:1: warning: blank bus name: a line of blanks only is no empty line, so it names a bus "
     "instead of ending the file\n"
     "@O:5:1: warning: blank bus name: a line of blanks only is no empty line, so it names a bus "
     "instead of ending the file\n"
     "3 buses, 3 route pairs, 2 stations, 2 hops: 0 errors, 2 warnings\n",
     0},
    // ---- Warnings on the stations ----
    {"EmptyStationNames",
     file("Bus A\n - A -  - B - \n"),
     "Bus A\nB - A\n",
     {},
     "@O:2:1: warning: empty station name before the first hyphen" + kEmptyName +
         "@O:2:7: warning: empty station name between two hyphens" + kEmptyName +
         "@O:2:14: warning: empty station name after the last hyphen" + kEmptyName +
         "@R:2:1: note: this return line is not its outbound line (@O:2) reversed\n"
         "1 bus, 1 route pair, 3 stations, 5 hops: 0 errors, 3 warnings\n",
     0},
    {"LeadingFormFeed",
     file("Bus A\n\fA - B\n"),
     "Bus A\nB - \fA\n",
     {},
     "@O:2:1: warning: the station name \"\\fA\" begins with a form feed, which busroute keeps: it "
     "is another station than one without it\n"
     "@R:2:5: warning: the station name \"\\fA\" begins with a form feed, which busroute keeps: it "
     "is another station than one without it\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 2 warnings\n",
     0},
    {"LeadingCarriageReturn",
     file("Bus A\nA -\rB\n"),
     "Bus A\n\rB - A\n",
     {},
     "@O:2:4: warning: " + kCrInsideRoute +
         "@O:2:4: warning: the station name \"\\rB\" begins with a carriage return, which busroute "
         "keeps: it is another station than one without it\n"
         "@R:2:1: warning: " +
         kCrInsideRoute +
         "@R:2:1: warning: the station name \"\\rB\" begins with a carriage return, which busroute "
         "keeps: it is another station than one without it\n"
         "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 4 warnings\n",
     0},
    {"NamesDifferInCase",
     file("Bus A\nMarket - Harbour - market\n"),
     "Bus A\nmarket - Harbour - Market\n",
     {},
     "@O:2:20: warning: \"market\" differs from \"Market\"" + kAlike +
         "@O:2:1: note: \"Market\" first stands here\n"
         "1 bus, 1 route pair, 3 stations, 4 hops: 0 errors, 1 warning\n",
     0},
    {"NamesDifferInSpacing",
     file("Bus A\nCentral Square - Central  Square\n"),
     "Bus A\nCentral  Square - Central Square\n",
     {},
     "@O:2:18: warning: \"Central  Square\" differs from \"Central Square\"" + kAlike +
         "@O:2:1: note: \"Central Square\" first stands here\n"
         "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"NamesDifferInTabs",
     file("Bus A\nCentral Square - Central\tSquare\n"),
     "Bus A\nCentral\tSquare - Central Square\n",
     {},
     "@O:2:18: warning: \"Central\\tSquare\" differs from \"Central Square\"" + kAlike +
         "@O:2:1: note: \"Central Square\" first stands here\n"
         "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    // Twins beyond ASCII: case folded by Unicode, a no-break space, a decomposed accent, and
    // Latin-1 against UTF-8, whose file gets one note at its first name that is no UTF-8.
    {"NamesDifferBeyondAscii",
     file("Bus A\n\xC3\x84rzte - \xC3\xA4rzte - Central\xC2\xA0Square - Central Square\n"
          "Bus B\nCafe\xCC\x81 - Caf\xC3\xA9\n"),
     "Bus A\nCentral Square - Central\xC2\xA0Square - \xC3\xA4rzte - \xC3\x84rzte\nBus B\n"
     "Caf\xC3\xA9 - Caf\xE9 - Cafe\xCC\x81\n",
     {},
     "@O:2:1: warning: no route leads from \"\xC3\x84rzte\" to \"Cafe\xCC\x81\": the network falls "
     "into 2" +
         kParts +
         "@O:2:1: note: part 1 of 2: \"\xC3\x84rzte\" and 3 other stations; no hop enters or "
         "leaves "
         "it\n"
         "@O:4:1: note: part 2 of 2: \"Cafe\xCC\x81\" and 2 other stations; no hop enters or "
         "leaves "
         "it\n"
         "@O:2:10: warning: \"\xC3\xA4rzte\" differs from \"\xC3\x84rzte\" only in case or "
         "spacing" +
         kTwoStations +
         "@O:2:1: note: \"\xC3\x84rzte\" first stands here\n"
         "@O:2:37: warning: \"Central Square\" differs from \"Central\\u00A0Square\" only in case "
         "or "
         "spacing" +
         kTwoStations +
         "@O:2:19: note: \"Central\\u00A0Square\" first stands here\n"
         "@O:4:10: warning: \"Caf\xC3\xA9\" differs from \"Cafe\xCC\x81\" only in Unicode form, "
         "case "
         "or spacing" +
         kTwoStations +
         "@O:4:1: note: \"Cafe\xCC\x81\" first stands here\n"
         "@R:4:1: note: this return line is not its outbound line (@O:4) reversed\n"
         "@R:4:9: note: \"Caf\\xE9\" holds bytes that are no UTF-8: the file may be in another "
         "encoding (Latin-1, say), and busroute compares the bytes as they are\n"
         "@R:4:9: warning: \"Caf\\xE9\" differs from \"Cafe\xCC\x81\" only in encoding (Latin-1 "
         "against UTF-8), case or spacing" +
         kTwoStations +
         "@O:4:1: note: \"Cafe\xCC\x81\" first stands here\n"
         "2 buses, 2 route pairs, 7 stations, 9 hops: 0 errors, 5 warnings\n",
     0},
    {"StationTwiceInOneLine",
     file("Bus A\nA - B - A\n"),
     "Bus A\nA - B - A\n",
     {},
     "@O:2:9: warning: \"A\" occurs twice in this route line (first at column 1)\n"
     "@R:2:9: warning: \"A\" occurs twice in this route line (first at column 1)\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 2 warnings\n",
     0},
    {"ReturnLineNotReversed",
     file("Bus A\nA - B - C\n"),
     "Bus A\nC - A\n",
     {},
     "@R:2:1: note: this return line is not its outbound line (@O:2) reversed\n"
     "1 bus, 1 route pair, 3 stations, 3 hops: 0 errors, 0 warnings\n",
     0},
    {"StationsOutOfReach",
     file("Bus A\nA - B\nBus B\nC - D\n"),
     "Bus A\nB - A\nBus B\nD - E\n",
     {},
     "@O:2:1: warning: no route leads from \"A\" to \"C\": the network falls into 4" + kParts +
         "@O:2:1: note: part 1 of 4: \"A\" and 1 other station; no hop enters or leaves it\n"
         "@O:4:1: note: part 2 of 4: \"C\" alone; no hop enters it\n"
         "@O:4:5: note: part 3 of 4: \"D\" alone; hops enter and leave it\n"
         "@R:4:5: note: part 4 of 4: \"E\" alone; no hop leaves it\n"
         "@R:4:1: note: this return line is not its outbound line (@O:4) reversed\n"
         "2 buses, 2 route pairs, 5 stations, 4 hops: 0 errors, 1 warning\n",
     0},
    // Two one-way lines run into B: C's hop meets B after B's part is closed, and C stays a
    // part of its own.
    {"TwoLinesEndAtOneStation",
     file("Bus A\nA - B\nBus B\nC - B\n"),
     "Bus A\n-\nBus B\n-\n",
     {},
     "@O:2:5: warning: no route leads from \"B\" to \"A\": the network falls into 3" + kParts +
         "@O:2:1: note: part 1 of 3: \"A\" alone; no hop enters it\n"
         "@O:2:5: note: part 2 of 3: \"B\" alone; no hop leaves it\n"
         "@O:4:1: note: part 3 of 3: \"C\" alone; no hop enters it\n"
         "@R:2:1: note: this return line is not its outbound line (@O:2) reversed\n"
         "@R:4:1: note: this return line is not its outbound line (@O:4) reversed\n"
         "2 buses, 2 route pairs, 3 stations, 2 hops: 0 errors, 1 warning\n",
     0},
    {"ManyPartsAreCounted",
     file(oneWayLine(12)),
     "Bus A\n-\n",
     {},
     oneWayParts(12) + "@R:2:1: note: this return line is not its outbound line (@O:2) reversed\n"
                       "1 bus, 1 route pair, 12 stations, 11 hops: 0 errors, 1 warning\n",
     0},
    // ---- What a person cannot see ----
    // A zero-width space and a soft hyphen: each told where its station first stands, by code
    // point and column, and quoted as \uXXXX; the return line then differs by nothing else.
    {"InvisibleCharactersInNames",
     file("Bus A\nHarbour - Airport - Market\n"),
     "Bus A\nMar\xC2\xADket - Airport - Har\xE2\x80\x8B"
     "bour\n",
     {},
     "@R:2:4: warning: the station name \"Mar\\u00ADket\" holds an invisible character, U+00AD "
     "at column 4, which busroute keeps in the name: it is another station than \"Market\"\n"
     "@R:2:22: warning: no route leads from \"Har\\u200Bbour\" to \"Harbour\": the network falls "
     "into 3" +
         kParts +
         "@O:2:1: note: part 1 of 3: \"Harbour\" alone; no hop enters it\n"
         "@O:2:11: note: part 2 of 3: \"Airport\" and 2 other stations; hops enter and leave it\n"
         "@R:2:22: note: part 3 of 3: \"Har\\u200Bbour\" alone; no hop leaves it\n"
         "@R:2:25: warning: the station name \"Har\\u200Bbour\" holds an invisible character, "
         "U+200B at column 25, which busroute keeps in the name: it is another station than "
         "\"Harbour\"\n"
         "1 bus, 1 route pair, 5 stations, 5 hops: 0 errors, 3 warnings\n",
     0},
    // A Cyrillic "а" for the Latin "a": confusable by their skeletons. A name that mixes
    // scripts but looks like no other (Japanese: Han, kana, digits) is no finding.
    {"ConfusableNames",
     file("Bus A\nHarbour - Airport - \xE5\x8D\x97\xE5\x85\xAC\xE5\x9C\x92\xE5\x89\x8D"
          "1\n"),
     "Bus A\n\xE5\x8D\x97\xE5\x85\xAC\xE5\x9C\x92\xE5\x89\x8D"
     "1 - Airport - H\xD0\xB0rbour\n",
     {},
     "@R:2:27: warning: \"H\xD0\xB0rbour\" looks like \"Harbour\" (U+0430 where it has U+0061), "
     "and busroute takes them as two stations\n"
     "@O:2:1: note: \"Harbour\" first stands here\n"
     "@R:2:27: warning: no route leads from \"H\xD0\xB0rbour\" to \"Harbour\": the network "
     "falls into 3" +
         kParts +
         "@O:2:1: note: part 1 of 3: \"Harbour\" alone; no hop enters it\n"
         "@O:2:11: note: part 2 of 3: \"Airport\" and 1 other station; hops enter and leave it\n"
         "@R:2:27: note: part 3 of 3: \"H\xD0\xB0rbour\" alone; no hop leaves it\n"
         "1 bus, 1 route pair, 4 stations, 4 hops: 0 errors, 2 warnings\n",
     0},
    // A name that stands once, one or two edits from the name the outbound line reversed has
    // there; a name used elsewhere is no typo.
    {"DidYouMean",
     file("Bus A\nHarbour - Airport - Central Station\nBus B\nMarket - Old Town\n"),
     "Bus A\nCentral Statoin - Airport - Harbuor\nBus B\nOld Town - Market\n",
     {},
     "@R:2:1: warning: \"Central Statoin\" stands only here, where the outbound line reversed "
     "has \"Central Station\": did you mean \"Central Station\"?\n"
     "@O:2:21: note: \"Central Station\" first stands here\n"
     "@R:2:29: warning: \"Harbuor\" stands only here, where the outbound line reversed has "
     "\"Harbour\": did you mean \"Harbour\"?\n"
     "@O:2:1: note: \"Harbour\" first stands here\n"
     "@R:2:29: warning: no route leads from \"Harbuor\" to \"Harbour\": the network falls into "
     "4" +
         kParts +
         "@O:2:1: note: part 1 of 4: \"Harbour\" alone; no hop enters it\n"
         "@O:2:11: note: part 2 of 4: \"Airport\" and 2 other stations; hops enter and leave it\n"
         "@R:2:29: note: part 3 of 4: \"Harbuor\" alone; no hop leaves it\n"
         "@O:4:1: note: part 4 of 4: \"Market\" and 1 other station; no hop enters or leaves it\n"
         "2 buses, 2 route pairs, 7 stations, 7 hops: 0 errors, 3 warnings\n",
     0},
    // Two return lines in each other's place: one finding names both pairs; another bus's way
    // back at a pair names the two pairs; the way back of another pair of the same bus runs that
    // bus's hops all the same, and only the note tells of it.
    {"ReturnLinesInAnotherOrder",
     file("Bus A\nA - B\nB - C\nBus B\nC - D\nD - E\n"),
     "Bus A\nC - B\nB - A\nBus B\nE - D\nC - B\n",
     {},
     "@R:2:1: warning: this return line and the one at @R:3 stand in each other's place: this one "
     "is the way back of route pair 2 (@O:3), that one of route pair 1 (@O:2), and busroute pairs "
     "them by their order alone\n"
     "@R:3:1: note: the return line of route pair 1 (@O:2)\n"
     "@R:5:1: note: this return line is not its outbound line (@O:5) reversed\n"
     "@R:6:1: warning: this return line is the way back of route pair 2 (@O:3), not of its own "
     "route pair 4 (@O:6): busroute pairs the route lines by their order alone\n"
     "2 buses, 4 route pairs, 5 stations, 8 hops: 0 errors, 2 warnings\n",
     0},
    {"ByteOrderMarksAndTwoBusesOfOneName",
     file("\xEF\xBB\xBF"
          "Bus A\nA - B\nBus B\nB - C\nBus B\nC - A\n"),
     "\xEF\xBB\xBF"
     "Bus A\nB - A\nBus B\nC - B\nBus B\nA - C\n",
     {},
     "@O:1:1: warning: the file begins with a byte-order mark (U+FEFF), which busroute reads as "
     "the start of its first line: the first bus is named \"\\uFEFFBus A\", and --bus or a "
     "route's text without the mark do not find it\n"
     "@O:5:1: warning: bus 3 has the name of bus 2, \"Bus B\": busroute keeps them as two buses, "
     "but its routes name both alike\n"
     "@O:3:1: note: bus 2 is named here\n"
     "@R:1:1: warning: the file begins with a byte-order mark (U+FEFF), which busroute reads as "
     "the start of its first line, the name line it ignores\n"
     "3 buses, 3 route pairs, 3 stations, 6 hops: 0 errors, 3 warnings\n",
     0},
    {"CarriageReturnLineEnds",
     file("Bus A\rA - B\r"),
     "Bus A\rB - A\r",
     {},
     "@O: warning: the lines end with a carriage return alone (CR line ends, as old Mac editors "
     "wrote them), which busroute does not take for a line end: it reads 1 line where 2 carriage "
     "returns end lines\n"
     "@O: error: " +
         kNoStation +
         "@R: warning: the lines end with a carriage return alone (CR line ends, as old Mac "
         "editors wrote them), which busroute does not take for a line end: it reads 1 line where "
         "2 carriage returns end lines\n"
         "1 bus, 0 route pairs, 0 stations, 0 hops: 1 error, 2 warnings\n",
     1},
    // One stray line among the return file's name lines is one finding, not one per bus.
    {"StrayNameLineIsOneFinding",
     file("Bus A\nA - B\nBus B\nB - C\nBus C\nC - D\n"),
     "Bus A\nB - A\n\f\nBus B\nC - B\nBus C\nD - C\n",
     {},
     "@R:3:1: warning: this name line repeats no bus name, and the name lines after it repeat the "
     "bus names one line later: a stray line? (busroute pairs the route lines by their order "
     "alone)\n"
     "3 buses, 3 route pairs, 4 stations, 6 hops: 0 errors, 1 warning\n",
     0},
    // A finding that repeats on one line is given three times, then counted.
    {"RepeatsOnOneLineAreCounted",
     file("Bus A\n" + repeatedLine({"A", "B"}, 100000) + "\n"),
     "Bus A\n" + repeatedLine({"B", "A"}, 100000) + "\n",
     {},
     "@O:2:9: warning: \"A\" occurs twice in this route line (first at column 1)\n"
     "@O:2:13: warning: \"B\" occurs twice in this route line (first at column 5)\n"
     "@O:2:17: warning: \"A\" occurs twice in this route line (first at column 1)\n"
     "@O:2:17: note: and 99,995 more on this line\n"
     "@R:2:9: warning: \"B\" occurs twice in this route line (first at column 1)\n"
     "@R:2:13: warning: \"A\" occurs twice in this route line (first at column 5)\n"
     "@R:2:17: warning: \"B\" occurs twice in this route line (first at column 1)\n"
     "@R:2:17: note: and 99,995 more on this line\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 6 warnings\n",
     0},
    // Names are quoted with every character that does not show as \uXXXX: a no-break space, an
    // ideographic space, a line separator, a bidi mark.
    {"UnshowableCharactersAreEscaped",
     file("Bus\xC2\xA0"
          "A\xE3\x80\x80\xE2\x80\xA8\xE2\x80\x8F\nA - B\n"),
     "Bus A\nB - A\n",
     {},
     "@O:1:13: warning: the bus name \"Bus\\u00A0A\\u3000\\u2028\\u200F\" holds an invisible "
     "character, U+200F at column 13, which busroute keeps in the name: --bus and the routes' "
     "texts take it as another bus than one without it\n"
     "@R:1:1: warning: this name line does not repeat the name of bus 1, "
     "\"Bus\\u00A0A\\u3000\\u2028\\u200F\"\n"
     "@O:1:1: note: bus 1 is named here\n"
     "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 2 warnings\n",
     0},

};

std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A row shows by its name, in failures as in the test list.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckTable : public ::testing::TestWithParam<CheckCase> {};

// Besides @O, @R and @D, options may name @S, the return file by another spelling of its path,
// @L, a link to the outbound file, and @F, a device that is always full (made in the row's own
// folder, as /dev/full is made).
TEST_P(CheckTable, PrintsTheseDiagnosticsAndEndsSo) {
    const CheckCase& c = GetParam();
    FixtureDir dir;
    std::string outbound = dir.path + "/out.txt";
    std::string back = dir.path + "/ret.txt";
    std::string drawing = dir.path + "/network.dot";
    std::string positions = dir.path + "/pos.txt";
    std::string spelling = dir.path + "/./ret.txt";
    std::string link = dir.path + "/link.dot";
    std::string full = dir.path + "/full";
    ASSERT_TRUE(writeFixture(outbound, c.outbound));
    if (c.returnFifo) {
        ASSERT_EQ(mkfifo(back.c_str(), 0600), 0) << std::strerror(errno);
    } else {
        ASSERT_TRUE(writeFixture(back, file(c.back)));
    }
    if (!c.positions.empty()) {
        ASSERT_TRUE(writeFixture(positions, file(c.positions)));
    }
    ASSERT_EQ(symlink(outbound.c_str(), link.c_str()), 0) << std::strerror(errno);
    auto place = [&](std::string text) {
        for (const auto& [mark, path] : {std::pair{"@O", outbound},
                                         {"@R", back},
                                         {"@D", drawing},
                                         {"@P", positions},
                                         {"@S", spelling},
                                         {"@L", link},
                                         {"@F", full}})
            text = replaced(text, mark, path);
        return text;
    };

    std::vector<std::string> args;
    for (const std::string& option : c.options) {
        if (option.find("@F") != std::string::npos &&
            mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
            GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
        args.push_back(place(option));
    }
    args.push_back(outbound);
    args.push_back(back);
    // A run that waits (on a FIFO, say) is a fault: the bound only finds that out.
    ProgramResult r = runProgram(CHECK_BINARY, args, "", 30);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, place(c.out));
    EXPECT_EQ(r.err, place(c.err));
    EXPECT_EQ(r.exitStatus, c.status);
    // Whatever a run does, the route files keep their bytes.
    if (c.outbound.kind == FixtureFile::Kind::File) {
        EXPECT_EQ(readText(outbound), c.outbound.bytes);
    }
    if (!c.returnFifo) {
        EXPECT_EQ(readText(back), c.back);
    }
    if (c.out.find("no drawing written") != std::string::npos) {
        EXPECT_FALSE(std::ifstream(drawing).is_open()) << "a drawing was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckTable, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The sample network --------------------------------------------------------------------

TEST(CheckSample, TheSampleNetworkChecksClean) {
    std::string outbound = dataPath("outbound.txt");
    std::string back = dataPath("return.txt");
    ProgramResult r = runCheck({"--werror", outbound, back});
    // Line 5 returns by another way on purpose; a note is no warning.
    EXPECT_EQ(r.out, back + ":11:1: note: this return line is not its outbound line (" + outbound +
                         ":11) reversed\n"
                         "10 buses, 13 route pairs, 49 stations, 110 hops: 0 errors, 0 warnings\n");
    EXPECT_EQ(r.exitStatus, 0);
}

// A file that can be read only once, a pipe here, is checked as busroute would read it: the
// checker reads each file a single time.
TEST(CheckSample, ARouteFileOnAPipeIsReadOnce) {
    FixtureDir dir;
    std::string back = dir.path + "/return.txt";
    ASSERT_TRUE(writeFixture(back, file(kSampleReturn)));
    ProgramResult r = runProgram(CHECK_BINARY, {"--werror", "/dev/stdin", back}, kSampleOutbound);
    EXPECT_EQ(r.out, "2 buses, 3 route pairs, 4 stations, 8 hops: 0 errors, 0 warnings\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
}

// ---- The command line ----------------------------------------------------------------------

TEST(CheckCommandLine, HelpGoesToStandardOutput) {
    ProgramResult r = runCheck({"--help"});
    EXPECT_EQ(r.out.rfind("usage: busroute-check [--dot FILE] [--werror] OUTBOUND_FILE "
                          "RETURN_FILE\n",
                          0),
              0u);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
}

TEST(CheckCommandLine, WrongCommandLinesEndWithStatusTwo) {
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"one.txt"},
        {"a", "b", "c"},
        {"--color", "a", "b"},
        {"a", "b", "--dot"},
        {"--bus", "X", "a", "b"},                  // a drawing option without --dot
        {"--dot", "d", "--depth", "2", "a", "b"},  // --depth without --around
        {"--dot", "d", "--around", "A", "--depth", "x", "a", "b"},
        {"--dot", "d", "--around", "A", "--depth=-1", "a", "b"},
        {"a", "b", "--dot", "d", "--positions"},
        {"--dot=", "a", "b"}};  // a drawing without a name
    for (const auto& args : wrong) {
        ProgramResult r = runCheck(args);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: busroute-check"), std::string::npos);
        EXPECT_EQ(r.exitStatus, 2) << testing::PrintToString(args);
    }
}

// File arguments are taken as given: after "--" whatever they look like, and a lone "-" is a
// file name too.
TEST(CheckCommandLine, FileArgumentsAreTakenAsGiven) {
    std::string back = dataPath("return.txt");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--", "--werror", back}, "--werror"},
        {{"-", back}, "-"},
        {{dataPath("outbound.txt"), "/nonexistent/ret.txt"}, "/nonexistent/ret.txt"},
    };
    for (const auto& [args, missing] : cases) {
        ProgramResult r = runCheck(args);
        EXPECT_EQ(r.out, missing +
                             ": error: cannot open the file: No such file or directory\n"
                             "files not read: 1 error, 0 warnings\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitStatus, 1) << testing::PrintToString(args);
    }
}

// Output that cannot be written is a failure, not a clean check.
TEST(CheckCommandLine, OutputThatCannotBeWrittenFails) {
    FixtureDir dir;
    std::string full = dir.path + "/full";  // what /dev/full is, in the test's own folder
    if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
    for (const char* first : {"--help", "--werror"}) {
        ProgramResult r =
            runProgram("/bin/sh",
                       {"-c", "exec \"$0\" \"$1\" \"$2\" \"$3\" >\"$4\"", CHECK_BINARY, first,
                        dataPath("outbound.txt"), dataPath("return.txt"), full},
                       "");
        EXPECT_EQ(r.err, "busroute-check: cannot write the output\n") << first;
        EXPECT_EQ(r.exitStatus, 1) << first;
    }
}

// ---- The drawing ---------------------------------------------------------------------------

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Renders the DOT file to SVG with Graphviz, which must accept it without a word.
std::string rendered(const FixtureDir& dir, const std::string& dot) {
    std::string svg = dir.path + "/network.svg";
    ProgramResult r = runProgram(DOT_PROGRAM, {"-Tsvg", "-o", svg, dot}, "");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");  // Graphviz warns of strings it cannot read, bad UTF-8 for one
    return readText(svg);
}

TEST(CheckDrawing, GraphvizDrawsEveryStationAndHopOfTheSampleNetwork) {
    if (std::string(DOT_PROGRAM).empty()) GTEST_SKIP() << "Graphviz dot is not installed";
    FixtureDir dir;
    std::string dot = dir.path + "/network.dot";
    ProgramResult r = runCheck({"--dot", dot, dataPath("outbound.txt"), dataPath("return.txt")});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::string svg = rendered(dir, dot);
    EXPECT_EQ(occurrences(svg, "class=\"node\""), 49u);
    // 110 hops: 51 pairs that the same buses run both ways, each one edge, and 8 one-way hops.
    EXPECT_EQ(occurrences(svg, "class=\"edge\""), 59u);
    EXPECT_NE(svg.find(">0: Harbour Terminal<"), std::string::npos);

    // Every hop of one bus has that bus's colour, each bus its own; hops of several buses
    // (names joined by "/") have none.
    std::regex edge(R"re((\d+) -> (\d+) \[label="([^"]*)"(, color="([^"]*)")?)re");
    std::map<std::string, std::set<std::string>> coloursOfLabel;
    std::size_t edges = 0;
    std::string text = readText(dot);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), edge);
         it != std::sregex_iterator(); ++it, ++edges)
        coloursOfLabel[(*it)[3]].insert((*it)[5]);
    EXPECT_EQ(edges, 59u);
    EXPECT_EQ(occurrences(text, ", dir=both];"), 51u);
    std::set<std::string> busColours;
    for (const auto& [label, colours] : coloursOfLabel) {
        ASSERT_EQ(colours.size(), 1u) << label;
        bool severalBuses = label.find('/') != std::string::npos;
        EXPECT_EQ(colours.begin()->empty(), severalBuses) << label;
        if (!severalBuses) busColours.insert(*colours.begin());
    }
    EXPECT_EQ(busColours.size(), 10u);  // every bus runs some hop alone
}

TEST(CheckDrawing, NamesReachTheDrawingAsTheFileHoldsThem) {
    if (std::string(DOT_PROGRAM).empty()) GTEST_SKIP() << "Graphviz dot is not installed";
    FixtureDir dir;
    std::string outbound = dir.path + "/out.txt";
    std::string back = dir.path + "/ret.txt";
    ASSERT_TRUE(writeFixture(
        outbound,
        file("Bus \"One\"\nSay \"hi\" - back\\slash - Caf\xC3\xA9 - \fFeed - Bad\xFF\n")));
    ASSERT_TRUE(writeFixture(
        back, file("Bus \"One\"\nBad\xFF - \fFeed - Caf\xC3\xA9 - back\\slash - Say \"hi\"\n")));
    std::string dot = dir.path + "/network.dot";
    ProgramResult r = runCheck({"--dot", dot, outbound, back});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::string svg = rendered(dir, dot);
    EXPECT_EQ(occurrences(svg, "class=\"node\""), 5u);
    EXPECT_EQ(occurrences(svg, "class=\"edge\""), 4u);  // each hop has its way back
    for (const char* label : {">0: Say &quot;hi&quot;<", ">1: back\\slash<", ">2: Caf\xC3\xA9<",
                              ">3: \\x0CFeed<", ">4: Bad\\xFF<", ">Bus &quot;One&quot;<"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
}

// UTF-8 of two, three and four bytes, up to U+10FFFF, reaches the drawing as it is; every byte of a
// sequence that is no UTF-8 (cut short, a bad continuation, an overlong form, a surrogate, past
// U+10FFFF, a byte no sequence starts with) is written as its code, so that Graphviz reads every
// label.
TEST(CheckDrawing, OnlyWellFormedUtf8ReachesTheDrawingAsItIs) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"\xE6\x97\xA5", "\xE6\x97\xA5"},
        {"\xF0\x9F\x9A\x8C", "\xF0\x9F\x9A\x8C"},
        {"\xE0\xA4\x85", "\xE0\xA4\x85"},
        {"\xED\x95\x9C", "\xED\x95\x9C"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"Cut\xC3", "Cut\\\\xC3"},
        {"\xC3(", "\\\\xC3("},
        {"\xE0\x80\xAF", "\\\\xE0\\\\x80\\\\xAF"},
        {"\xED\xA0\x80", "\\\\xED\\\\xA0\\\\x80"},
        {"\xF0\x8F\xBF\xBF", "\\\\xF0\\\\x8F\\\\xBF\\\\xBF"},
        {"\xF4\x90\x80\x80", "\\\\xF4\\\\x90\\\\x80\\\\x80"},
        {"\xC0\xAF", "\\\\xC0\\\\xAF"},
    };
    std::string line;
    std::string reversed;
    for (const auto& [name, label] : names) {
        line += (line.empty() ? "" : " - ") + name;
        reversed = name + (reversed.empty() ? "" : " - ") + reversed;
    }
    FixtureDir dir;
    std::string outbound = dir.path + "/out.txt";
    std::string back = dir.path + "/ret.txt";
    std::string dot = dir.path + "/network.dot";
    ASSERT_TRUE(writeFixture(outbound, file("Bus A\n" + line + "\n")));
    ASSERT_TRUE(writeFixture(back, file("Bus A\n" + reversed + "\n")));
    ProgramResult r = runCheck({"--dot", dot, outbound, back});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::string text = readText(dot);
    for (std::size_t id = 0; id < names.size(); ++id) {
        std::string node = "    " + std::to_string(id) + " [label=\"" + std::to_string(id) + ": " +
                           names[id].second + "\"];\n";
        EXPECT_NE(text.find(node), std::string::npos) << node;
    }
    if (std::string(DOT_PROGRAM).empty()) GTEST_SKIP() << "Graphviz dot is not installed";
    std::string svg = rendered(dir, dot);
    EXPECT_EQ(occurrences(svg, "class=\"node\""), names.size());
}

// ---- The drawing as Graphviz renders it ----------------------------------------------------

// What `dot -Tplain` gives back: every node's label and place (in inches), every edge's ends,
// label, style and colour. Labels come back as Graphviz stores them, with entities read and
// backslashes still doubled; they are undone here, so that a label reads as it is shown.
struct PlainEdge {
    std::string tail;
    std::string head;
    std::string label;
    std::string style;
    std::string colour;
};
struct PlainNode {
    std::string label;
    double x;
    double y;
};
struct Plain {
    std::map<std::string, PlainNode> nodes;  // by node name
    std::vector<PlainEdge> edges;
};

std::vector<std::string> plainWords(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ')
                word += line[i++];
        } else {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                word += line[i];
            }
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

Plain plainOf(const std::string& text) {
    Plain plain;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> w = plainWords(line);
        if (w.size() >= 7 && w[0] == "node") {
            plain.nodes[w[1]] = {w[6], std::stod(w[2]), std::stod(w[3])};
        } else if (w.size() >= 4 && w[0] == "edge") {
            std::size_t rest = 4 + 2 * std::stoul(w[3]);  // past the spline's points
            bool labelled = w.size() == rest + 5;
            plain.edges.push_back({w[1], w[2], labelled ? w[rest] : "", w[w.size() - 2], w.back()});
        }
    }
    return plain;
}

// Lays the DOT file out with program (dot, or neato -n2 for pinned places) and reads it back.
Plain laidOut(const std::string& dot, std::vector<std::string> layout = {}) {
    std::string program = layout.empty() ? DOT_PROGRAM : NEATO_PROGRAM;
    layout.push_back("-Tplain");
    layout.push_back(dot);
    ProgramResult r = runProgram(program, layout, "");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return plainOf(r.out);
}

std::set<std::string> nodeLabels(const Plain& plain) {
    std::set<std::string> labels;
    for (const auto& [name, node] : plain.nodes)
        labels.insert(node.label);
    return labels;
}

// Route files of one bus, its lines given, in a fresh folder; checks them with the options and
// gives the drawing's path.
std::string drawn(const FixtureDir& dir, const std::string& outbound, const std::string& back,
                  std::vector<std::string> options) {
    std::string out = dir.path + "/out.txt";
    std::string ret = dir.path + "/ret.txt";
    std::string dot = dir.path + "/network.dot";
    EXPECT_TRUE(writeFixture(out, file(outbound)));
    EXPECT_TRUE(writeFixture(ret, file(back)));
    std::vector<std::string> args = {"--dot", dot};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(out);
    args.push_back(ret);
    ProgramResult r = runCheck(args);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    return dot;
}

// Entities, markup and bidirectional controls in names are shown, not read: no label expands
// or turns around.
TEST(CheckRendering, LabelsShowEntitiesMarkupAndBidiControlsLiterally) {
    if (std::string(DOT_PROGRAM).empty()) GTEST_SKIP() << "Graphviz dot is not installed";
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Fish &amp; Chips", "Fish &amp; Chips"},
        {"Tom & Jerry", "Tom & Jerry"},
        {"&#65;&lt;", "&#65;&lt;"},
        {"<B>Bold</B>", "<B>Bold</B>"},
        {"Left \xE2\x80\xAEthgir", "Left \\u202Ethgir"},
        {"\xE2\x80\xAA"
         "a\xE2\x80\xAB"
         "b\xE2\x80\xAC"
         "c\xE2\x80\xAD",
         "\\u202Aa\\u202Bb\\u202Cc\\u202D"},
        {"\xE2\x81\xA6"
         "I\xE2\x81\xA7"
         "s\xE2\x81\xA8"
         "o\xE2\x81\xA9",
         "\\u2066I\\u2067s\\u2068o\\u2069"},
        {"\\N\\G", "\\N\\G"},
    };
    std::string line;
    std::string reversed;
    for (const auto& [name, label] : names) {
        line += (line.empty() ? "" : " - ") + name;
        reversed = name + (reversed.empty() ? "" : " - ") + reversed;
    }
    const std::string bus = "Bus <1> &amp; \xE2\x80\xAE\\N";
    FixtureDir dir;
    std::string dot = drawn(dir, bus + "\n" + line + "\n", bus + "\n" + reversed + "\n", {});
    Plain plain = laidOut(dot);
    std::set<std::string> expected;
    for (std::size_t id = 0; id < names.size(); ++id)
        expected.insert(std::to_string(id) + ": " + names[id].second);
    EXPECT_EQ(nodeLabels(plain), expected);
    ASSERT_FALSE(plain.edges.empty());
    for (const PlainEdge& edge : plain.edges)
        EXPECT_EQ(edge.label, "Bus <1> &amp; \\u202E\\N");
    // The legend is an HTML-like label, which dot -Tplain does not give back; the SVG holds
    // its text, with XML's own escapes, and no bidirectional control at all.
    std::string svg = rendered(dir, dot);
    EXPECT_EQ(occurrences(svg, ">Bus &lt;1&gt; &amp;amp; \\u202E\\N<"), plain.edges.size() + 1);
    EXPECT_EQ(svg.find("\xE2\x80\xAE"), std::string::npos);
}

// The edge of each SVG edge group by its title ("0&#45;&gt;1"), with the number of its
// arrowheads.
std::map<std::string, std::size_t> arrowheads(const std::string& svg) {
    std::map<std::string, std::size_t> heads;
    for (std::size_t at = svg.find("class=\"edge\""); at != std::string::npos;
         at = svg.find("class=\"edge\"", at + 1)) {
        std::size_t title = svg.find("<title>", at) + 7;
        std::size_t end = svg.find("</g>", at);
        std::string group = svg.substr(at, end - at);
        heads[svg.substr(title, svg.find("</title>", title) - title)] =
            occurrences(group, "<polygon");
    }
    return heads;
}

// A hop that the same buses run both ways is one edge with an arrowhead at each end; where
// the buses differ, each way is an edge of its own.
TEST(CheckRendering, AHopTheSameBusesRunBothWaysIsOneEdgeWithTwoArrowheads) {
    if (std::string(DOT_PROGRAM).empty()) GTEST_SKIP() << "Graphviz dot is not installed";
    FixtureDir dir;
    std::string dot = drawn(dir, "Bus A\nA - B\nBus B\nA - B\nBus C\nC - D\n",
                            "Bus A\nB - A\nBus B\nB - C\nBus C\nD - C\n", {});
    std::vector<std::tuple<std::string, std::string, std::string>> edges;
    for (const PlainEdge& e : laidOut(dot).edges)
        edges.emplace_back(e.tail, e.head, e.label);
    std::sort(edges.begin(), edges.end());
    const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
        {"0", "1", "Bus A/Bus B"}, {"1", "0", "Bus A"}, {"1", "2", "Bus B"}, {"2", "3", "Bus C"}};
    EXPECT_EQ(edges, expected);
    const std::map<std::string, std::size_t> heads = {
        {"0&#45;&gt;1", 1}, {"1&#45;&gt;0", 1}, {"1&#45;&gt;2", 1}, {"2&#45;&gt;3", 2}};
    EXPECT_EQ(arrowheads(rendered(dir, dot)), heads);
}

// Every bus has its own colour of the palette, up to the palette's ten; the buses after them
// take the colours again with another line style, and the legend says so.
TEST(CheckRendering, MoreBusesThanColoursTakeTheColoursAgainWithAnotherLineStyle) {
    if (std::string(DOT_PROGRAM).empty()) GTEST_SKIP() << "Graphviz dot is not installed";
    std::string outbound;
    std::string back;
    for (int bus = 1; bus <= 12; ++bus) {
        std::string n = std::to_string(bus);
        outbound += "Bus " + n + "\nS" + n + " - T" + n + "\n";
        back += "Bus " + n + "\nT" + n + " - S" + n + "\n";
    }
    FixtureDir dir;
    std::string dot = drawn(dir, outbound, back, {});
    std::map<std::string, std::pair<std::string, std::string>> looks;  // bus: style, colour
    for (const PlainEdge& e : laidOut(dot).edges)
        looks[e.label] = {e.style, e.colour};
    ASSERT_EQ(looks.size(), 12u);
    std::set<std::string> colours;
    for (int bus = 1; bus <= 10; ++bus) {
        const auto& [style, colour] = looks["Bus " + std::to_string(bus)];
        EXPECT_EQ(style, "solid");
        colours.insert(colour);
    }
    EXPECT_EQ(colours.size(), 10u);
    EXPECT_EQ(looks["Bus 11"], std::make_pair(std::string("dashed"), looks["Bus 1"].second));
    EXPECT_EQ(looks["Bus 12"], std::make_pair(std::string("dashed"), looks["Bus 2"].second));

    std::string svg = rendered(dir, dot);
    EXPECT_NE(svg.find(">12 buses, 10 colours: each colour serves several buses, told apart by "
                       "the line style<"),
              std::string::npos);
    for (int bus = 1; bus <= 12; ++bus)  // once on its edge, once in the legend
        EXPECT_EQ(occurrences(svg, ">Bus " + std::to_string(bus) + "<"), 2u) << bus;
    EXPECT_EQ(occurrences(svg, ">dashed<"), 2u);
    EXPECT_EQ(occurrences(svg, ">solid<"), 10u);
}

TEST(CheckRendering, ChosenBusesDrawTheirStationsAndHopsOnly) {
    if (std::string(DOT_PROGRAM).empty()) GTEST_SKIP() << "Graphviz dot is not installed";
    FixtureDir dir;
    std::string dot = dir.path + "/network.dot";
    ProgramResult r = runCheck({"--dot", dot, "--bus", "Line 5 Harbour Loop", "--bus",
                                "Line 7 Canal", dataPath("outbound.txt"), dataPath("return.txt")});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Plain plain = laidOut(dot);
    const std::set<std::string> stations = {
        "0: Harbour Terminal", "1: Fishmarket",        "14: Southmoor",
        "27: Pier Seven",      "28: Lighthouse Point", "29: Saltworks",
        "30: Ferry Landing",   "31: Canal Basin",      "36: Bellwether Green",
        "37: Riverside Baths", "38: Foundry Close",    "39: Lockkeeper Cottage"};
    EXPECT_EQ(nodeLabels(plain), stations);
    EXPECT_EQ(plain.edges.size(), 12u);
    for (const PlainEdge& e : plain.edges) {
        bool chosen = e.label.find("Line 5 Harbour Loop") != std::string::npos ||
                      e.label.find("Line 7 Canal") != std::string::npos;
        EXPECT_TRUE(chosen) << e.label;
    }
    // The hop that Line 5 shares with Line 1 is drawn as Line 5's, in its colour, like every
    // edge of a chosen bus; Line 1 is drawn nowhere.
    EXPECT_EQ(occurrences(readText(dot), "Line 1 Harbour Crosstown"), 0u);
    for (const PlainEdge& e : plain.edges)
        EXPECT_NE(e.colour, "black") << e.label;
}

// The stations within the depth of one station, either way along the hops, given by name or
// by id, with every hop among them.
TEST(CheckRendering, AroundAStationDrawsTheStationsWithinTheDepth) {
    if (std::string(DOT_PROGRAM).empty()) GTEST_SKIP() << "Graphviz dot is not installed";
    FixtureDir dir;
    auto around = [&](const std::string& station, const std::string& depth) {
        std::string dot = dir.path + "/around-" + station + "-" + depth + ".dot";
        ProgramResult r = runCheck({"--dot", dot, "--around", station, "--depth", depth,
                                    dataPath("outbound.txt"), dataPath("return.txt")});
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        return dot;
    };
    std::string byName = around("Central Square", "1");
    Plain plain = laidOut(byName);
    const std::set<std::string> near = {"2: Merchants Row",    "3: Central Square",
                                        "4: Lantern Avenue",   "12: Library Steps",
                                        "21: Cathedral Close", "22: Opera House"};
    EXPECT_EQ(nodeLabels(plain), near);
    // Five edges from Central Square, and Night Owl's between two of its neighbours.
    EXPECT_EQ(plain.edges.size(), 6u);
    EXPECT_EQ(readText(around("3", "1")), readText(byName));

    Plain alone = laidOut(around("Central Square", "0"));
    EXPECT_EQ(nodeLabels(alone), std::set<std::string>{"3: Central Square"});
    EXPECT_TRUE(alone.edges.empty());

    // With --bus, only that bus's hops lead on and are drawn.
    std::string dot = dir.path + "/around-line-3.dot";
    ProgramResult r =
        runCheck({"--dot", dot, "--around", "Central Square", "--bus", "Line 3 Cathedral",
                  "--depth", "1", dataPath("outbound.txt"), dataPath("return.txt")});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Plain line3 = laidOut(dot);
    const std::set<std::string> onLine3 = {"3: Central Square", "21: Cathedral Close",
                                           "22: Opera House"};
    EXPECT_EQ(nodeLabels(line3), onLine3);
    EXPECT_EQ(line3.edges.size(), 2u);
}

// Stations of the positions file stand where the projection puts them: east to the right,
// north up, a degree of longitude shrunk by the cosine of the latitude; a station without a
// place still gets one, so that neato -n2 draws every node.
TEST(CheckRendering, PositionsPinTheStationsAsTheCityLies) {
    if (std::string(NEATO_PROGRAM).empty()) GTEST_SKIP() << "Graphviz neato is not installed";
    FixtureDir dir;
    std::string positions = dir.path + "/pos.txt";
    ASSERT_TRUE(writeFixture(positions, file("West\t50\t14\nEast\t50\t15\nNorth\t51\t14\n")));
    std::string dot = drawn(dir, "Bus A\nWest - East - North - Unplaced\nBus B\nFar - Away\n",
                            "Bus A\nUnplaced - North - East - West\nBus B\nAway - Far\n",
                            {"--positions", positions});
    EXPECT_NE(readText(dot).find("[label=\"0: West\", pos=\"0.0,0.0!\""), std::string::npos);
    Plain plain = laidOut(dot, {"-n2"});
    // The stations are the nodes named by their ids; the names and the legend are nodes too.
    ASSERT_EQ(std::count_if(plain.nodes.begin(), plain.nodes.end(),
                            [](const auto& node) {
                                return std::isdigit(static_cast<unsigned char>(node.first[0]));
                            }),
              6);
    const PlainNode& west = plain.nodes["0"];
    const PlainNode& east = plain.nodes["1"];
    const PlainNode& north = plain.nodes["2"];
    EXPECT_NEAR(east.y, west.y, 1e-3);
    EXPECT_NEAR(north.x, west.x, 1e-3);
    // The longer side is 720 points, 10 inches: a degree of latitude here.
    EXPECT_NEAR(north.y - west.y, 10, 0.01);
    EXPECT_NEAR((east.x - west.x) / (north.y - west.y), std::cos(50.5 * 3.14159265358979 / 180),
                0.001);
    const PlainNode& unplaced = plain.nodes["3"];
    EXPECT_LT(std::hypot(unplaced.x - north.x, unplaced.y - north.y), 1.5);
    // Stations that reach no placed one stand side by side below the drawing.
    const PlainNode& far = plain.nodes["4"];
    const PlainNode& away = plain.nodes["5"];
    EXPECT_LT(far.y, west.y);
    EXPECT_NEAR(away.y, far.y, 1e-3);
    EXPECT_GT(away.x - far.x, 1);
}

// ---- Writing the drawing -------------------------------------------------------------------

bool isFifoAt(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Every name in a folder but the given ones.
std::vector<std::string> othersIn(const std::string& folder, const std::set<std::string>& known) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename();
        if (!known.contains(name)) names.push_back(name);
    }
    return names;
}

// The drawing replaces an earlier one whole, with that file's mode; a drawing that cannot be
// written whole (past the size a process may write, here) leaves the earlier one as it was,
// and no file of its own.
TEST(CheckDrawingFile, ReplacesTheTargetOnlyWhenWhole) {
    FixtureDir dir;
    std::string outbound = dir.path + "/out.txt";
    std::string back = dir.path + "/ret.txt";
    std::string dot = dir.path + "/network.dot";
    ASSERT_TRUE(writeFixture(outbound, file(longNamesLine(400, false))));
    ASSERT_TRUE(writeFixture(back, file(longNamesLine(400, true))));
    ASSERT_TRUE(writeFixture(dot, file("earlier drawing\n")));
    ASSERT_EQ(chmod(dot.c_str(), 0640), 0);
    const std::set<std::string> known = {"out.txt", "ret.txt", "network.dot"};

    // A write past the limit fails with EFBIG instead of ending the run. The checker ignores
    // SIGXFSZ itself while it writes (SafeWriter.AReaderThatLeavesAndAFileSizeLimitAreWriteErrors
    // shows it); the shell ignores it here too, so that the coverage build's profile, written at
    // the exit past the limit, does not end the run by the signal.
    ProgramResult r =
        runProgram("/bin/sh",
                   {"-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" --dot \"$1\" \"$2\" \"$3\"",
                    CHECK_BINARY, dot, outbound, back},
                   "");
    EXPECT_EQ(r.out, dot +
                         ": error: cannot write the drawing: File too large\n"
                         "1 bus, 1 route pair, 400 stations, 798 hops: 1 error, 0 warnings\n");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(readText(dot), "earlier drawing\n");
    EXPECT_EQ(othersIn(dir.path, known), std::vector<std::string>{});

    r = runCheck({"--dot", dot, outbound, back});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    std::string text = readText(dot);
    EXPECT_EQ(text.rfind("digraph", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    struct stat status {};
    ASSERT_EQ(stat(dot.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(othersIn(dir.path, known), std::vector<std::string>{});
}

// A FIFO is written in place, and only after the findings: with no reader they are all out
// while the drawing waits, which it says; with one, it reads the whole drawing.
TEST(CheckDrawingFile, AFifoWaitsOnlyAfterTheFindings) {
    FixtureDir dir;
    std::string outbound = dir.path + "/out.txt";
    std::string back = dir.path + "/ret.txt";
    std::string fifo = dir.path + "/network.dot";
    std::string got = dir.path + "/got.dot";
    ASSERT_TRUE(writeFixture(outbound, file("Bus A\nA - B\n")));
    ASSERT_TRUE(writeFixture(back, file("Bus A\nB - A\n")));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const std::string summary = "1 bus, 1 route pair, 2 stations, 2 hops: 0 errors, 0 warnings\n";

    ProgramResult r = runProgram(CHECK_BINARY, {"--dot", fifo, outbound, back}, "", 3);
    EXPECT_TRUE(r.timedOut);  // it waits for a reader that never comes, as it should
    EXPECT_EQ(r.out, summary);
    EXPECT_EQ(r.err, "busroute-check: waiting for a reader of " + fifo + "\n");

    r = runProgram(
        "/bin/sh",
        {"-c", "cat \"$1\" >\"$4\" & \"$0\" --dot \"$1\" \"$2\" \"$3\"; s=$?; wait; exit $s",
         CHECK_BINARY, fifo, outbound, back, got},
        "", 30);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, summary);
    EXPECT_EQ(r.exitStatus, 0);
    std::string text = readText(got);
    EXPECT_EQ(text.rfind("digraph", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
    EXPECT_TRUE(isFifoAt(fifo));
}

// A drawing of some megabytes, long enough to be interrupted while it is written.
struct LargeNetwork {
    FixtureDir dir;
    std::string outbound = dir.path + "/out.txt", back = dir.path + "/ret.txt";
    LargeNetwork() {
        std::string line, reversed;
        for (int i = 0; i < 20000; ++i) {
            std::string name = "Station " + std::to_string(i) + " on the long avenue";
            line += (i > 0 ? " - " : "") + name;
            reversed = name + (i > 0 ? " - " : "") + reversed;
        }
        writeFixture(outbound, file("Bus A\n" + line + "\n"));
        writeFixture(back, file("Bus A\n" + reversed + "\n"));
    }
};

bool wholeDrawing(const std::string& text) {
    return text.rfind("digraph", 0) == 0 && text.size() > 2 &&
           text.substr(text.size() - 2) == "}\n";
}

// SIGINT, SIGTERM or SIGHUP at any moment of the run leave the earlier drawing or the whole new
// one, and nothing beside it; the run ends by the signal (or, when the signal comes too late,
// has ended well).
TEST(CheckDrawingFile, SignalsLeaveNothingBehind) {
    LargeNetwork network;
    for (const char* signal : {"INT", "TERM", "HUP"}) {
        for (const char* delay : {"0.02", "0.1", "0.2"}) {
            SCOPED_TRACE(std::string(signal) + " after " + delay + " s");
            FixtureDir dir;
            const std::string dot = dir.path + "/network.dot";
            ASSERT_TRUE(writeFixture(dot, file("earlier drawing\n")));
            ProgramResult r = runProgram(
                "/bin/sh",
                {"-c", "(sleep \"$4\"; kill -\"$5\" $$) & exec \"$0\" --dot \"$1\" \"$2\" \"$3\"",
                 CHECK_BINARY, dot, network.outbound, network.back, delay, signal},
                "");
            EXPECT_TRUE(r.signal != 0 || r.exitStatus == 0) << r.err;
            std::string text = readText(dot);
            EXPECT_TRUE(text == "earlier drawing\n" || wholeDrawing(text)) << text.size();
            EXPECT_EQ(othersIn(dir.path, {"network.dot"}), std::vector<std::string>{});
        }
    }
}

// A reader of the FIFO that leaves early makes a write error: the reason and status 1, not the
// end of the run by SIGPIPE.
TEST(CheckDrawingFile, AReaderThatLeavesEarlyIsAWriteError) {
    LargeNetwork network;
    FixtureDir dir;
    const std::string fifo = dir.path + "/network.dot", got = dir.path + "/got";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    ProgramResult r =
        runProgram("/bin/sh",
                   {"-c", "head -c 100 \"$1\" >\"$4\" & exec \"$0\" --dot \"$1\" \"$2\" \"$3\"",
                    CHECK_BINARY, fifo, network.outbound, network.back, got},
                   "", 120);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitStatus, 1);
    const std::string said =
        "busroute-check: " + fifo + ": cannot write the drawing: Broken pipe\n";
    ASSERT_GE(r.err.size(), said.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - said.size()), said);
    EXPECT_EQ(readText(got).size(), 100u);
}

// The drawing never takes the place of the file the findings or the messages go to, nor of the
// positions file through a link: a wrong command line, and nothing written.
TEST(CheckDrawingFile, NeverReplacesTheFilesOfTheRun) {
    FixtureDir dir;
    const std::string outbound = dir.path + "/out.txt", back = dir.path + "/ret.txt";
    const std::string positions = dir.path + "/pos.txt", link = dir.path + "/link";
    const std::string findings = dir.path + "/findings.txt";
    ASSERT_TRUE(writeFixture(outbound, file("Bus A\nA - B\n")));
    ASSERT_TRUE(writeFixture(back, file("Bus A\nB - A\n")));
    ASSERT_TRUE(writeFixture(positions, file("A\t1\t1\n")));
    for (const auto& [fd, stream] : {std::pair{"1", "output"}, {"2", "error"}}) {
        SCOPED_TRACE(stream);
        std::filesystem::remove(link);
        ASSERT_EQ(symlink(("/proc/self/fd/" + std::string(fd)).c_str(), link.c_str()), 0);
        ASSERT_TRUE(writeFixture(findings, file("")));
        ProgramResult r = runProgram(
            "/bin/sh",
            {"-c", "exec \"$0\" --dot \"$1\" \"$2\" \"$3\" " + std::string(fd) + ">\"$4\"",
             CHECK_BINARY, link, outbound, back, findings},
            "");
        EXPECT_EQ(r.exitStatus, 2);
        const std::string said = "busroute-check: the drawing " + link +
                                 " would replace the file that standard " + stream + " writes to\n";
        EXPECT_EQ(readText(findings), fd == std::string("2") ? said : "");
        EXPECT_EQ(r.err, fd == std::string("2") ? "" : said);
        EXPECT_EQ(othersIn(dir.path, {"out.txt", "ret.txt", "pos.txt", "link", "findings.txt"}),
                  std::vector<std::string>{});
    }
    std::filesystem::remove(link);
    ASSERT_EQ(symlink("pos.txt", link.c_str()), 0);
    ProgramResult r = runCheck({"--dot", link, "--positions", positions, outbound, back});
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.err, "busroute-check: the drawing " + link + " would replace the positions file " +
                         positions + "\n");
    EXPECT_EQ(readText(positions), "A\t1\t1\n");
}

// A dangling link is followed: the file it names is made, and the link stays.
TEST(CheckDrawingFile, ADanglingLinkIsFollowed) {
    FixtureDir dir;
    const std::string outbound = dir.path + "/out.txt", back = dir.path + "/ret.txt";
    const std::string link = dir.path + "/link.dot";
    ASSERT_TRUE(writeFixture(outbound, file("Bus A\nA - B\n")));
    ASSERT_TRUE(writeFixture(back, file("Bus A\nB - A\n")));
    ASSERT_EQ(symlink("made.dot", link.c_str()), 0);
    ProgramResult r = runCheck({"--dot", link, outbound, back});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(wholeDrawing(readText(dir.path + "/made.dot")));
    struct stat held {};
    ASSERT_EQ(lstat(link.c_str(), &held), 0);
    EXPECT_TRUE(S_ISLNK(held.st_mode));
    EXPECT_EQ(othersIn(dir.path, {"out.txt", "ret.txt", "link.dot", "made.dot"}),
              std::vector<std::string>{});
}

// ---- Reading a drawing back ----------------------------------------------------------------

// The DOT reader that the fuzz target reads every drawing back with takes what Graphviz takes
// without a word, and refuses what Graphviz refuses or warns of.
TEST(CheckDotReader, AgreesWithGraphviz) {
    const std::vector<std::pair<std::string, bool>> texts = {
        {"digraph { a -> b -> c [label=\"x\", color=\"0.1 0.2 0.3\"]; }", true},
        {"strict digraph g { node [shape=box]; subgraph cluster_0 { label=\"L\"; a } a -> {b c} }",
         true},
        {"graph { a -- b; 1.5 -- -2 }", true},
        {"digraph { a [label=<<b>x &amp; y</b>>]; b [label=\"p\" + \"q\"] } // done", true},
        {"digraph {\n# a line of its own\n/* note */ a:n -> b:s:w }", true},
        {"digraph { 0 [label=\"Caf\xC3\xA9 \\\\x0C\"]; }", true},
        {"digraph { a -> }", false},
        {"digraph { a -- b }", false},
        {"digraph { a [label=\"x] }", false},
        {"digraph { a [label=\"Caf\xE9\"] }", false},
        {"digraph { a [label=<x> }", false},
        {"digraph { a b", false},
        {"digraph { } x", false},
    };
    FixtureDir dir;
    for (const auto& [text, good] : texts) {
        DotGraph graph;
        std::string error;
        EXPECT_EQ(readDot(text, graph, error), good) << text << ": " << error;
        if (std::string(DOT_PROGRAM).empty()) continue;
        std::string path = dir.path + "/g.dot";
        ASSERT_TRUE(writeFixture(path, file(text)));
        ProgramResult r = runProgram(DOT_PROGRAM, {"-Tcanon", "-o", dir.path + "/g.out", path}, "");
        EXPECT_EQ(r.exitStatus == 0 && r.err.empty(), good) << text << ": " << r.err;
    }
}

// The drawing of the sample network reads back, with every station a node.
TEST(CheckDotReader, ReadsTheSampleDrawing) {
    FixtureDir dir;
    std::string dot = dir.path + "/network.dot";
    ProgramResult r = runCheck({"--dot", dot, dataPath("outbound.txt"), dataPath("return.txt")});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    DotGraph graph;
    std::string error;
    ASSERT_TRUE(readDot(readText(dot), graph, error)) << error;
    EXPECT_TRUE(graph.directed);
    EXPECT_GE(graph.nodes, 49u);  // every station is a node
}

// ---- The published feeds ---------------------------------------------------------------------

// Every finding of the kinds that busroute-check's third round added, on the imports of the
// published feeds, holds against the files as busroute reads them (a bus name is its whole
// line): two buses of one name have the same bytes, an invisible character stands at its
// column, a byte-order mark opens its file. A finding of any other new kind stands on none of
// these imports today; should one appear, it fails here until a check of it is added.
TEST(CheckFeeds, TheNewFindingsOnThePublishedFeedsHold) {
    const std::string folder = SHARED_FEEDS_DIR;
    bool any = false;
    for (const char* name : {"plzen.zip", "vilnius.zip", "donan.zip"}) {
        const std::string feed = folder + "/" + name;
        if (!std::filesystem::exists(feed)) continue;
        any = true;
        FixtureDir dir;
        std::string out = dir.path + "/out.txt";
        std::string back = dir.path + "/ret.txt";
        ProgramResult imported = runProgram(GTFS_BINARY, {feed, out, back}, "", 120);
        ASSERT_EQ(imported.exitStatus, 0) << name << ": " << imported.err;
        ProgramResult r = runCheck({out, back});
        ASSERT_EQ(r.exitStatus, 0) << name << ": " << r.out;
        std::map<std::string, std::vector<std::string>> files = {{out, linesOf(readText(out))},
                                                                 {back, linesOf(readText(back))}};
        std::vector<std::string> findings = linesOf(r.out);
        static const std::regex kPlace(R"(^(.*?):(\d+):(\d+): (warning|note): (.*)$)");
        for (std::size_t i = 0; i < findings.size(); ++i) {
            std::smatch m;
            if (!std::regex_match(findings[i], m, kPlace)) continue;
            const std::vector<std::string>& lines = files[m[1].str()];
            auto lineAt = [&](const std::smatch& at) {
                return lines.at(static_cast<std::size_t>(std::stoul(at[2].str())) - 1);
            };
            std::string message = m[5].str();
            std::smatch same;
            if (std::regex_search(message, same, std::regex("^bus \\d+ has the name of bus"))) {
                ASSERT_LT(i + 1, findings.size());
                std::smatch note;
                ASSERT_TRUE(std::regex_match(findings[i + 1], note, kPlace)) << findings[i + 1];
                EXPECT_EQ(lineAt(m), lineAt(note)) << name << ": " << findings[i];
                continue;
            }
            std::smatch invisible;
            if (std::regex_search(message, invisible,
                                  std::regex("holds an invisible character, U\\+([0-9A-F]+)"))) {
                std::string text = lineAt(m);
                std::size_t column = std::stoul(m[3].str()) - 1;
                ASSERT_LT(column, text.size());
                // The UTF-8 of the code point stated stands at the column.
                unsigned cp = std::stoul(invisible[1].str(), nullptr, 16);
                std::string bytes;
                if (cp < 0x800) {
                    bytes = {static_cast<char>(0xC0 | (cp >> 6)),
                             static_cast<char>(0x80 | (cp & 0x3F))};
                } else if (cp < 0x10000) {
                    bytes = {static_cast<char>(0xE0 | (cp >> 12)),
                             static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                             static_cast<char>(0x80 | (cp & 0x3F))};
                }
                EXPECT_EQ(text.substr(column, bytes.size()), bytes) << name << ": " << findings[i];
                continue;
            }
            if (message.find("byte-order mark") != std::string::npos) {
                EXPECT_EQ(lines.at(0).substr(0, 3), "\xEF\xBB\xBF") << findings[i];
                continue;
            }
            for (const char* kind :
                 {"looks like", "did you mean", "is the way back of", "stand in each other's place",
                  "a stray line", "carriage return alone"})
                EXPECT_EQ(message.find(kind), std::string::npos)
                    << name << ": a finding no check here confirms yet: " << findings[i];
        }
    }
    if (!any) GTEST_SKIP() << "no published feeds in " << SHARED_FEEDS_DIR;
}

}  // namespace

namespace {

std::size_t codePointsOf(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// Plzeň drawn as it lies: its station names never cover each other in the layout that neato
// gives back, the drawing with its legend stays within 4,000 points, the legend's text is the
// names' size, every bus's hop label is short; with --bus, each chosen bus has an edge of its
// own colour on every hop it runs, shared ones included.
TEST(CheckFeeds, PlzenDrawnAsItLiesIsReadable) {
    if (std::string(NEATO_PROGRAM).empty()) GTEST_SKIP() << "Graphviz neato is not installed";
    const std::string feed = std::string(SHARED_FEEDS_DIR) + "/plzen.zip";
    if (!std::filesystem::exists(feed)) GTEST_SKIP() << "no Plzeň feed in " << SHARED_FEEDS_DIR;
    FixtureDir dir;
    std::string out = dir.path + "/out.txt";
    std::string back = dir.path + "/ret.txt";
    std::string positions = dir.path + "/pos.txt";
    std::string dot = dir.path + "/plzen.dot";
    ProgramResult imported =
        runProgram(GTFS_BINARY, {"--positions", positions, feed, out, back}, "", 120);
    ASSERT_EQ(imported.exitStatus, 0) << imported.err;
    ProgramResult r = runCheck({"--dot", dot, "--positions", positions, out, back});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::string text = readText(dot);
    EXPECT_NE(text.find("node [shape=point, width=0.08, fontsize=10]"), std::string::npos);
    EXPECT_NE(text.find("legend [shape=plaintext, fontsize=10,"), std::string::npos);

    ProgramResult laid = runProgram(NEATO_PROGRAM, {"-n2", "-Tplain", dot}, "");
    ASSERT_EQ(laid.exitStatus, 0) << laid.err;
    EXPECT_EQ(laid.err, "");
    struct Box {
        double x, y, width, height;
    };
    std::vector<Box> names;
    for (const std::string& line : linesOf(laid.out)) {
        std::vector<std::string> w = plainWords(line);
        if (w.size() >= 3 && w[0] == "graph") {
            EXPECT_LE(std::max(std::stod(w[2]), std::stod(w[3])) * 72, 4000) << line;
        } else if (w.size() >= 7 && w[0] == "node" && w[1].rfind("name", 0) == 0) {
            names.push_back({std::stod(w[2]), std::stod(w[3]), std::stod(w[4]), std::stod(w[5])});
        } else if (w.size() >= 4 && w[0] == "edge") {
            std::size_t rest = 4 + 2 * std::stoul(w[3]);
            if (w.size() != rest + 5) continue;
            std::stringstream labels(w[rest]);
            for (std::string one; std::getline(labels, one, '/');)
                EXPECT_LE(codePointsOf(one), 12u) << w[rest];
        }
    }
    EXPECT_GT(names.size(), 100u);  // the ends of lines and where buses meet, of 268 stations
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            const Box& a = names[i];
            const Box& b = names[j];
            bool apart = std::abs(a.x - b.x) * 2 >= a.width + b.width ||
                         std::abs(a.y - b.y) * 2 >= a.height + b.height;
            EXPECT_TRUE(apart) << "station names " << i << " and " << j << " overlap";
        }
    }

    // The first two buses of the import that share a hop; each keeps its colour on it.
    std::vector<std::pair<std::string, std::set<std::string>>> hopsOf;
    for (const std::string& line : linesOf(readText(out))) {
        if (line.find(" - ") == std::string::npos) {
            hopsOf.push_back({line, {}});
            continue;
        }
        std::vector<std::string> stations;
        std::stringstream pieces(replaced(line, " - ", "\n"));
        for (std::string station; std::getline(pieces, station);)
            stations.push_back(station);
        for (std::size_t k = 1; k < stations.size(); ++k)
            hopsOf.back().second.insert(stations[k - 1] + "\n" + stations[k]);
    }
    std::string first;
    std::string second;
    for (std::size_t i = 0; i < hopsOf.size() && second.empty(); ++i) {
        for (std::size_t j = i + 1; j < hopsOf.size() && second.empty(); ++j) {
            for (const std::string& hop : hopsOf[i].second) {
                if (!hopsOf[j].second.contains(hop)) continue;
                first = hopsOf[i].first;
                second = hopsOf[j].first;
                break;
            }
        }
    }
    ASSERT_FALSE(second.empty());
    r = runCheck(
        {"--dot", dot, "--positions", positions, "--bus", first, "--bus", second, out, back});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Plain plain = laidOut(dot, {"-n2"});
    std::map<std::pair<std::string, std::string>, std::set<std::string>> colours;
    for (const PlainEdge& e : plain.edges) {
        EXPECT_NE(e.colour, "black");
        colours[std::minmax(e.tail, e.head)].insert(e.colour);
    }
    std::size_t shared = std::count_if(colours.begin(), colours.end(),
                                       [](const auto& hop) { return hop.second.size() == 2; });
    EXPECT_GT(shared, 0u) << "no hop of both buses";
}

}  // namespace
