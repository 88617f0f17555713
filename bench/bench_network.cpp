// bench_network: start-up and search on the three generated networks, each implementation
// beside the others in one run, so that every ratio compares figures measured together.
//
// Names: startup/<implementation>/<network> and search/<implementation>/<network>. A start-up
// iteration loads both files into a network (release excluded: the program releases only at
// exit); its items are station names, so items_per_second reads as names per second. A search
// iteration answers the network's fixed list of query pairs; its items are queries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "baseline.hpp"
#include "bench_networks.hpp"

namespace {

void startupBaseline(benchmark::State& state, const BenchNetwork& net) {
    for (auto _ : state) {
        BaselineNetwork loaded = loadBaseline(net.outboundPath, net.returnPath);
        benchmark::DoNotOptimize(loaded.hopTo.data());
        state.PauseTiming();
        BaselineNetwork released = std::move(loaded);
        (void)released;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(net.names));
    state.counters["stations"] = net.stations;
    state.counters["names"] = static_cast<double>(net.names);
}

void searchBaseline(benchmark::State& state, const BenchNetwork& net) {
    BaselineNetwork loaded = loadBaseline(net.outboundPath, net.returnPath);
    std::int64_t stops = 0;
    for (auto _ : state) {
        for (auto [from, to] : net.queries) {
            std::vector<int> route = baselineRoute(loaded, from, to);
            stops += static_cast<std::int64_t>(route.size());
            benchmark::DoNotOptimize(route.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(net.queries.size()));
    state.counters["stops_per_query"] =
        static_cast<double>(stops) /
        static_cast<double>(state.iterations() * static_cast<std::int64_t>(net.queries.size()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const BenchNetwork& net : prepareBenchNetworks()) {
        benchmark::RegisterBenchmark(("startup/baseline/" + net.label).c_str(), startupBaseline,
                                     net)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("search/baseline/" + net.label).c_str(), searchBaseline, net)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeBenchNetworks();
    return 0;
}
