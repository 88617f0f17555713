// feed_files: zip members through libzip, folder files through stdio, both fed to readCsv.
#include "gtfs/feed_files.hpp"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

long readZipFile(void* file, char* buffer, std::size_t size) {
    zip_int64_t n = zip_fread(static_cast<zip_file_t*>(file), buffer, size);
    return n < 0 ? -1 : static_cast<long>(n);
}

long readPlainFile(void* file, char* buffer, std::size_t size) {
    auto* in = static_cast<std::FILE*>(file);
    std::size_t n = std::fread(buffer, 1, size, in);
    if (n == 0 && std::ferror(in)) return -1;
    return static_cast<long>(n);
}

std::string folderPath(const FeedFiles& feed, const char* file) {
    return feed.path + "/" + file;
}

// An open feed file: exactly one of the two handles is set.
struct OpenFile {
    zip_file_t* zipped = nullptr;
    std::FILE* plain = nullptr;
    ByteSource source() {
        if (zipped) return {zipped, readZipFile};
        return {plain, readPlainFile};
    }
    ~OpenFile() {
        if (zipped) zip_fclose(zipped);
        if (plain) std::fclose(plain);
    }
};

bool openFile(const FeedFiles& feed, const char* file, OpenFile& open, std::string& error) {
    if (feed.archive) {
        zip_int64_t index = zip_name_locate(feed.archive, file, ZIP_FL_NODIR);
        if (index < 0) {
            error = feed.path + " has no " + file;
            return false;
        }
        open.zipped = zip_fopen_index(feed.archive, static_cast<zip_uint64_t>(index), 0);
        if (!open.zipped) {
            error = std::string(file) + ": " + zip_strerror(feed.archive);
            return false;
        }
        return true;
    }
    open.plain = std::fopen(folderPath(feed, file).c_str(), "rb");
    if (!open.plain) {
        error = errno == ENOENT ? feed.path + " has no " + file
                                : std::string(file) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// What readTable's CSV callback needs: the header turns into column positions, the data rows
// are checked and handed on.
struct TableReader {
    const char* file;
    const std::vector<ColumnSpec>& columns;
    TableRowFn onRow;
    void* context;
    std::string& error;
    std::vector<int> positions;
    std::size_t fieldCount = 0;  // 0 until the header is read

    bool takeHeader(const CsvRow& row) {
        fieldCount = row.fields.size();
        positions.assign(columns.size(), -1);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            for (std::size_t f = 0; f < row.fields.size(); ++f) {
                if (row.fields[f] == columns[c].name) {
                    positions[c] = static_cast<int>(f);
                    break;
                }
            }
            if (positions[c] < 0 && columns[c].required) {
                error = std::string(file) + " has no column " + columns[c].name;
                return false;
            }
        }
        return true;
    }

    bool operator()(const CsvRow& row) {
        if (fieldCount == 0) return takeHeader(row);
        if (row.fields.size() != fieldCount) {
            error = std::string(file) + " line " + std::to_string(row.line) +
                    ": malformed CSV row: " + std::to_string(row.fields.size()) +
                    " fields, but the header has " + std::to_string(fieldCount);
            return false;
        }
        return onRow(context, TableRow{row.line, &row.fields, &positions}, error);
    }
};

}  // namespace

bool openFeed(const std::string& path, FeedFiles& feed, std::string& error) {
    feed.path = path;
    feed.archive = nullptr;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) return true;
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a zip file or a folder";
        return false;
    }
    int code = 0;
    feed.archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (feed.archive) return true;
    if (code == ZIP_ER_NOZIP) {
        error = path + ": not a zip file or a folder";
        return false;
    }
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    error = path + ": " + zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return false;
}

void closeFeed(FeedFiles& feed) {
    if (feed.archive) zip_discard(feed.archive);
    feed.archive = nullptr;
}

bool hasFile(const FeedFiles& feed, const char* file) {
    if (feed.archive) return zip_name_locate(feed.archive, file, ZIP_FL_NODIR) >= 0;
    struct stat info;
    return stat(folderPath(feed, file).c_str(), &info) == 0;
}

bool readTable(const FeedFiles& feed, const char* file, const std::vector<ColumnSpec>& columns,
               TableRowFn onRow, void* context, std::string& error) {
    OpenFile open;
    if (!openFile(feed, file, open, error)) return false;
    TableReader reader{file, columns, onRow, context, error, {}};
    CsvResult result = readCsv(open.source(), reader);
    switch (result.status) {
        case CsvStatus::Ok:
            break;
        case CsvStatus::Stopped:
            return false;
        case CsvStatus::Malformed:
            error = std::string(file) + " line " + std::to_string(result.errorLine) +
                    ": malformed CSV row (a quote inside an unquoted field, text after a "
                    "closing quote, or a quote left open)";
            return false;
        case CsvStatus::ReadError:
            error = std::string(file) + ": read error" +
                    (open.zipped ? std::string(" (") + zip_file_strerror(open.zipped) + ")" : "");
            return false;
    }
    if (reader.fieldCount == 0) {
        error = std::string(file) + " is empty: it has no header row";
        return false;
    }
    return true;
}
