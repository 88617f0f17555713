// bench_gtfs: busroute-gtfs importing a generated feed of 10^6 stop_times rows, from a folder
// and from a zip, beside libcsv reading the same stop_times.txt and a plain reading of it.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "gtfs/csv_reader.hpp"
#include "gtfs/gtfs_program.hpp"
#include "gtfs/route_writer.hpp"

namespace {

namespace fs = std::filesystem;

// 100 bus routes of 20 stops, 250 trips each way; every fifth trip leaves out a stop, so each
// direction has a main pattern and a shorter one. 100 * 500 * 20 = 10^6 stop_times rows, minus
// the stops left out.
constexpr int kRoutes = 100, kStopsPerRoute = 20, kTripsPerDirection = 250;

// The constructor makes a private directory, builds the tables as strings, writes them under feed/
// and packs the same files into feed.zip; the destructor deletes the directory with everything in
// it. A file or archive that cannot be written aborts the process, so a finished object has both
// forms of the feed on disk.
struct GeneratedFeed {
    std::string dir;
    std::string zip;
    // Data rows without the header line: 50,000 trips of 20 stops, less one stop in 10,000 of
    // them, makes 990,000.
    long stopTimeRows = 0;
    // Size of the whole stop_times.txt, header line included.
    std::size_t stopTimeBytes = 0;

    GeneratedFeed() {
        std::string pattern = (fs::temp_directory_path() / "bench-gtfs-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so pattern holds the
        // real directory name only after this call.
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        fs::create_directory(dir + "/feed");
        write("agency.txt",
              "agency_id,agency_name,agency_url,agency_timezone\n"
              "BA,Bench Lines,https://bench.example.org,Europe/Berlin\n");
        std::string stops = "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\n";
        std::string routes = "route_id,agency_id,route_short_name,route_long_name,route_type\n";
        std::string trips = "route_id,service_id,trip_id,direction_id,shape_id\n";
        std::string times =
            "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,"
            "drop_off_type,shape_dist_traveled\n";
        char row[160];
        for (int r = 0; r < kRoutes; ++r) {
            std::snprintf(row, sizeof row, "R%03d,BA,%d,Line %d Crosstown,3\n", r, r + 1, r + 1);
            routes += row;
            for (int s = 0; s < kStopsPerRoute; ++s) {
                // Stop ids join route and position, so no two routes share a stop: r = 2, s = 3
                // gives S00203 at 50.02000, 8.01500.
                std::snprintf(row, sizeof row, "S%03d%02d,Street %d Corner %d,%.5f,%.5f,0,\n", r, s,
                              r, s, 50 + r * 0.01, 8 + s * 0.005);
                stops += row;
            }
            for (int t = 0; t < 2 * kTripsPerDirection; ++t) {
                // Even trips run outward and odd ones back. Since 2 and 5 have no common factor,
                // the shortened trips (4, 9, 14, ...) fall on both directions equally, 50 of each
                // 250.
                int direction = t % 2;
                std::snprintf(row, sizeof row, "R%03d,WK,T%03d%03d,%d,SH%03d%d\n", r, r, t,
                              direction, r, direction);
                trips += row;
                int sequence = 0;
                for (int k = 0; k < kStopsPerRoute; ++k) {
                    // The stop left out is the eleventh of the trip, which is s = 10 outward but s
                    // = 9 on the way back.
                    if (t % 5 == 4 && k == kStopsPerRoute / 2) continue;
                    int s = direction == 0 ? k : kStopsPerRoute - 1 - k;
                    // Minutes since midnight: trip 7 at k = 3 gives 300 + 14 + 3 = 317, written as
                    // 05:17:00 and 05:17:30. The last value, 300 + 998 + 19 = 1317, is 21:57, so
                    // no trip runs past midnight.
                    int minute = 300 + t * 2 + k;
                    // sequence goes up only for rows that are written, so a shortened trip is
                    // still numbered 1 to 19 without a gap. The distance follows k instead, so it
                    // keeps rising and jumps over the missing stop, from 2808.9 to 3432.1.
                    std::snprintf(row, sizeof row,
                                  "T%03d%03d,%02d:%02d:00,%02d:%02d:30,S%03d%02d,%d,0,0,%d.%d\n", r,
                                  t, minute / 60, minute % 60, minute / 60, minute % 60, r, s,
                                  ++sequence, k * 312, k % 10);
                    times += row;
                    ++stopTimeRows;
                }
            }
        }
        write("stops.txt", stops);
        write("routes.txt", routes);
        write("trips.txt", trips);
        write("stop_times.txt", times);
        stopTimeBytes = times.size();
        zip = dir + "/feed.zip";
        // Must come after every write, because the archive is filled from the files in the folder.
        makeZip();
    }
    ~GeneratedFeed() {
        // The overload taking an error_code reports a failed removal there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::string folder() const { return dir + "/feed"; }

    // Needs the feed folder to exist already. Binary mode keeps the bytes on disk equal to text,
    // which stopTimeBytes relies on.
    void write(const char* name, const std::string& text) {
        std::FILE* out = std::fopen((folder() + "/" + name).c_str(), "wb");
        if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size()) std::abort();
        std::fclose(out);
    }

    void makeZip() {
        int code = 0;
        zip_t* archive = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!archive) std::abort();
        for (const char* name :
             {"agency.txt", "stops.txt", "routes.txt", "trips.txt", "stop_times.txt"}) {
            // Length -1 means up to the end of the file. Once zip_file_add succeeds the archive
            // owns the source, so it is not freed here.
            zip_source_t* source = zip_source_file(archive, (folder() + "/" + name).c_str(), 0, -1);
            if (!source || zip_file_add(archive, name, source, 0) < 0) std::abort();
        }
        // libzip reads the sources and writes the archive only in zip_close, so the folder's files
        // must still be there at this point, and a failure to read them shows up here.
        if (zip_close(archive) != 0) std::abort();
    }
};

// The feed is built on the first call and shared by all four benchmarks, however often the library
// reruns them. Each one calls this before its timing loop, so the generation is never measured.
const GeneratedFeed& generated() {
    static GeneratedFeed feed;
    return feed;
}

// Every benchmark reports against the same rows and uncompressed bytes of stop_times.txt, so their
// rates compare directly, even for the zip and for imports that take in the other tables too.
void setRows(benchmark::State& state, const GeneratedFeed& feed) {
    state.SetItemsProcessed(state.iterations() * feed.stopTimeRows);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(feed.stopTimeBytes));
    state.counters["stop_times_rows"] = static_cast<double>(feed.stopTimeRows);
}

