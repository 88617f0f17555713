// Tests of the number reader: every kind of entry, and what it leaves unread.
#include "app/console_input.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

// Shown by name in failure messages.
void PrintTo(NumberStatus s, std::ostream* os) {
    // The enumerator's value is the index, so the names must stand in the order of NumberStatus,
    // and a new status needs its name here.
    const char* names[] = {"Number", "NotNumber", "OutOfRange", "EndOfInput", "OutputLost"};
    *os << names[static_cast<int>(s)];
}

namespace {

struct ReadCase {
    const char* name;
    // A std::string rather than a C string, so that a row can hold a NUL: "\0 5" is built with its
    // length of 3.
    std::string input;
    std::vector<NumberRead> reads;  // the results of successive readNumber calls
    // An int as getc returns it: the byte 0x80 comes back as 128, which a signed char could not
    // hold, and EOF stays distinct from every byte.
    int next;                       // the byte getc gives after the last read (EOF at the end)
};

// The test compares the value as well as the status, so a read that gives no number must give 0.
const NumberRead kNotNumber{NumberStatus::NotNumber, 0};
const NumberRead kOutOfRange{NumberStatus::OutOfRange, 0};
const NumberRead kEnd{NumberStatus::EndOfInput, 0};
NumberRead number(int value) {
    return {NumberStatus::Number, value};
}

const std::string kThirtyDigits = "123456789012345678901234567890";

// The constants above must stay above this table: objects of one file are initialized in order,
// and the rows copy them. A refused sign is consumed but the byte after it is not: "--5" leaves
// the second '-', and "-" alone gives NotNumber first and EndOfInput only on the next read.
const ReadCase kReadCases[] = {
    {"Plain", "42", {number(42)}, EOF},
    {"WhiteSpaceAndLineEndsSkipped", " \t\r\n\v\f\n 7\n", {number(7)}, '\n'},
    {"NegativeStopsAtLetter", "-13x", {number(-13)}, 'x'},
    {"PlusSign", "+5 ", {number(5)}, ' '},
    {"LeadingZeros", "007", {number(7)}, EOF},
    {"Zero", "-0", {number(0)}, EOF},
    {"IntMax", "2147483647", {number(INT_MAX)}, EOF},
    {"IntMin", "-2147483648", {number(INT_MIN)}, EOF},
    {"ZerosBeforeIntMax", "000000000000000000002147483647", {number(INT_MAX)}, EOF},
    {"AboveIntMax", "2147483648\n", {kOutOfRange}, '\n'},
    {"BelowIntMin", "-2147483649\n", {kOutOfRange}, '\n'},
    {"ThirtyDigitsAllConsumed", kThirtyDigits + "\n", {kOutOfRange}, '\n'},
    {"NegativeThirtyDigits", "-" + kThirtyDigits + "5", {kOutOfRange}, EOF},
    {"LetterLeftUnread", "abc", {kNotNumber}, 'a'},
    {"HighByteLeftUnread", "\x80", {kNotNumber}, 0x80},
    {"NulIsNoWhiteSpace", std::string("\0 5", 3), {kNotNumber}, '\0'},
    {"DoubleMinus", "--5", {kNotNumber}, '-'},
    {"SignThenBlank", "- 5", {kNotNumber}, ' '},
    {"SignThenLineEnd", "+\n3", {kNotNumber}, '\n'},
    {"SignAtEnd", "-", {kNotNumber, kEnd}, EOF},
    {"Empty", "", {kEnd}, EOF},
    {"OnlyWhiteSpace", "  \n\n\t", {kEnd, kEnd}, EOF},
    {"TwoOnOneLine", "1 3", {number(1), number(3), kEnd}, EOF},
    {"TwoOnTwoLines", "1\n3\n", {number(1), number(3), kEnd}, EOF},
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadNumberTest : public testing::TestWithParam<ReadCase> {};

// The rewind is needed both to start at the first byte and to switch the stream from writing to
// reading. The caller closes the stream, which also deletes the temporary file.
std::FILE* streamOf(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

TEST_P(ReadNumberTest, GivesEachResultThenLeavesTheNextByte) {
    const ReadCase& c = GetParam();
    std::FILE* in = streamOf(c.input);
    ASSERT_NE(in, nullptr);
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        NumberRead got = readNumber(in);
        EXPECT_EQ(got.status, c.reads[i].status) << "read " << i;
        EXPECT_EQ(got.value, c.reads[i].value) << "read " << i;
    }
    EXPECT_EQ(std::getc(in), c.next);
    std::fclose(in);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Entries, ReadNumberTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(DiscardLine, DropsTheRestOfTheLineSoTheNextLineIsRead) {
    std::FILE* in = streamOf("abc 1 2\n  7\n");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(readNumber(in).status, NumberStatus::NotNumber);
    // The failed read left 'a' unread, so without this call the next read would stop at it again.
    discardLine(in);
    NumberRead next = readNumber(in);
    EXPECT_EQ(next.status, NumberStatus::Number);
    EXPECT_EQ(next.value, 7);
    std::fclose(in);
}

TEST(DiscardLine, StopsAtTheEndOfInput) {
    std::FILE* in = streamOf("x");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(readNumber(in).status, NumberStatus::NotNumber);
    // No line feed follows the 'x', so the end of input has to end the discarding too.
    discardLine(in);
    EXPECT_EQ(readNumber(in).status, NumberStatus::EndOfInput);
    std::fclose(in);
}

}  // namespace
