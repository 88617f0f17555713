// feed_files: zip members through libzip, folder files through stdio, both fed to readCsv.
#include "gtfs/feed_files.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_set>

#include "gtfs/station_names.hpp"
#include "text/message_text.hpp"

namespace {

// The read function of a zip member's ByteSource: libzip's count, or 0 at the end, is passed on,
// and a failure becomes the -1 that readCsv expects.
long readZipFile(void* file, char* buffer, std::size_t size) {
    zip_int64_t n = zip_fread(static_cast<zip_file_t*>(file), buffer, size);
    return n < 0 ? -1 : static_cast<long>(n);
}

// An error is reported only once nothing was read. If a block is cut short by an error, its bytes
// are handed on first; the stream's error flag stays set, so a following call that reads nothing
// gives -1 instead of looking like the end.
long readPlainFile(void* file, char* buffer, std::size_t size) {
    auto* in = static_cast<std::FILE*>(file);
    std::size_t n = std::fread(buffer, 1, size, in);
    if (n == 0 && std::ferror(in)) return -1;
    return static_cast<long>(n);
}

// For a folder feed, feed.folder is a path on disk without the separator, so it is added here.
std::string folderPath(const FeedFiles& feed, const char* file) {
    return feed.folder + "/" + file;
}

// For a zip, feed.folder is "" or ends in "/", as chooseZipFolder leaves it, so nothing is put
// between: "city/" and "stops.txt" give "city/stops.txt".
std::string zipName(const FeedFiles& feed, const char* file) {
    return feed.folder + file;
}

// An open feed file: exactly one of the two handles is set.
struct OpenFile {
    zip_file_t* zipped = nullptr;
    std::FILE* plain = nullptr;
    // To be called only after openFile has succeeded. The source borrows the handle, so this
    // object must live until reading ends.
    ByteSource source() {
        if (zipped) return {zipped, readZipFile};
        return {plain, readPlainFile};
    }
    // The struct owns its handle. Pass it by reference, since a copy would close the same handle a
    // second time.
    ~OpenFile() {
        if (zipped) zip_fclose(zipped);
        if (plain) std::fclose(plain);
    }
};

// The name of a zip compression method, as zip tools show it.
std::string methodName(zip_uint16_t method) {
    static const std::map<zip_uint16_t, const char*> kNames = {
        {ZIP_CM_STORE, "stored"},
        {1, "Shrink"},
        {6, "Implode"},
        {ZIP_CM_DEFLATE, "Deflate"},
        {9, "Deflate64"},
        {ZIP_CM_BZIP2, "bzip2"},
        {ZIP_CM_LZMA, "LZMA"},
        {93, "Zstandard"},
        {ZIP_CM_XZ, "xz"},
        {97, "WavPack"},
        {98, "PPMd"},
    };
    auto known = kNames.find(method);
    // 9 gives "method 9 (Deflate64)"; a number not in the table gives just "method" and the
    // number.
    return "method " + std::to_string(method) +
           (known == kNames.end() ? "" : std::string(" (") + known->second + ")");
}

// Why the member cannot be unpacked at all, before libzip tries: "" when it can.
std::string unreadableMember(const FeedFiles& feed, zip_uint64_t index, const char* file) {
    zip_stat_t info;
    zip_stat_init(&info);
    // A failed lookup is no verdict: openFile goes on to open the member, and libzip's own message
    // is used if that fails too.
    if (zip_stat_index(feed.archive, index, 0, &info) != 0) return {};
    // libzip marks in info.valid which fields it has filled in, so each is tested before it is
    // used.
    if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE)
        return feed.path + ": " + file + " is encrypted; a feed is read without a password";
    // The final 0 asks about unpacking rather than packing; which methods are supported depends on
    // how libzip was built.
    if ((info.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(static_cast<zip_int32_t>(info.comp_method), 0))
        return feed.path + ": " + file + " is compressed with " + methodName(info.comp_method) +
               ", which this build cannot unpack; zip the feed again with Deflate";
    return {};
}

// Opens file from the archive or from the folder on disk and sets the matching handle in open.
// When it gives false, no handle is set and error holds the reason. The known obstacles are
// checked before the opening itself, so that they get a plainer message than the library's.
bool openFile(const FeedFiles& feed, const char* file, OpenFile& open, std::string& error) {
    if (feed.archive) {
        zip_int64_t index = zip_name_locate(feed.archive, zipName(feed, file).c_str(), 0);
        if (index < 0) {
            error = feed.path + " has no " + file;
            return false;
        }
        // An empty answer means that the member can be tried. The member is then opened by its
        // index, so that the one checked is the one read.
        error = unreadableMember(feed, static_cast<zip_uint64_t>(index), file);
        if (!error.empty()) return false;
        open.zipped = zip_fopen_index(feed.archive, static_cast<zip_uint64_t>(index), 0);
        if (!open.zipped) {
            error = feed.path + ": damaged zip: " + file + ": " + zip_strerror(feed.archive);
            return false;
        }
        return true;
    }
    const std::string path = folderPath(feed, file);
    struct stat info;
    // On Linux, fopen opens a folder for reading without complaint and only the first read fails,
    // so a folder is caught here by name.
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = path + " is a folder, not a file";
        return false;
    }
    // Opening a FIFO waits until something writes to it, which may be never: say so first.
    if (stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
        std::fprintf(stderr, "busroute-gtfs: %s is a FIFO: waiting for a program to write to it\n",
                     path.c_str());
    open.plain = std::fopen(path.c_str(), "rb");
    if (!open.plain) {
        // A file that does not exist gets the same "has no" wording as in a zip; other failures
        // give the system's reason.
        error = errno == ENOENT ? feed.folder + " has no " + file
                                : std::string(file) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// What readTable's CSV callback needs: the header turns into column positions, the data rows
// are checked and handed on.
struct TableReader {
    const char* file;
    // columns and error refer to readTable's own arguments, so a reader must not outlive that
    // call.
    const std::vector<ColumnSpec>& columns;
    TableRowFn onRow;
    void* context;
    std::string& error;
    // One entry for each of columns, in that order: the index of its field in a row, or -1 where
    // an optional column is absent. Asking for stop_id and stop_name from a header
    // "stop_name,stop_id" gives 1 and 0.
    std::vector<int> positions;
    std::size_t fieldCount = 0;  // 0 until the header is read

    bool takeHeader(const CsvRow& row) {
        // A row has at least one field, so this is above 0 from here on. That is how operator()
        // knows the header is done and how readTable tells that there was one.
        fieldCount = row.fields.size();
        // A name given twice leaves unclear which column is meant. Empty names (from commas at
        // the end of the header) name nothing.
        std::unordered_set<std::string_view> names;
        for (std::string_view name : row.fields) {
            if (!name.empty() && !names.insert(name).second) {
                error = std::string(file) + " has the column " + quotedName(name) + " twice";
                return false;
            }
        }
        positions.assign(columns.size(), -1);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::string_view nearly;
            for (std::size_t f = 0; f < row.fields.size(); ++f) {
                if (row.fields[f] == columns[c].name) positions[c] = static_cast<int>(f);
                // An exact match lands in nearly too, which does no harm, as nearly is looked at
                // only when no position was found.
                if (withoutBlanks(row.fields[f]) == columns[c].name) nearly = row.fields[f];
            }
            if (positions[c] >= 0) continue;
            // A name with blanks around it is another name, which is easy to miss.
            if (!nearly.empty()) {
                // This is an error for an optional column as well; otherwise its data would be
                // ignored without a word.
                error = std::string(file) + " has no column " + columns[c].name + ", but has " +
                        quotedName(nearly) + ": blanks are part of a column name";
                return false;
            }
            // An absent optional column is accepted and keeps its -1, which the row callback has
            // to expect.
            if (columns[c].required) {
                error = std::string(file) + " has no column " + columns[c].name;
                return false;
            }
        }
        return true;
    }

    // Strips spaces and tabs from both ends; a name made only of them comes out empty.
    static std::string_view withoutBlanks(std::string_view name) {
        std::size_t begin = name.find_first_not_of(" \t");
        if (begin == std::string_view::npos) return {};
        return name.substr(begin, name.find_last_not_of(" \t") - begin + 1);
    }

    // readCsv calls this for each row: the first one is the header, the others are data.
    bool operator()(const CsvRow& row) {
        if (fieldCount == 0) return takeHeader(row);
        // With the counts equal, every position found in the header is a valid index into the row,
        // so no bounds check is needed later.
        if (row.fields.size() != fieldCount) {
            error = std::string(file) + " line " + std::to_string(row.line) +
                    ": malformed CSV row: " + std::to_string(row.fields.size()) +
                    " fields, but the header has " + std::to_string(fieldCount);
            return false;
        }
        // The TableRow points at this row's fields, which last only for the call; a callback that
        // keeps text must copy it. If it returns false, it should have set error, since readTable
        // then returns without adding a message.
        return onRow(context, TableRow{row.line, &row.fields, &positions}, error);
    }
};

// A folder name as --feed-folder takes it: "", "." and "./" are the top, a final "/" is dropped.
std::string plainFolder(std::string_view name) {
    // Both ends are stripped repeatedly: "././gtfs//" becomes "gtfs", and "./" is already empty
    // after the first loop.
    while (name.starts_with("./"))
        name.remove_prefix(2);
    while (name.ends_with('/'))
        name.remove_suffix(1);
    return name == "." ? std::string() : std::string(name);
}

// The top has an empty name, which would be shown as bare quotes; "." is shown instead, and
// --feed-folder takes it back as the top.
std::string shownFolder(const std::string& folder) {
    return quotedName(folder.empty() ? std::string(".") : folder);
}

// Whether the file begins with the signature of a zip's first record (a file or, for an empty
// archive, the end of the central directory).
bool startsAsZip(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    char head[4] = {};
    bool zipped =
        std::fread(head, 1, sizeof head, in) == sizeof head &&
        (std::memcmp(head, "PK\x03\x04", 4) == 0 || std::memcmp(head, "PK\x05\x06", 4) == 0);
    std::fclose(in);
    return zipped;
}

// One of these marks a folder as holding a feed. The longer list below serves only to find members
// stored twice, so a folder with nothing but a calendar.txt is not taken for a feed.
const char* const kFeedFiles[] = {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt"};
const std::string_view kReadFiles[] = {"stops.txt",          "routes.txt",     "trips.txt",
                                       "stop_times.txt",     "agency.txt",     "calendar.txt",
                                       "calendar_dates.txt", "frequencies.txt"};

// The folders below folder (as paths relative to it, at most depth levels down) that hold a
// feed file, for a folder feed whose files are not at its top.
void feedSubfolders(const std::string& folder, const std::string& relative, int depth,
                    std::vector<std::string>& found) {
    // relative is "" for the top and otherwise begins with "/", so the two join directly. A folder
    // that cannot be opened is passed over.
    DIR* dir = opendir((folder + relative).c_str());
    if (!dir) return;
    // Subfolders are collected first and visited after closedir, so only one directory is open at
    // a time however deep the search goes.
    std::vector<std::string> below;
    bool holds = false;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        for (const char* file : kFeedFiles)
            holds = holds || name == file;
        struct stat info;
        std::string path = folder + relative + "/" + std::string(name);
        // stat follows symbolic links, so linked folders are searched too; the depth limit also
        // ends a loop of links.
        if (depth > 0 && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            below.push_back(relative + "/" + std::string(name));
    }
    closedir(dir);
    // The top itself is not reported. The leading "/" is dropped, so "/a/gtfs" is listed as
    // "a/gtfs", ready to be given to --feed-folder.
    if (holds && !relative.empty()) found.push_back(relative.substr(1));
    // readdir gives names in no fixed order; sorting makes the message the same from run to run.
    std::sort(below.begin(), below.end());
    for (const std::string& sub : below)
        feedSubfolders(folder, sub, depth - 1, found);
}

// A folder feed without a feed file at its top, but with some further down: which to name.
bool checkFolderTop(const FeedFiles& feed, std::string& error) {
    // A single feed file at the top is enough to settle on it. If others are missing, openFile
    // reports them by name when they are read.
    for (const char* file : kFeedFiles) {
        struct stat info;
        if (stat(folderPath(feed, file).c_str(), &info) == 0) return true;
    }
    std::vector<std::string> found;
    // The top is visited with depth 3 and each level below with one less, so folders up to three
    // levels down are looked into.
    feedSubfolders(feed.folder, "", 3, found);
    // With no feed file anywhere, the top is accepted, and opening the first missing file gives
    // the message.
    if (found.empty()) return true;
    std::string list;
    for (const std::string& folder : found)
        list += (list.empty() ? "" : ", ") + quotedName(folder);
    if (found.size() == 1) {
        error = feed.path + " has no feed files at its top, but the folder " + list +
                " has; import it with --feed-folder " + found[0];
        return false;
    }
    error = feed.path + " has no feed files at its top, but " + std::to_string(found.size()) +
            " folders below it have (" + list + "); name the one to import with --feed-folder NAME";
    return false;
}

// Finds the one archive folder that holds the feed's files, or takes the one named.
bool chooseZipFolder(FeedFiles& feed, const std::string* named, std::string& error) {
    // The keys keep their final "/", with "" for the top: "city/stops.txt" counts under "city/".
    std::map<std::string, int> folders;         // archive folder -> how many feed files it holds
    // Holds full member names, so stops.txt in two folders is no clash. The views borrow the
    // archive's strings and are used only while it is open.
    std::unordered_set<std::string_view> read;  // the members of the files the import reads
    zip_int64_t entries = zip_get_num_entries(feed.archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* entry = zip_get_name(feed.archive, static_cast<zip_uint64_t>(i), 0);
        if (!entry) continue;
        std::string_view name = entry;
        std::size_t slash = name.rfind('/');
        std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
        for (const char* file : kFeedFiles)
            if (base == file) ++folders[std::string(name.substr(0, name.size() - base.size()))];
        // Of a member stored twice, the import would read the first and never see the other.
        if (std::find(std::begin(kReadFiles), std::end(kReadFiles), base) != std::end(kReadFiles) &&
            !read.insert(name).second) {
            // This comes before a folder is chosen, so a duplicate is refused even in a folder
            // that would not be imported.
            error = feed.path + " holds " + quotedName(name) +
                    " twice, so which one is the feed's is unclear";
            return false;
        }
    }
    std::string list;
    for (const auto& [folder, files] : folders)
        list += (list.empty() ? "" : ", ") + shownFolder(plainFolder(folder));
    if (named) {
        std::string wanted = plainFolder(*named);
        // The "/" is put back so that the name matches the keys of folders and can be used
        // directly by zipName.
        feed.folder = wanted.empty() ? wanted : wanted + "/";
        if (folders.contains(feed.folder)) return true;
        error = "--feed-folder: " + feed.path + " has no feed files in the folder " +
                shownFolder(wanted) + (list.empty() ? "" : " (they are in " + list + ")");
        return false;
    }
    // With no feed files at all, the top is taken and the missing file is reported when it is
    // opened.
    if (folders.size() <= 1) {
        feed.folder = folders.empty() ? std::string() : folders.begin()->first;
        return true;
    }
    error = feed.path + " holds feed files in " + std::to_string(folders.size()) + " folders (" +
            list + "); name the one to import with --feed-folder NAME";
    return false;
}

}  // namespace

// Settles whether path is a folder or a zip and leaves in feed.folder the prefix that folderPath
// or zipName needs. When it gives false, no archive is left open.
bool openFeed(const std::string& path, const std::string* folder, FeedFiles& feed,
              std::string& error) {
    feed.path = path;
    feed.archive = nullptr;
    // Right for a folder feed; for a zip, chooseZipFolder replaces it with a folder inside the
    // archive.
    feed.folder = path;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        if (folder && !plainFolder(*folder).empty())
            feed.folder = path + "/" + plainFolder(*folder);
        // Naming a folder, even "." for the top, skips the search for feed files; a wrong name
        // then shows when a file is opened.
        return folder || checkFolderTop(feed, error);
    }
    // A zip's directory stands at its end, so reading one needs a file that can be sought in,
    // which a FIFO or a terminal cannot offer.
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a zip file or a folder";
        return false;
    }
    int code = 0;
    feed.archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!feed.archive) {
        // libzip looks for the directory at the end of the file, so a zip that was cut off also
        // counts as "no zip". If the file still begins like one, it is reported as damaged
        // instead.
        if (code == ZIP_ER_NOZIP && !startsAsZip(path)) {
            error = path + ": not a zip file or a folder";
            return false;
        }
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        error = path + ": damaged zip: " + zip_error_strerror(&zipError);
        // This frees the text that zip_error_strerror may have returned, so the message is copied
        // into error first.
        zip_error_fini(&zipError);
        return false;
    }
    if (chooseZipFolder(feed, folder, error)) return true;
    closeFeed(feed);
    return false;
}

