// Tests of readCsv: the RFC 4180 rules, the line of every row, and where malformed text stops,
// each text read whole and also one byte per read, so that block edges fall everywhere.
#include "gtfs/csv_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Feeds texts held in memory to readCsv through a source that gives out a limited number of bytes
// per read, and compares the rows, their line numbers and the final status. readAll ties the parts
// together: it sets up the source, collects a copy of each row in the callback and returns the
// rows with the result. The source remembers its position, so each reading starts with a new one.
// The table covers the format itself, and the tests after it cover stopping, a failing source and
// very long fields.
struct TextSource {
    std::string text;
    std::size_t step;  // bytes given per read at most
    std::size_t at = 0;
    bool failAtEnd = false;
};

// Gives the smallest of the room in the buffer, the step and what is left. With a step of 2,
// "a\nb" comes as 2 bytes, then 1, then 0 for the end of the text.
long readText(void* context, char* buffer, std::size_t size) {
    auto& s = *static_cast<TextSource*>(context);
    std::size_t n = std::min({size, s.step, s.text.size() - s.at});
    // The failure takes the place of the end, so the reader has been given the whole text before
    // it sees -1.
    if (n == 0 && s.failAtEnd) return -1;
    s.text.copy(buffer, n, s.at);
    s.at += n;
    return static_cast<long>(n);
}

// Owns its strings, and the defaulted comparison covers the line as well as the fields, so whole
// vectors of rows can be compared at once.
struct Row {
    long line;
    std::vector<std::string> fields;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << "line " << row.line << ":";
    // The brackets make blanks and empty fields visible: the fields "a" and "" print as [a] [].
    for (const auto& f : row.fields)
        *os << " [" << f << "]";
}

struct Read {
    CsvResult result;
    std::vector<Row> rows;
};

Read readAll(const std::string& text, std::size_t step, std::size_t stopAfter = 0,
             bool failAtEnd = false) {
    TextSource source{text, step, 0, failAtEnd};
    Read read{};
    auto take = [&](const CsvRow& row) {
        // The fields are copied into strings of their own, so the rows can still be compared once
        // readCsv has returned.
        read.rows.push_back({row.line, {row.fields.begin(), row.fields.end()}});
        // 0 sets no limit. With 2 the first row returns true and the second false, and the row
        // that ends the reading is kept.
        return stopAfter == 0 || read.rows.size() < stopAfter;
    };
    read.result = readCsv({&source, readText}, take);
    return read;
}

struct CsvCase {
    const char* name;
    std::string text;
    std::vector<Row> rows;  // the rows taken before the end or the fault
    long malformedLine;     // 0: the text is well formed
};

