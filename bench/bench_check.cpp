// bench_check: busroute-check on generated route files of 10^4, 10^5 and 10^6 stations, with
// and without the drawing, to show that checking grows linearly with the files.
//
// Names: check/<stations> and check_dot/<stations>. Each iteration is one whole check as the
// tool runs it (read with the program's reader, build, every check, the summary) with its
// output going to /dev/null; check_dot also writes the DOT drawing there. Items: stations.
//
// The files: 100 buses; each route pair runs 49 stations of its own and then a hub that every
// pair shares, and returns the same way reversed, so the network is one strongly connected part
// and the checks find nothing but the bus codes the listing cannot show.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

Files generate(int stations) {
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
                names.push_back("Station " + std::to_string(next++));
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
    Files files{directory() / ("out_" + std::to_string(stations) + ".txt"),
                directory() / ("ret_" + std::to_string(stations) + ".txt")};
    writeFile(files.outbound, outbound);
    writeFile(files.ret, ret);
    return files;
}

const Files& filesFor(int stations) {
    static std::vector<std::pair<int, Files>> made;
    for (const auto& [count, files] : made) {
        if (count == stations) return files;
    }
    made.emplace_back(stations, generate(stations));
    return made.back().second;
}

void runCheck(benchmark::State& state, bool draw) {
    int stations = static_cast<int>(state.range(0));
    const Files& files = filesFor(stations);
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) fail("cannot open /dev/null");
    CheckRequest request{files.outbound.c_str(), files.ret.c_str(), draw ? "/dev/null" : nullptr,
                         false};
    for (auto _ : state) {
        // The bus codes of buses 79 to 100 are warnings, not errors: the status is 0.
        if (checkRouteFiles(request, sink) != 0) fail("the generated files do not check clean");
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * stations);
}

void check(benchmark::State& state) {
    runCheck(state, false);
}
void checkDot(benchmark::State& state) {
    runCheck(state, true);
}

}  // namespace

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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!directory().empty()) std::filesystem::remove_all(directory());
    return 0;
}
