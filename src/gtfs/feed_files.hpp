// feed_files: the files of a feed, taken from a zip or a folder, read as tables of named columns.
//
// Contract: openFeed opens FEED, a zip file or a folder that holds the feed's .txt files. In a
// zip the files may sit in any one folder of the archive; a zip whose feed files (stops.txt,
// routes.txt, trips.txt, stop_times.txt) lie in more than one folder is refused with the
// folders named, unless a folder is named, which is then the only one read (for a folder feed,
// the named folder below it). A file that starts as a zip and cannot be opened is a damaged
// zip, and so is a member that fails its reading; a member compressed with a method libzip
// cannot unpack, or encrypted, is refused with the method named, and a zip that holds a file
// the import reads twice is refused. A folder feed without a feed file at its top but with
// some in folders below it is refused with those folders named (unless a folder is named). A
// folder or a UTF-16 text in a file's place is refused as such; before a FIFO is opened, which
// waits for a writer, a line on standard error says so. readTable reads one file as a
// CSV table whose first row names the columns (in any order; unknown ones are ignored) and hands
// each later row to the callback, which reads fields by the position of their name in the
// column list it asked for; a column that is not there reads as empty. A column name that
// appears twice, and an asked column that is missing but present with blanks around it, are
// errors, as is a field larger than 1 MiB. Every failure comes back
// as false with a message for people that names the file and, where there is one, the line:
// a missing file or required column, a malformed CSV row, a row whose field count differs from
// the header's, a read error, or whatever the callback reports. closeFeed releases the feed;
// a FeedFiles must be closed once it was opened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gtfs/csv_reader.hpp"

struct zip;

struct FeedFiles {
    std::string path;        // as given
    zip* archive = nullptr;  // the open zip, or null for a folder
    std::string folder;      // zip: the archive folder read, "" or ending in "/"; else the folder
};

// Opens the zip or folder at path, reading the files of folder when it is not null ("." or ""
// for the top of a zip). On failure, false and a message in error.
bool openFeed(const std::string& path, const std::string* folder, FeedFiles& feed,
              std::string& error);
void closeFeed(FeedFiles& feed);

// Whether the feed holds the file (for optional files).
bool hasFile(const FeedFiles& feed, const char* file);

struct ColumnSpec {
    const char* name;
    bool required;
};

// One data row, with its fields in the order of the callback's column list.
struct TableRow {
    long line;
    const std::vector<std::string_view>* fields;
    const std::vector<int>* columns;  // position of each asked column in fields, or -1
    std::string_view operator[](std::size_t column) const {
        int at = (*columns)[column];
        return at < 0 ? std::string_view{} : (*fields)[static_cast<std::size_t>(at)];
    }
    bool has(std::size_t column) const { return (*columns)[column] >= 0; }
};

// Called per data row; returning false (with a message in error) stops the reading.
using TableRowFn = bool (*)(void* context, const TableRow& row, std::string& error);

// Reads file as a table with the given columns. On failure, false and a message in error.
bool readTable(const FeedFiles& feed, const char* file, const std::vector<ColumnSpec>& columns,
               TableRowFn onRow, void* context, std::string& error);

// The same with any callable taking (const TableRow&, std::string& error) and returning bool.
template <typename Fn>
bool readTable(const FeedFiles& feed, const char* file, const std::vector<ColumnSpec>& columns,
               Fn& onRow, std::string& error) {
    return readTable(
        feed, file, columns,
        [](void* fn, const TableRow& row, std::string& e) {
            return (*static_cast<Fn*>(fn))(row, e);
        },
        &onRow, error);
}
