// bench_check: busroute-check on generated route files of 10^4, 10^5 and 10^6 stations, with
// and without the drawing, beside busroute's own start-up on the same files, in time and in
// memory, to show that checking grows linearly with the files and stays within a small factor
// of what busroute itself spends to load them.
//
// Names: startup/<stations> (busroute's start-up in process: both files read, the network
// built, everything released, as a run that ends at once does), check/<stations> and
// check_dot/<stations> (one whole check as the tool runs it: read with the program's reader,
// build, every check, the summary, the release; its findings go to a file, the drawing of
// check_dot to another, in the benchmark's own folder). Items: stations. memory/startup,
// memory/check and memory/check_dot run the same work once on 10^6 stations in a child process
// of this binary and report its peak resident set (counter peak_kib).
//
// startup_wide/1000000 and check_wide/1000000 do the same on names beyond ASCII, on which the
// check of names that look alike runs.
//
// The files: 100 buses; each route pair runs 49 stations of its own and then a hub that every
// pair shares, and returns the same way reversed, so the network is one strongly connected part
// and the checks find nothing but the bus codes the listing cannot show.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "check/route_check.hpp"

namespace {

constexpr int kBuses = 100;
constexpr int kStationsPerPair = 49;

struct Files {
    std::string outbound;
    std::string ret;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_check: %s\n", what.c_str());
    std::exit(1);
}

std::filesystem::path& directory() {
    static std::filesystem::path dir;
    return dir;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) fail("cannot write " + path);
}

// wide: the station names go beyond ASCII ("Stanice č 12"), so that the check of names that
// look alike (their confusable skeletons) runs on every name; with ASCII names alone it has
// nothing to do.
Files generate(int stations, bool wide) {
    std::string outbound;
    std::string ret;
    int pairs = (stations + kStationsPerPair - 1) / kStationsPerPair;
    int pairsPerBus = (pairs + kBuses - 1) / kBuses;
    int next = 0;
    std::vector<std::string> names;
    for (int bus = 0; bus < kBuses; ++bus) {
        std::string name = "Bus " + std::to_string(bus + 1) + "\n";
        outbound += name;
        ret += name;
        for (int k = 0; k < pairsPerBus && next < stations; ++k) {
            names.clear();
            for (int s = 0; s < kStationsPerPair && next < stations; ++s)
                names.push_back((wide ? "Stanice \xC4\x8D " : "Station ") + std::to_string(next++));
            names.emplace_back("Central Square");
            for (std::size_t i = 0; i < names.size(); ++i)
                outbound += (i == 0 ? "" : " - ") + names[i];
            for (std::size_t i = names.size(); i-- > 0;)
                ret += names[i] + (i == 0 ? "" : " - ");
            outbound += '\n';
            ret += '\n';
        }
    }
    if (directory().empty()) {
        std::string pattern =
            std::filesystem::temp_directory_path() / "busroute-check-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) fail("cannot create a directory like " + pattern);
        directory() = pattern;
    }
    std::string tag = (wide ? "wide_" : "") + std::to_string(stations);
    Files files{directory() / ("out_" + tag + ".txt"), directory() / ("ret_" + tag + ".txt")};
    writeFile(files.outbound, outbound);
    writeFile(files.ret, ret);
    return files;
}

const Files& filesFor(int stations, bool wide = false) {
    static std::vector<std::pair<int, Files>> made;
    int key = wide ? -stations : stations;
    for (const auto& [count, files] : made) {
        if (count == key) return files;
    }
    made.emplace_back(key, generate(stations, wide));
    return made.back().second;
}

// busroute's start-up on the files, as a run that ends at once does it.
void startUp(const Files& files) {
    freeRouteTables();
    std::FILE* outbound = std::fopen(files.outbound.c_str(), "r");
    std::FILE* back = std::fopen(files.ret.c_str(), "r");
    if (outbound == nullptr || back == nullptr) fail("cannot open the generated files");
    if (readFile(outbound, back) != ReadResult::Ok) fail("busroute refuses the generated files");
    std::fclose(outbound);
    std::fclose(back);
    Model model = createModel();
    buildModel(model);
    benchmark::DoNotOptimize(model.graph.vertices->next);
    releaseModel(model);
    freeRouteTables();
}