// The whole import: the feed read and checked, the buses made and both files written.
void importFrom(benchmark::State& state, const std::string& path) {
    const GeneratedFeed& feed = generated();
    // Both outputs lie beside the feed folder, not in it, so they stay out of the input and go
    // away with the feed's directory.
    std::string out = feed.dir + "/out.txt", back = feed.dir + "/ret.txt";
    for (auto _ : state) {
        // Declared inside the loop so that each import starts from empty containers; making and
        // releasing them is therefore part of the measured time.
        Feed tables;
        ImportSummary summary;
        std::vector<BusLines> buses;
        std::unordered_map<std::string, StationPlace> places;
        std::string error;
        // The conditions run in order: the files are written only after an import that succeeded
        // and gave one bus per route, 100 in all.
        if (!importFeed(path, ImportOptions{}, tables, buses, summary, places, error) ||
            buses.size() != kRoutes || !writeRouteFiles(out, back, buses, {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(buses.data());
    }
    setRows(state, feed);
}

void BM_ImportFolder(benchmark::State& state) {
    importFrom(state, generated().folder());
}
void BM_ImportZip(benchmark::State& state) {
    importFrom(state, generated().zip);
}

// Adapts fread to the reader's callback, with the FILE passed as the untyped first argument; it
// gives 0 at the end of the file.
long readPlain(void* file, char* buffer, std::size_t size) {
    return static_cast<long>(std::fread(buffer, 1, size, static_cast<std::FILE*>(file)));
}

// libcsv on stop_times.txt alone, every row handed to a callback that keeps nothing.
void BM_CsvRows(benchmark::State& state) {
    const GeneratedFeed& feed = generated();
    std::string path = feed.folder() + "/stop_times.txt";
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        long rows = 0;
        auto count = [&](const CsvRow& row) {
            rows += static_cast<long>(row.fields.size() > 0);
            return true;
        };
        CsvResult result = readCsv({in, readPlain}, count);
        std::fclose(in);
        // The callback sees the header as a row too, hence the one extra: 990,001.
        if (result.status != CsvStatus::Ok || rows != feed.stopTimeRows + 1) {
            state.SkipWithError("stop_times.txt did not read back");
            return;
        }
    }
    setRows(state, feed);
}

// The yardstick: the same text read in 64 KiB blocks and cut at its line feeds and commas with
// memchr, with no quoting rules at all.
void BM_PlainRead(benchmark::State& state) {
    const GeneratedFeed& feed = generated();
    std::string path = feed.folder() + "/stop_times.txt";
    std::vector<char> block(1 << 16);
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        long lines = 0, commas = 0;
        // Lines may straddle two blocks without harm, since only single bytes are counted. Each
        // scan steps past its match, and at the end of the block memchr gets length 0 and returns
        // null, which ends it.
        for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), in)) > 0;) {
            const char* end = block.data() + n;
            for (const char* p = block.data(); (p = static_cast<const char*>(std::memchr(
                                                    p, '\n', static_cast<std::size_t>(end - p))));
                 ++p)
                ++lines;
            for (const char* p = block.data(); (p = static_cast<const char*>(std::memchr(
                                                    p, ',', static_cast<std::size_t>(end - p))));
                 ++p)
                ++commas;
        }
        std::fclose(in);
        if (lines != feed.stopTimeRows + 1) {
            state.SkipWithError("stop_times.txt did not read back");
            return;
        }
        // Nothing else uses commas, so without this the compiler could drop the second scan.
        benchmark::DoNotOptimize(commas);
    }
    setRows(state, feed);
}

BENCHMARK(BM_PlainRead)->Name("gtfs/plain_read/stop_times")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRows)->Name("gtfs/libcsv_rows/stop_times")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFolder)->Name("gtfs/import/folder")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportZip)->Name("gtfs/import/zip")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
