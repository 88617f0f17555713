// The shared command line reader, in process, against a table with every kind of option: one
// without a value, one with a value, one with two, one that repeats, one with an alias and one
// with its own reason for a missing value. Each row reads one command line and shows what was
// read in one text, so that a row says all it expects in one place.
#include "options/option_reader.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The values count up from 0 and serve as indexes: described() looks up kNames[given.id], and the
// OptionNamed test takes &kRules[kFile] as the entry for "--file". A new option therefore needs
// the same position here, in kRules and in kNames.
enum TestOption { kFlag, kFile, kPair, kTag, kHelp, kTold };

// Fields that an entry leaves out keep OptionRule's defaults. Only kTag sets repeats, so "--tag a
// --tag=b" is read as two options, while a second "--file" is an error.
constexpr OptionRule kRules[] = {
    {.id = kFlag, .name = "--flag"},
    {.id = kFile, .name = "--file", .values = 1},
    {.id = kPair, .name = "--pair", .values = 2},
    {.id = kTag, .name = "--tag", .values = 1, .repeats = true},
    {.id = kHelp, .name = "--help", .alias = "-h"},
    {.id = kTold, .name = "--told", .values = 1, .missing = "--told needs a NAME"},
};

// Indexed by TestOption. The text shows which rule matched, not how it was spelled, so "-h" comes
// out as "help".
const char* const kNames[] = {"flag", "file", "pair", "tag", "help", "told"};

// "flag; file=a; pair=b,c; operands x y; error: ...", in the order read.
std::string described(const ReadOptions& read) {
    std::string text;
    for (const GivenOption& given : read.options) {
        text += kNames[given.id];
        // Null means that no value was given, which differs from an empty one: "--file=" shows as
        // "file=", while "--flag" shows as plain "flag".
        if (given.value != nullptr) text += std::string("=") + given.value;
        if (given.second != nullptr) text += std::string(",") + given.second;
        text += "; ";
    }
    // Written even when there are no operands, so an empty command line gives "operands". Each
    // operand then brings its own leading space, which keeps an empty one visible: "" and "x" give
    // "operands", two spaces and "x".
    text += "operands";
    for (const char* operand : read.operands)
        text += std::string(" ") + operand;
    if (!read.error.empty()) text += "; error: " + read.error;
    return text;
}

