// fuzz_gtfs_feed: the feed reader of busroute-gtfs on arbitrary tables, as a folder and as a zip.
//
// Input format: the bytes of stops.txt, routes.txt, trips.txt, stop_times.txt and agency.txt in
// that order, each ended by a separator byte 0x1E; a file whose separator never comes is left
// out of the feed (so the last ones may be missing), and the bytes after the fifth separator
// are ignored.
//
// Each input is written as a feed folder and as a zip of the same files, and both are imported.
// Every run must end in one of two ways: refused with one message of one line, or buses that
// writeRouteFiles then writes with their positions file, after which the folder of the targets
// holds the three files and nothing else: in each route file a name line per bus and a line per
// route pair (a return line of one station ends in " -"), and at most a line per station in the
// positions file. The zip must give what the folder gives: the same buses and positions, or the
// same message once the feed's path at its start is replaced. Any difference aborts, so that
// the fuzzer keeps the input; leaks are found by LeakSanitizer.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gtfs/bus_lines.hpp"
#include "gtfs/gtfs_program.hpp"
#include "gtfs/route_writer.hpp"

namespace {

namespace fs = std::filesystem;

constexpr unsigned char kSeparator = 0x1e;
constexpr const char* kFiles[] = {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt",
                                  "agency.txt"};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_gtfs_feed: %s\n", what.c_str());
    std::abort();
}

// The run's own folder under the temporary folder (TMPDIR), removed when the fuzzer exits
// through exit(); libFuzzer ends timed runs without it, so fuzz_one.sh points TMPDIR at a
// folder of its own that it removes.
const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-gtfs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("cannot make a temporary folder");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(workFolder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) fail("cannot write " + path.string());
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) fail("cannot write " + path.string());
}

struct Files {
    std::vector<std::pair<const char*, std::string_view>> present;
};

Files splitInput(std::string_view input) {
    Files files;
    for (const char* name : kFiles) {
        std::size_t end = input.find(static_cast<char>(kSeparator));
        if (end == std::string_view::npos) break;
        files.present.emplace_back(name, input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    return files;
}

void writeZip(const fs::path& path, const Files& files) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) fail("cannot make the zip");
    for (const auto& [name, bytes] : files.present) {
        // The bytes stay in the input until zip_close has written them.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name, source, 0) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            fail("cannot add to the zip");
        }
    }
    if (zip_close(archive) != 0) fail("cannot write the zip");
}

struct Outcome {
    bool imported;
    std::vector<BusLines> buses;
    std::unordered_map<std::string, StationPlace> places;
    std::string error;  // with the feed's path at its start replaced by FEED
};

Outcome import(const std::string& path) {
    Outcome outcome{};
    Feed feed;
    ImportSummary summary;
    outcome.imported = importFeed(path, ImportOptions{}, feed, outcome.buses, summary,
                                  outcome.places, outcome.error);
    if (outcome.imported) return outcome;
    if (outcome.error.empty()) fail("a refusal without a message");
    if (outcome.error.find('\n') != std::string::npos) fail("a message of more than one line");
    // Only the messages about the feed itself begin with its path; ids that hold it elsewhere
    // (the fuzzer learns it from the comparisons) stay as they are.
    if (outcome.error.starts_with(path)) outcome.error.replace(0, path.size(), "FEED");
    return outcome;
}

bool sameBuses(const Outcome& a, const Outcome& b) {
    if (a.buses.size() != b.buses.size()) return false;
    for (std::size_t i = 0; i < a.buses.size(); ++i) {
        const BusLines &x = a.buses[i], &y = b.buses[i];
        if (x.name != y.name || x.pairs.size() != y.pairs.size()) return false;
        for (std::size_t p = 0; p < x.pairs.size(); ++p)
            if (x.pairs[p].outbound != y.pairs[p].outbound || x.pairs[p].back != y.pairs[p].back)
                return false;
    }
    return positionsText(a.buses, a.places) == positionsText(b.buses, b.places);
}

std::size_t linesIn(const fs::path& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) fail("a written file is not there");
    std::size_t lines = 0;
    for (int c; (c = std::fgetc(in)) != EOF;)
        lines += c == '\n';
    std::fclose(in);
    return lines;
}

// A bus has a route pair or more; an outbound line at least two stations, a return line one
// (the outbound's last) or at least two.
void checkPairs(const std::vector<BusLines>& buses) {
    for (const BusLines& bus : buses) {
        if (bus.pairs.empty()) fail("a bus without a route pair");
        for (const LinePair& pair : bus.pairs) {
            if (pair.outbound.size() < 2) fail("an outbound line of fewer than two stations");
            if (pair.back.empty() ||
                (pair.back.size() == 1 && pair.back.front() != pair.outbound.back()))
                fail("a return line of one station that is not where the outbound ends");
        }
    }
}

// Writes the buses with their positions and checks what the folder of the targets then holds.
void writeAndCheck(const Outcome& outcome, const fs::path& targets) {
    const std::vector<BusLines>& buses = outcome.buses;
    checkPairs(buses);
    const fs::path outbound = targets / "out.txt", back = targets / "ret.txt",
                   positions = targets / "pos.txt";
    std::string error;
    if (!writeRouteFiles(outbound.string(), back.string(), buses,
                         {{positions.string(), positionsText(buses, outcome.places)}}, error))
        fail("the route files were not written: " + error);
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(targets)) {
        static_cast<void>(entry);
        ++entries;
    }
    if (entries != 3) fail("the targets' folder holds more than the three files");
    NetworkSize size = networkSize(buses);
    const std::size_t lines = buses.size() + size.pairs;
    if (linesIn(outbound) != lines || linesIn(back) != lines)
        fail("a route file without a name line per bus and a line per route pair");
    if (linesIn(positions) > size.stations) fail("a positions file with more lines than stations");
    fs::remove(outbound);
    fs::remove(back);
    fs::remove(positions);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& work = workFolder();
    const fs::path folder = work / "feed", zipPath = work / "feed.zip", targets = work / "out";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    fs::create_directories(targets);

    Files files = splitInput({reinterpret_cast<const char*>(data), size});
    for (const auto& [name, bytes] : files.present)
        writeBytes(folder / name, bytes);
    Outcome fromFolder = import(folder.string());
    // libzip writes no archive without files; such a feed is compared as a folder alone.
    if (!files.present.empty()) writeZip(zipPath, files);
    Outcome fromZip = files.present.empty() ? fromFolder : import(zipPath.string());
    if (fromFolder.imported != fromZip.imported || fromFolder.error != fromZip.error ||
        !sameBuses(fromFolder, fromZip))
        fail("the zip and the folder differ: \"" + fromFolder.error + "\" and \"" + fromZip.error +
             "\"");
    if (fromFolder.imported && !fromFolder.buses.empty()) writeAndCheck(fromFolder, targets);
    return 0;
}