// One whole check, its findings written to a file of the benchmark's folder.
void checkOnce(const Files& files, bool draw) {
    std::string findings = (directory() / "findings.txt").string();
    std::string drawing = (directory() / "network.dot").string();
    std::FILE* sink = std::fopen(findings.c_str(), "w");
    if (sink == nullptr) fail("cannot write " + findings);
    CheckRequest request{files.outbound.c_str(), files.ret.c_str(),
                         draw ? drawing.c_str() : nullptr, false};
    // The bus codes of buses 79 to 100 are warnings, not errors: the status is 0.
    if (checkRouteFiles(request, sink) != 0) fail("the generated files do not check clean");
    std::fclose(sink);
}

void startup(benchmark::State& state) {
    int stations = static_cast<int>(state.range(0));
    const Files& files = filesFor(stations);
    for (auto _ : state)
        startUp(files);
    state.SetItemsProcessed(state.iterations() * stations);
}

void startupWide(benchmark::State& state) {
    int stations = static_cast<int>(state.range(0));
    const Files& files = filesFor(stations, true);
    for (auto _ : state)
        startUp(files);
    state.SetItemsProcessed(state.iterations() * stations);
}

void runCheck(benchmark::State& state, bool draw, bool wide = false) {
    int stations = static_cast<int>(state.range(0));
    const Files& files = filesFor(stations, wide);
    for (auto _ : state)
        checkOnce(files, draw);
    state.SetItemsProcessed(state.iterations() * stations);
}

void check(benchmark::State& state) {
    runCheck(state, false);
}
void checkDot(benchmark::State& state) {
    runCheck(state, true);
}
void checkWide(benchmark::State& state) {
    runCheck(state, false, true);
}

// ---- Peak memory ---------------------------------------------------------------------------
std::string selfPath;

// The child's side: the work once, then the peak resident set in KiB. VmHWM is this process
// image's own peak; ru_maxrss would also count pages shared with the parent until the exec.
int peakMemoryChild(const std::string& what, const std::string& outbound, const std::string& ret,
                    const std::string& folder) {
    directory() = folder;
    Files files{outbound, ret};
    if (what == "startup") {
        startUp(files);
    } else {
        checkOnce(files, what == "check_dot");
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    long kib = -1;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) kib = std::stol(line.substr(6));
    }
    std::printf("%ld\n", kib);
    return 0;
}

void peakMemory(benchmark::State& state, const std::string& what) {
    const Files& files = filesFor(static_cast<int>(state.range(0)));
    long kib = 0;
    for (auto _ : state) {
        // Every path is one that mkdtemp made, so it needs no quoting for the shell.
        std::string command = selfPath + " --peak-memory " + what + " " + files.outbound + " " +
                              files.ret + " " + directory().string();
        std::FILE* child = popen(command.c_str(), "r");
        if (child == nullptr) fail("memory child failed");
        bool read = std::fscanf(child, "%ld", &kib) == 1;
        if (pclose(child) != 0 || !read) fail("memory child failed");
    }
    state.counters["peak_kib"] = static_cast<double>(kib);
}

}  // namespace

// busroute's start-up runs before the checks of each size, so that the figures to compare stand
// side by side.
BENCHMARK(startup)
    ->Name("startup")
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(check)
    ->Name("check")
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(checkDot)
    ->Name("check_dot")
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);

// The same on names beyond ASCII, where the confusable check runs on every name.
BENCHMARK(startupWide)->Name("startup_wide")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(checkWide)->Name("check_wide")->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--peak-memory") == 0)
        return peakMemoryChild(argv[2], argv[3], argv[4], argv[5]);
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    for (const char* what : {"startup", "check", "check_dot"}) {
        benchmark::RegisterBenchmark((std::string("memory/") + what).c_str(),
                                     [what](benchmark::State& state) { peakMemory(state, what); })
            ->Arg(1000000)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!directory().empty()) std::filesystem::remove_all(directory());
    return 0;
}