const CsvCase kCases[] = {
    {"LineFeeds", "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}, 0},
    {"CarriageReturnLineFeeds", "a,b\r\n1,2\r\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}, 0},
    {"LastRowWithoutLineEnd", "a,b\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}, 0},
    {"ByteOrderMarkDropped",
     "\xEF\xBB\xBF"
     "a,b\n",
     {{1, {"a", "b"}}},
     0},
    {"HalfAMarkIsText", "\xEF\xBBx,b\n", {{1, {"\xEF\xBBx", "b"}}}, 0},
    {"MarkOnlyLater", "a\n\xEF\xBB\xBF\n", {{1, {"a"}}, {2, {"\xEF\xBB\xBF"}}}, 0},
    {"QuotedCommaQuoteAndLineEnds",
     "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n\"two\nlines\",\"cr\r\nlf\"\n3,4\n",
     {{1, {"a", "b"}},
      {2, {"x,y", "say \"hi\""}},
      {3, {"two\nlines", "cr\r\nlf"}},
      {6, {"3", "4"}}},
     0},
    {"BlanksArePartOfFields", " a , b \n", {{1, {" a ", " b "}}}, 0},
    {"EmptyFields", "a,,\n,\n\"\"\n", {{1, {"a", "", ""}}, {2, {"", ""}}, {3, {""}}}, 0},
    {"EmptyLinesGiveNoRow", "a\n\n\r\nb\n\n", {{1, {"a"}}, {4, {"b"}}}, 0},
    {"EmptyText", "", {}, 0},
    {"QuoteInsideUnquotedField", "a,b\n1,x\"y\"\n2,3\n", {{1, {"a", "b"}}}, 2},
    {"TextAfterClosingQuote", "a\n\"x\"y\n", {{1, {"a"}}}, 2},
    {"BlankAfterClosingQuote", "a\n\"x\" \n", {{1, {"a"}}}, 2},
    {"QuoteLeftOpen", "a\n\"b\nc\n1\n", {{1, {"a"}}}, 2},
    {"FaultLineCountsQuotedLineEnds", "a\n\"b\n\nc\"\nd\"\n", {{1, {"a"}}, {2, {"b\n\nc"}}}, 5},
};

void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvReading : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvReading, RowsLinesAndFaults) {
    const CsvCase& c = GetParam();
    // One byte per read splits every byte order mark, CR LF pair and doubled quote between two
    // reads; the other step is larger than any text of the table.
    for (std::size_t step : {std::size_t{1}, std::size_t{1} << 20}) {
        SCOPED_TRACE("bytes per read: " + std::to_string(step));
        Read read = readAll(c.text, step);
        EXPECT_EQ(read.rows, c.rows);
        if (c.malformedLine == 0) {
            EXPECT_EQ(read.result.status, CsvStatus::Ok);
        } else {
            EXPECT_EQ(read.result.status, CsvStatus::Malformed);
            EXPECT_EQ(read.result.errorLine, c.malformedLine);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, CsvReading, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReading, CallbackStopsTheReading) {
    // The fault after the stop is never reached.
    Read read = readAll("a\nb\nc\n\"\n", 1 << 20, 2);
    EXPECT_EQ(read.result.status, CsvStatus::Stopped);
    EXPECT_EQ(read.rows, (std::vector<Row>{{1, {"a"}}, {2, {"b"}}}));
}

TEST(CsvReading, SourceFailureIsAReadError) {
    // Had the text simply ended, "b" would be a valid last row, so the status must tell the two
    // apart.
    Read read = readAll("a\nb", 1 << 20, 0, true);
    EXPECT_EQ(read.result.status, CsvStatus::ReadError);
}

TEST(CsvReading, LongFieldsAcrossManyBlocks) {
    std::string big(300000, 'x');
    Read read = readAll("h\n\"" + big + "\"\n" + big + "\n", 4096);
    // Stops the test here if a row is missing, since the lines below index into the vector.
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[1].fields[0], big);
    EXPECT_EQ(read.rows[2], (Row{3, {big}}));
}

// A field of 1 MiB is read; one byte more stops the reading at the row's line, quoted or not,
// whether it ends inside a block or the library is still collecting it when a block ends.
TEST(CsvReading, FieldsLargerThanOneMebibyteAreRefused) {
    const std::string limit(kMaxFieldSize, 'x');
    Read read = readAll("h\n" + limit + "\n", 1 << 16);
    EXPECT_EQ(read.result.status, CsvStatus::Ok);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[1].fields[0].size(), kMaxFieldSize);
    const std::string over = limit + "x";
    for (const std::string& text :
         {"h\nok\na,\"q\n" + over + "\"\n", "h\nok\na," + over + "\n", "h\nok\na," + over + over}) {
        // Steps of 64 KiB spread the field over more than 16 reads; 4 MiB exceeds the longest
        // text, so there the source itself makes no cut.
        for (std::size_t step : {std::size_t{1} << 16, std::size_t{4} << 20}) {
            SCOPED_TRACE("bytes per read: " + std::to_string(step));
            read = readAll(text, step);
            EXPECT_EQ(read.result.status, CsvStatus::FieldTooLarge);
            EXPECT_EQ(read.result.errorLine, 3);
            // The header and the "ok" row were delivered before the fault; the short field "a" of
            // the refused row was not.
            EXPECT_EQ(read.rows.size(), 2u);
        }
    }
}

}  // namespace