// One row of the table. The name also becomes the end of the test's name, so it has to be unique
// and made of letters, digits or underscores only.
struct ReadCase {
    const char* name;
    std::vector<const char*> args;  // after the program's name
    std::string read;               // described()
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ReadCase's namespace.
// Without it, a failure would print the row as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

const ReadCase kCases[] = {
    // ---- Options and operands, in any order ----
    {.name = "Nothing", .args = {}, .read = "operands"},
    {.name = "OperandsOnly", .args = {"a", "b"}, .read = "operands a b"},
    {.name = "Mixed",
     .args = {"a", "--flag", "b", "--file", "f"},
     .read = "flag; file=f; operands a b"},
    {.name = "ValueJoined", .args = {"--file=f", "a"}, .read = "file=f; operands a"},
    {.name = "EmptyValueJoined", .args = {"--file=", "a"}, .read = "file=; operands a"},
    {.name = "ValueHoldsAnEqualsSign", .args = {"--file=a=b"}, .read = "file=a=b; operands"},
    {.name = "TwoValues", .args = {"--pair", "b", "c", "x"}, .read = "pair=b,c; operands x"},
    {.name = "TwoValuesFirstJoined",
     .args = {"--pair=b", "c", "x"},
     .read = "pair=b,c; operands x"},
    {.name = "ValuesTakenAsTheyAre",
     .args = {"--pair", "--flag", "-", "--file", "--"},
     .read = "pair=--flag,-; file=--; operands"},
    {.name = "Alias", .args = {"-h"}, .read = "help; operands"},
    {.name = "RepeatsAddUp",
     .args = {"--tag", "a", "--tag=b", "x"},
     .read = "tag=a; tag=b; operands x"},
    {.name = "LoneDashIsAnOperand", .args = {"-", "--flag"}, .read = "flag; operands -"},
    {.name = "EmptyArgumentIsAnOperand", .args = {"", "x"}, .read = "operands  x"},
    {.name = "DashDashEndsTheOptions",
     .args = {"--flag", "--", "--file", "-h", "--"},
     .read = "flag; operands --file -h --"},

    // ---- The first wrong argument ends the reading; the options before it are given ----
    {.name = "Unknown",
     .args = {"--flag", "--colour", "--file", "f"},
     .read = "flag; operands; error: unknown option \"--colour\""},
    {.name = "UnknownJoinedNamesTheOption",
     .args = {"--colour=red"},
     .read = "operands; error: unknown option \"--colour\""},
    {.name = "UnknownShort", .args = {"-x"}, .read = "operands; error: unknown option \"-x\""},
    {.name = "UnknownQuoted",
     .args = {"--\033[31m"},
     .read = "operands; error: unknown option \"--\\x1B[31m\""},
    {.name = "PrefixIsNoOption",
     .args = {"--fla"},
     .read = "operands; error: unknown option \"--fla\""},
    {.name = "NameRunsOn",
     .args = {"--flagged"},
     .read = "operands; error: unknown option \"--flagged\""},
    {.name = "ValueMissing",
     .args = {"a", "--file"},
     .read = "operands a; error: --file needs a value"},
    {.name = "SecondValueMissing",
     .args = {"--pair", "b"},
     .read = "operands; error: --pair needs a value"},
    {.name = "JoinedSecondValueMissing",
     .args = {"--pair=b"},
     .read = "operands; error: --pair needs a value"},
    {.name = "OwnReasonForAMissingValue",
     .args = {"--told"},
     .read = "operands; error: --told needs a NAME"},
    {.name = "ValueToAFlag",
     .args = {"--flag=yes"},
     .read = "operands; error: --flag takes no value"},
    {.name = "GivenTwice",
     .args = {"--file", "a", "--file=b"},
     .read = "file=a; operands; error: --file is given twice"},
    {.name = "FlagTwice",
     .args = {"--flag", "--flag"},
     .read = "flag; operands; error: --flag is given twice"},
    {.name = "TwiceByItsAlias",
     .args = {"--help", "-h"},
     .read = "help; operands; error: -h is given twice"},
    {.name = "FirstWrongWins",
     .args = {"--flag=1", "--colour"},
     .read = "operands; error: --flag takes no value"},
    {.name = "WrongAfterDashDashIsAnOperand",
     .args = {"--", "--colour"},
     .read = "operands --colour"},
};

class OptionReading : public testing::TestWithParam<ReadCase> {};

TEST_P(OptionReading, ReadsTheWholeLineAgainstTheTable) {
    const ReadCase& c = GetParam();
    // Builds the array as main() receives it: the program's name first and a null pointer after
    // the last argument. The count leaves the null out, so the row {"--file=f", "a"} makes four
    // entries and passes 3.
    std::vector<const char*> argv = {"tool"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(nullptr);
    ReadOptions read = readOptions(kRules, static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(described(read), c.read);
}

// Names each test after its row rather than its index, so a single row can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Lines, OptionReading, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OptionNamed, FindsTheRuleAsTheReaderWould) {
    // Compares addresses, so the result has to be the table's own entry and not an equal copy.
    EXPECT_EQ(optionNamed(kRules, "--file"), &kRules[kFile]);
    EXPECT_EQ(optionNamed(kRules, "--file=f"), &kRules[kFile]);
    EXPECT_EQ(optionNamed(kRules, "-h"), &kRules[kHelp]);
    // Near misses: a name without its dashes, a name cut short, the bare dashes and the empty
    // string all match no rule.
    for (const char* none : {"--colour", "--", "-", "file", "", "--fil"})
        EXPECT_EQ(optionNamed(kRules, none), nullptr) << none;
}

// The usage lines a help text begins with are the very same bytes, the closing null included.
TEST(JoinedText, JoinsAtCompileTime) {
    static constexpr char kUsage[] = "usage: tool FILE\n";
    static constexpr auto kJoined = joinedText(kUsage, "\nDoes a thing.\n");
    // A joined text can itself be the first part of another join, and adding "" leaves its
    // characters as they were.
    static constexpr auto kTwice = joinedText(kJoined, "");
    // Each sizeof counts a closing null, but the joined text holds just one, hence the - 1: 18 +
    // 16 - 1 = 33 bytes.
    static_assert(sizeof(kJoined.chars) == sizeof(kUsage) + sizeof("\nDoes a thing.\n") - 1);
    // The comparison stops at the first null, so one left between the two parts would cut the text
    // short and fail here.
    EXPECT_STREQ(kJoined.c_str(), "usage: tool FILE\n\nDoes a thing.\n");
    EXPECT_STREQ(kTwice.c_str(), kJoined.c_str());
    EXPECT_EQ(joinedText("", "").c_str()[0], '\0');
}

}  // namespace