void closeFeed(FeedFiles& feed) {
    // zip_discard closes the archive without writing anything back.
    if (feed.archive) zip_discard(feed.archive);
    // Makes a second call harmless. A null archive also stands for a folder feed, so a closed zip
    // feed must not be read from again.
    feed.archive = nullptr;
}

bool hasFile(const FeedFiles& feed, const char* file) {
    if (feed.archive) return zip_name_locate(feed.archive, zipName(feed, file).c_str(), 0) >= 0;
    struct stat info;
    // This is true for a folder of that name too, which openFile then refuses with its own
    // message.
    return stat(folderPath(feed, file).c_str(), &info) == 0;
}

bool readTable(const FeedFiles& feed, const char* file, const std::vector<ColumnSpec>& columns,
               TableRowFn onRow, void* context, std::string& error) {
    OpenFile open;
    if (!openFile(feed, file, open, error)) return false;
    TableReader reader{file, columns, onRow, context, error, {}};
    // reader receives the header and the rows through its operator(), and writes its errors
    // straight into the caller's error. The file is closed when open goes out of scope, whichever
    // way this function returns.
    CsvResult result = readCsv(open.source(), reader);
    switch (result.status) {
        case CsvStatus::Ok:
            break;
        // error was already set by the reader or left by onRow, so it is not overwritten here.
        case CsvStatus::Stopped:
            return false;
        case CsvStatus::FieldTooLarge:
            // The size in this text is written by hand and has to follow kMaxFieldSize if that
            // changes.
            error = std::string(file) + " line " + std::to_string(result.errorLine) +
                    ": a field is larger than 1 MiB";
            return false;
        case CsvStatus::Malformed:
            error = std::string(file) + " line " + std::to_string(result.errorLine) +
                    ": malformed CSV row (a quote inside an unquoted field, text after a "
                    "closing quote, or a quote left open)";
            return false;
        case CsvStatus::ReadError:
            // libzip keeps the reason with the member's handle, which is still open at this point.
            error = open.zipped ? feed.path + ": damaged zip: " + file + ": " +
                                      zip_file_strerror(open.zipped)
                                : std::string(file) + ": read error";
            return false;
        case CsvStatus::Utf16:
            error = std::string(file) + " is UTF-16; GTFS files are UTF-8";
            return false;
    }
    // A file of no bytes, or of nothing but blank lines, is valid CSV without rows, so it arrives
    // here as Ok.
    if (reader.fieldCount == 0) {
        error = std::string(file) + " is empty: it has no header row";
        return false;
    }
    return true;
}
