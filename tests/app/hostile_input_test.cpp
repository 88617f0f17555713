// Hostile input, end to end: route files and standard input that a careless or malicious user
// could give the program. Each row runs the built binary on its two route files (or directories
// in their place) with a scripted standard input, and compares the whole standard output and the
// exit status; standard error must stay empty but for the line that names a file it refuses. Big
// fixtures and their expected output come from the same generators in code.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "end_to_end.hpp"
#include "program_texts.hpp"
#include "sample_network.hpp"

namespace {

// The code of bus index i in the bus table listing.
std::string code(int busIndex) {
    return std::string(1, static_cast<char>(static_cast<unsigned char>(0x31 + busIndex)));
}

// ---- Fixtures ------------------------------------------------------------------------------
const std::size_t kMiB = 1u << 20;

// A line of 1 MiB without blanks or hyphens, so that it is one name however it is cut.
std::string mibName() {
    std::string line;
    while (line.size() < kMiB)
        line += "abcdefghijklmnopqrstuvwxyz";
    line.resize(kMiB);
    return line;
}

// Every byte from 0x80 to 0xFF; none is white space or a hyphen.
const std::string kHighBytes = [] {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}();

// The network the input rows run on.
const FixtureFile kSampleOut = file(kSampleOutbound);
const FixtureFile kSampleRet = file(kSampleReturn);
const std::string kIsADirectory = "Is a directory";

// Invalid UTF-8 around and inside names: a lone lead byte before "(", a cut-off sequence, and
// a no-break space and a next-line byte, neither of which is white space here.
const std::string kCafe =
    "\xA0"
    "Caf\xC3\xA9\x85";
const std::string kLoneLead = "\xC3(";
const std::string kCutOff = "\xE2\x82";

// ---- Generated networks --------------------------------------------------------------------
std::string stop(int i) {
    return "Stop " + std::to_string(i);
}

// Buses 1 to count; bus i rides from Stop i-1 to Stop i and back, so the stations form one
// chain. With exactly 100 buses the last one also rides Stop 0 to Stop 1, which gives that hop
// the label of bus codes 0x31 and 0x94.
struct ManyBuses {
    std::string outbound, back;
};
ManyBuses manyBuses(int count) {
    ManyBuses files{"", "Buses\n"};
    for (int i = 1; i <= count; ++i) {
        files.outbound += "Bus " + std::to_string(i) + "\n" + stop(i - 1) + " - " + stop(i) + "\n";
        files.back += stop(i) + " - " + stop(i - 1) + "\n";
    }
    if (count == 100) {
        files.outbound += stop(0) + " - " + stop(1) + "\n";
        files.back += stop(1) + " - " + stop(0) + "\n";
    }
    return files;
}

std::string hundredBusesListing() {
    std::string raw, table;
    for (int i = 1; i <= 100; ++i) {
        raw += bus("Bus " + std::to_string(i)) +
               pair(stop(i - 1) + " - " + stop(i), stop(i) + " - " + stop(i - 1));
        table += code(i - 1) + " - Bus " + std::to_string(i) + "\n";
        if (i == 1) table += code(0) + "-" + code(99) + " - Bus 1/Bus 100\n";
    }
    raw += pair(stop(0) + " - " + stop(1), stop(1) + " - " + stop(0));
    return raw + table;
}

std::string hundredBusesRoute() {
    std::string stations, ids, names;
    for (int i = 0; i <= 100; ++i) {
        stations += std::to_string(i) + " - " + stop(i) + "\n";
        ids += std::to_string(i) + " ";
    }
    names = stop(0) + " (Bus 1/Bus 100) --> ";
    for (int i = 1; i < 100; ++i)
        names += stop(i) + " (Bus " + std::to_string(i + 1) + ") --> ";
    names += stop(100) + "\n";
    return stations + kAskBoth + ids + "\n" + names;
}

// One bus whose single route pair holds 10,000 stations, S0 to S9999 and back again.
const int kLongStations = 10000;
std::string longLine(bool forward) {
    std::string line;
    for (int k = 0; k < kLongStations; ++k) {
        int i = forward ? k : kLongStations - 1 - k;
        line += (k > 0 ? " - S" : "S") + std::to_string(i);
    }
    return line;
}
std::string longRoute() {
    std::string stations, ids, names;
    for (int i = 0; i < kLongStations; ++i) {
        stations += std::to_string(i) + " - S" + std::to_string(i) + "\n";
        ids += std::to_string(i) + " ";
        names += 'S';
        names += std::to_string(i);
        names += i + 1 < kLongStations ? " (Bus) --> " : "\n";
    }
    return stations + kAskBoth + ids + "\n" + names;
}

// ---- The table -----------------------------------------------------------------------------
// A row builds its run only when it runs: the big fixtures cost nothing to the other tests of
// the process.
struct HostileCase {
    const char* name;
    Scenario (*build)();
};

// An input row on the sample network: the run ends with status 0 whatever the input does.
Scenario onSample(const std::string& input, const std::string& out) {
    return {kSampleOut, kSampleRet, input, out, 0};
}

// The refusals of the query dialogue, each followed by the menu and then "Bye!" for the 3 that
// every such row ends its input with.
std::string refusedAtSource(const std::string& message) {
    return kMenu + kSampleStations + kAskSource + message + kMenu + kBye;
}
std::string refusedAtDestination(const std::string& message) {
    return kMenu + kSampleStations + kAskBoth + message + kMenu + kBye;
}
const std::string kRefusedChoice = kMenu + kInvalid + kMenu + kBye;

const HostileCase kHostileCases[] = {
    // ---- Long lines ----
    {"MiBLineAsBusName",
     [] {
         const std::string big = mibName();
         return Scenario{file(big + "\nA - B\n"), file(big + "\nB - A\n"), "1\n2\n0\n1\n3\n",
                         kMenu + bus(big) + pair("A - B", "B - A") + "1 - " + big + "\n" + kMenu +
                             "0 - A\n1 - B\n" + kAskBoth + "0 1 \nA (" + big + ") --> B\n" + kMenu +
                             kBye,
                         0};
     }},
    {"MiBLineAsRouteLine",
     [] {
         const std::string big = mibName();
         return Scenario{file("Bus\nA - " + big + " - B\n"), file("Bus\nB - " + big + " - A\n"),
                         "1\n2\n0\n2\n3\n",
                         kMenu + bus("Bus") + pair("A - " + big + " - B", "B - " + big + " - A") +
                             "1 - Bus\n" + kMenu + "0 - A\n1 - " + big + "\n2 - B\n" + kAskBoth +
                             "0 1 2 \nA (Bus) --> " + big + " (Bus) --> B\n" + kMenu + kBye,
                         0};
     }},
    // A route longer than any fixed buffer, found and printed whole.
    {"TenThousandStationsOnOneLine",
     [] {
         return Scenario{file("Bus\n" + longLine(true) + "\n"),
                         file("Bus\n" + longLine(false) + "\n"), "1\n2\n0\n9999\n3\n",
                         kMenu + bus("Bus") + pair(longLine(true), longLine(false)) + "1 - Bus\n" +
                             kMenu + longRoute() + kMenu + kBye,
                         0};
     }},

    // ---- Bytes in names ----
    // Text ends at a NUL: "Hidden" and the stations C and Z are never seen.
    {"NulByteInsideLines",
     [] {
         return Scenario{file(std::string("Bus\0Hidden\nA - B\0 - C\n", 22)),
                         file(std::string("Bus\nB - A\0 - Z\n", 15)), "1\n2\n0\n1\n2\n2\n3\n",
                         kMenu + bus("Bus") + pair("A - B", "B - A") + "1 - Bus\n" + kMenu +
                             "0 - A\n1 - B\n" + kAskBoth + "0 1 \nA (Bus) --> B\n" + kMenu +
                             "0 - A\n1 - B\n" + kAskSource + kNoSource + kMenu + kBye,
                         0};
     }},
    {"HighBytesAndInvalidUtf8PassThrough",
     [] {
         const std::string& high = kHighBytes;
         return Scenario{file(high + "\n" + kCafe + " - " + kLoneLead + " - " + high + "\n"),
                         file("x\n" + high + " - " + kCutOff + " - " + kCafe + "\n"),
                         "1\n2\n0\n3\n3\n",
                         kMenu + bus(high) +
                             pair(kCafe + " - " + kLoneLead + " - " + high,
                                  high + " - " + kCutOff + " - " + kCafe) +
                             "1 - " + high + "\n" + kMenu + "0 - " + kCafe + "\n1 - " + kLoneLead +
                             "\n2 - " + high + "\n3 - " + kCutOff + "\n" + kAskBoth + "0 1 2 3 \n" +
                             kCafe + " (" + high + ") --> " + kLoneLead + " (" + high + ") --> " +
                             high + " (" + high + ") --> " + kCutOff + "\n" + kMenu + kBye,
                         0};
     }},

    // ---- Bus counts ----
    {"HundredBusesWork",
     [] {
         const ManyBuses files = manyBuses(100);
         return Scenario{file(files.outbound), file(files.back), "1\n2\n0\n100\n3\n",
                         kMenu + hundredBusesListing() + kMenu + hundredBusesRoute() + kMenu + kBye,
                         0};
     }},
    {"HundredAndOneBusesAreTooMany",
     [] {
         const ManyBuses files = manyBuses(101);
         return Scenario{file(files.outbound), file(files.back), "1\n3\n", kTooManyBuses, 1};
     }},
    // Of two file errors, the one met first is reported.
    {"UnreadableBeforeTooManyBuses",
     [] {
         return Scenario{file(manyBuses(101).outbound),
                         kDirectory,
                         "3\n",
                         kCantRead,
                         1,
                         cannotRead(kReturnFixture, kIsADirectory)};
     }},
    {"TooManyBusesBeforeTooFewReturnLines",
     [] {
         return Scenario{file(manyBuses(101).outbound), file(""), "3\n", kTooManyBuses, 1};
     }},

    // ---- Return files that do not match ----
    {"FewerReturnLines",
     [] {
         return Scenario{file("Bus\nA - B\nB - C\n"), file("Bus\nB - A\n"), "3\n",
                         kTooFewReturnLines, 1};
     }},
    {"MoreReturnLinesAreIgnored",
     [] {
         return Scenario{file("Bus\nA - B\n"), file("Bus\nB - A\nC - D\nE - F\n"),
                         "1\n2\n0\n1\n3\n",
                         kMenu + bus("Bus") + pair("A - B", "B - A") + "1 - Bus\n" + kMenu +
                             "0 - A\n1 - B\n" + kAskBoth + "0 1 \nA (Bus) --> B\n" + kMenu + kBye,
                         0};
     }},

    // ---- Paths and files that hold nothing ----
    {"DirectoryAsOutbound",
     [] {
         return Scenario{kDirectory, kSampleRet, "3\n",
                         kCantRead,  1,          cannotRead(kOutboundFixture, kIsADirectory)};
     }},
    {"DirectoryAsReturn",
     [] {
         return Scenario{kSampleOut, kDirectory, "3\n",
                         kCantRead,  1,          cannotRead(kReturnFixture, kIsADirectory)};
     }},
    {"DirectoriesAsBoth",
     [] {
         return Scenario{kDirectory, kDirectory, "3\n",
                         kCantRead,  1,          cannotRead(kOutboundFixture, kIsADirectory)};
     }},
    {"EmptyOutboundFile",
     [] {
         return Scenario{file(""), file(""), "1\n2\n0\n3\n",
                         kMenu + bus("") + "1 - \n" + kMenu + kAskSource + kNoSource + kMenu + kBye,
                         0};
     }},
    {"OnlyLineFeeds",
     [] {
         return Scenario{file("\n\n\n\n"), file("\n\n"), "1\n2\n0\n3\n",
                         kMenu + bus("") + "1 - \n" + kMenu + kAskSource + kNoSource + kMenu + kBye,
                         0};
     }},
    {"OnlyLineFeedsAsReturn",
     [] {
         return Scenario{file("Bus\nA - B\n"), file("\n\n\n"), "3\n", kTooFewReturnLines, 1};
     }},
    // The first pair gives no names at all; the second only through its return line.
    {"RouteLinesOfHyphensOnly",
     [] {
         return Scenario{file("Bus\n-----\n---\n"), file("Bus\n-\nC - D\n"), "1\n2\n0\n1\n3\n",
                         kMenu + bus("Bus") + pair("-----", "-") + pair("---", "C - D") +
                             "1 - Bus\n" + kMenu + "0 - C\n1 - D\n" + kAskBoth +
                             "0 1 \nC (Bus) --> D\n" + kMenu + kBye,
                         0};
     }},

    // ---- Standard input: long lines ----
    {"MiBOfLettersAtTheMenu",
     [] { return onSample(std::string(kMiB, 'x') + "\n3\n", kRefusedChoice); }},
    {"MiBOfDigitsAtTheMenu",
     [] { return onSample(std::string(kMiB, '7') + "\n3\n", kRefusedChoice); }},
    {"MiBOfBlanksBeforeAChoice",
     [] { return onSample(std::string(kMiB, ' ') + "3\n", kMenu + kBye); }},
    {"MiBOfLettersAtTheSource",
     [] {
         return onSample("2\n" + std::string(kMiB, 'x') + "\n3\n", refusedAtSource(kNotNumber));
     }},
    {"MiBOfLettersAtTheDestination",
     [] {
         return onSample("2\n0\n" + std::string(kMiB, 'x') + "\n3\n",
                         refusedAtDestination(kNotNumber));
     }},

    // ---- Standard input: numbers of 30 digits ----
    {"ThirtyDigitsAtTheMenu", [] { return onSample(kThirtyDigits + "\n3\n", kRefusedChoice); }},
    {"ThirtyDigitsAtTheSource",
     [] { return onSample("2\n" + kThirtyDigits + "\n3\n", refusedAtSource(kNoSource)); }},
    {"ThirtyDigitsAtTheDestination",
     [] {
         return onSample("2\n0\n" + kThirtyDigits + "\n3\n", refusedAtDestination(kNoDestination));
     }},

    // ---- Standard input: signs without a number, bytes no number starts with ----
    // Each is followed by 3 on the next line: the rest of the refused line must be gone (the
    // "-5" of "--5" included), so the 3 is the next thing read.
    {"PlusAtTheMenu", [] { return onSample("+\n3\n", kRefusedChoice); }},
    {"MinusAtTheMenu", [] { return onSample("-\n3\n", kRefusedChoice); }},
    {"DoubleMinusFiveAtTheMenu", [] { return onSample("--5\n3\n", kRefusedChoice); }},
    {"PlusAtTheSource", [] { return onSample("2\n+\n3\n", refusedAtSource(kNotNumber)); }},
    {"MinusAtTheSource", [] { return onSample("2\n-\n3\n", refusedAtSource(kNotNumber)); }},
    {"DoubleMinusFiveAtTheSource",
     [] { return onSample("2\n--5\n3\n", refusedAtSource(kNotNumber)); }},
    {"PlusAtTheDestination",
     [] { return onSample("2\n0\n+\n3\n", refusedAtDestination(kNotNumber)); }},
    {"MinusAtTheDestination",
     [] { return onSample("2\n0\n-\n3\n", refusedAtDestination(kNotNumber)); }},
    {"DoubleMinusFiveAtTheDestination",
     [] { return onSample("2\n0\n--5\n3\n", refusedAtDestination(kNotNumber)); }},
    // A sign as the very last byte: refused, and then the input has ended.
    {"MinusAtTheEndOfInput", [] { return onSample("2\n0\n-", refusedAtDestination(kNotNumber)); }},
    // The 1 after the NUL is dropped with the rest of its line.
    {"NulByteAtTheMenu", [] { return onSample(std::string(1, '\0') + "1\n3\n", kRefusedChoice); }},
    {"HighBytesAtTheMenu", [] { return onSample("\xFF\xFE\x80\n3\n", kRefusedChoice); }},
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileInputTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputTest, AnswersOrStopsCleanly) {
    expectScenario(GetParam().build());
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileInputTest, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
