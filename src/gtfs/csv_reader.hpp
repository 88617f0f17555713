// csv_reader: one CSV text (RFC 4180), read row by row through libcsv.
//
// Contract: readCsv pulls the text from a ByteSource in blocks and hands every row, the header
// row included, to the row callback with the line on which the row begins. Fields may be quoted,
// with commas, doubled quotes and line ends inside; rows end at LF or CRLF; blanks are part of a
// field; a UTF-8 byte-order mark before the first row is dropped; lines with nothing on them give
// no row. A row's fields are valid only during its callback. The text is checked strictly: a
// quote inside an unquoted field, anything but a comma or a line end after a closing quote, and
// a quote left open at the end make the text malformed, and reading stops there. A field larger
// than kMaxFieldSize stops the reading too, before the library has buffered much more of it.
// A text whose first block starts with a UTF-16 byte-order mark or holds a NUL byte in its
// first two bytes is UTF-16 (or another wide encoding), and is not read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Pulls up to size bytes into buffer; returns the number given, 0 at the end, -1 on an error.
struct ByteSource {
    void* context;
    long (*read)(void* context, char* buffer, std::size_t size);
};

// 1 MiB: far more than any name or id, far less than the memory a field could otherwise take.
constexpr std::size_t kMaxFieldSize = std::size_t{1} << 20;

struct CsvRow {
    long line;                             // the line (from 1) on which the row begins
    std::vector<std::string_view> fields;  // at least one
};

enum class CsvStatus {
    Ok,             // every row was read and taken
    Stopped,        // the row callback returned false
    Malformed,      // the text breaks the CSV rules at the row beginning on errorLine
    FieldTooLarge,  // a field of the row beginning on errorLine is larger than kMaxFieldSize
    ReadError,      // the source failed
    Utf16,          // the text starts as UTF-16 does (its byte-order mark, or a NUL byte)
};

struct CsvResult {
    CsvStatus status;
    long errorLine;  // for Malformed and FieldTooLarge
};

// Called once per row; returning false stops the reading.
using CsvRowFn = bool (*)(void* context, const CsvRow& row);

// Reads the whole text of source, row by row. Cannot fail except as the result says; out of
// memory in the CSV library ends the program with "busroute-gtfs: Out of memory".
CsvResult readCsv(ByteSource source, CsvRowFn onRow, void* context);

// The same with any callable taking a const CsvRow& and returning bool.
template <typename Fn>
CsvResult readCsv(ByteSource source, Fn& onRow) {
    return readCsv(
        source, [](void* fn, const CsvRow& row) { return (*static_cast<Fn*>(fn))(row); }, &onRow);
}
