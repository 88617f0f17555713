// bench_network: start-up, search, whole sessions and peak memory on the three generated
// networks, each implementation beside the others in one run, so that every ratio compares
// figures measured together.
//
// Names: <what>/<implementation>/<network>, implementation busroute or baseline, and for
// sessions also networkx (bench/networkx_session.py).
//   startup  loads both files into a network: for busroute createGraph, createBusTable, opening
//            both files, readFile, copyData, makeBusTable, dataProcess and adjustBusVal; the
//            release is not timed (the program releases only at exit). Items: station names.
//   search   answers the network's fixed list of query pairs; busroute through fewestStopsRoute,
//            the search and walk back that a route query runs. Items: queries.
//   journeys  answers the same query pairs as --route --journeys does beside its route: the ride
//            index made from the built route pairs (indexRides) and the round-based search with
//            its journeys rebuilt (paretoJourneys), per query; compare with search/busroute,
//            whose queries are the same. Items: queries; counter journeys_per_query.
//   search_trees  the part of busroute's search that its interface fixes: the caller's two
//            trees made, each built at once from every station the search discovers in
//            ascending id, and released, per query, without the search. Items: queries.
//   session  one whole process from exec to exit, its input from a pipe: a route query ("2",
//            source, destination) per query pair of the network, then "3", output to /dev/null.
//            Real time.
//   memory   one process that starts up and reports its peak resident set (counter peak_kib,
//            the VmHWM of /proc/self/status).
// Before a network's first search or session is timed, every query's route is checked to be the
// same for busroute and the baseline, and the whole output of the three sessions to be the same
// bytes; a difference ends the run with status 1.
//
// The same binary is the memory benchmark's child: bench_network --peak-memory IMPL OUT RET.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "baseline.hpp"
#include "bench_inputs.hpp"
#include "network/bus_table.hpp"
#include "network/graph.hpp"
#include "network/journeys.hpp"
#include "network/path_search.hpp"

extern char** environ;

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_network: %s\n", what.c_str());
    std::exit(1);
}

// ---- busroute's start-up and release, as runBusroute performs them -------------------------
void startBusroute(const BenchNetwork& net, Model& run, bool withRoutePairs = false) {
    run = createModel();
    std::FILE* outbound = std::fopen(net.outboundPath.c_str(), "r");
    std::FILE* returnFile = std::fopen(net.returnPath.c_str(), "r");
    if (outbound == nullptr || returnFile == nullptr) fail("cannot open " + net.outboundPath);
    ReadResult result = readFile(outbound, returnFile);
    std::fclose(outbound);
    std::fclose(returnFile);
    if (result != ReadResult::Ok) fail("busroute cannot load " + net.outboundPath);
    buildModel(run, withRoutePairs);
}

// Empties the route tables too, so that the next start-up begins as a fresh process would.
void releaseBusroute(Model& run) {
    releaseModel(run);
    freeRouteTables();
}

// ---- Start-up and search -------------------------------------------------------------------
void startupBusroute(benchmark::State& state, const BenchNetwork& net) {
    for (auto _ : state) {
        Model run;
        startBusroute(net, run);
        benchmark::DoNotOptimize(run.graph.vertices);
        state.PauseTiming();
        releaseBusroute(run);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(net.names));
}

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

void checkRoutes(const BenchNetwork& net);

void searchBusroute(benchmark::State& state, const BenchNetwork& net) {
    checkRoutes(net);
    Model run;
    startBusroute(net, run);
    std::vector<int> route;
    for (auto _ : state) {
        for (auto [from, to] : net.queries) {
            fewestStopsRoute(run.graph, from, to, route);
            benchmark::DoNotOptimize(route.data());
        }
    }
    releaseBusroute(run);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(net.queries.size()));
}

// What --journeys adds to a route query: the ride index is made per query, as a one-shot run
// makes it once for its one question.
void journeysBusroute(benchmark::State& state, const BenchNetwork& net) {
    Model run;
    startBusroute(net, run, true);
    std::int64_t journeys = 0;
    for (auto _ : state) {
        for (auto [from, to] : net.queries) {
            RideIndex index = indexRides(run.routePairs);
            std::vector<Journey> found = paretoJourneys(index, from, to);
            journeys += static_cast<std::int64_t>(found.size());
            benchmark::DoNotOptimize(found.data());
        }
    }
    releaseBusroute(run);
    std::int64_t queries = state.iterations() * static_cast<std::int64_t>(net.queries.size());
    state.SetItemsProcessed(queries);
    state.counters["journeys_per_query"] =
        static_cast<double>(journeys) / static_cast<double>(queries);
}

// What the search's interface alone costs: for each query, the caller's two trees made, filled
// with the stations that the search discovers (their distances and predecessors) as the search
// fills them, and released, without the search itself.
void searchTrees(benchmark::State& state, const BenchNetwork& net) {
    std::vector<std::vector<std::pair<int, int>>> discovered;  // per query: (id, distance)
    {
        Model run;
        startBusroute(net, run);
        for (auto [from, to] : net.queries) {
            Jrb* distance = make_jrb();
            Jrb* predecessor = make_jrb();
            shortestPath(run.graph, from, to, distance, predecessor);
            auto& ids = discovered.emplace_back();
            for (Jrb* e = distance->next; e != distance; e = e->next)
                ids.emplace_back(jval_i(e->key), jval_i(e->val));
            jrb_free_tree(distance);
            jrb_free_tree(predecessor);
        }
        releaseBusroute(run);
    }
    std::vector<std::vector<int>> byId(discovered.size());
    for (std::size_t q = 0; q < discovered.size(); ++q) {
        for (auto [id, hops] : discovered[q])
            byId[q].push_back(id);
    }
    // As the search fills them: each tree built at once from its values in ascending id.
    std::int64_t entries = 0;
    std::vector<Jval> vals;
    for (auto _ : state) {
        for (std::size_t q = 0; q < discovered.size(); ++q) {
            const std::vector<int>& ids = byId[q];
            Jrb* distance = make_jrb();
            Jrb* predecessor = make_jrb();
            vals.resize(ids.size());
            for (std::size_t i = 0; i < ids.size(); ++i)
                vals[i] = new_jval_i(discovered[q][i].second);
            jrb_build_sorted_int(distance, ids.data(), vals.data(), ids.size());
            for (std::size_t i = 0; i < ids.size(); ++i)
                vals[i] = new_jval_i(ids[i]);
            jrb_build_sorted_int(predecessor, ids.data(), vals.data(), ids.size());
            jrb_free_tree(distance);
            jrb_free_tree(predecessor);
            entries += static_cast<std::int64_t>(ids.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(net.queries.size()));
    state.counters["stations_per_query"] =
        static_cast<double>(entries) /
        static_cast<double>(state.iterations() * static_cast<std::int64_t>(net.queries.size()));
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

// Both answer every query with the same stations, or both find none. Checked once per network.
void checkRoutes(const BenchNetwork& net) {
    static std::vector<std::string> checked;
    if (std::find(checked.begin(), checked.end(), net.label) != checked.end()) return;
    checked.push_back(net.label);
    Model run;
    startBusroute(net, run);
    BaselineNetwork loaded = loadBaseline(net.outboundPath, net.returnPath);
    std::vector<int> ours;
    for (auto [from, to] : net.queries) {
        fewestStopsRoute(run.graph, from, to, ours);
        std::reverse(ours.begin(), ours.end());
        if (ours != baselineRoute(loaded, from, to)) {
            fail("routes differ on " + net.label + " from " + std::to_string(from) + " to " +
                 std::to_string(to));
        }
    }
    releaseBusroute(run);
}

// ---- Processes -----------------------------------------------------------------------------
// Runs program with args, its standard input the given bytes through a pipe, its standard
// output into the file outPath. Gives the exit status, or -1 when it did not exit normally.
int runProcess(const std::string& program, const std::vector<std::string>& args,
               const std::string& input, const std::string& outPath) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) fail("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    if (spawned != 0) fail("cannot start " + program);
    // The entries fit a pipe's buffer many times over, so writing them all first cannot block.
    std::size_t done = 0;
    while (done < input.size()) {
        ssize_t wrote = ::write(pipeEnds[1], input.data() + done, input.size() - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    ::close(pipeEnds[1]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) fail("lost " + program);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string sessionInput(const BenchNetwork& net) {
    std::string input;
    for (auto [from, to] : net.queries)
        input += "2\n" + std::to_string(from) + "\n" + std::to_string(to) + "\n";
    input += "3\n";
    return input;
}

const std::string kBusroute = BUSROUTE_PROGRAM;
const std::string kBaselineSession = BASELINE_SESSION_PROGRAM;
const std::string kNetworkxSession = NETWORKX_SESSION_PROGRAM;

void checkSessions(const BenchNetwork& net);

void session(benchmark::State& state, const std::string& program, const BenchNetwork& net) {
    checkSessions(net);
    std::string input = sessionInput(net);
    std::vector<std::string> args{net.outboundPath, net.returnPath};
    for (auto _ : state) {
        if (runProcess(program, args, input, "/dev/null") != 0) fail(program + " failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(net.queries.size()));
}

// All three print the same bytes for the whole session. Checked once per network.
void checkSessions(const BenchNetwork& net) {
    static std::vector<std::string> checked;
    if (std::find(checked.begin(), checked.end(), net.label) != checked.end()) return;
    checked.push_back(net.label);
    std::string input = sessionInput(net);
    std::vector<std::string> args{net.outboundPath, net.returnPath};
    std::string oursPath = net.outboundPath + ".busroute_session";
    std::string theirsPath = net.outboundPath + ".baseline_session";
    std::string scriptPath = net.outboundPath + ".networkx_session";
    if (runProcess(kBusroute, args, input, oursPath) != 0) fail("busroute session failed");
    if (runProcess(kBaselineSession, args, input, theirsPath) != 0) fail("baseline failed");
    if (runProcess(kNetworkxSession, args, input, scriptPath) != 0) fail("networkx script failed");
    std::string ours = readAll(oursPath);
    if (ours != readAll(theirsPath) || ours.empty())
        fail("busroute's and the baseline's sessions differ on " + net.label);
    if (ours != readAll(scriptPath))
        fail("busroute's and the networkx script's sessions differ on " + net.label);
}

// ---- Peak memory ---------------------------------------------------------------------------
std::string selfPath;

// The child's side: start up once, then report the peak resident set in KiB.
int peakMemoryChild(const std::string& impl, const std::string& outPath,
                    const std::string& retPath) {
    BenchNetwork net;
    net.outboundPath = outPath;
    net.returnPath = retPath;
    std::uintptr_t witness = 0;
    if (impl == "busroute") {
        Model run;
        startBusroute(net, run);
        witness = reinterpret_cast<std::uintptr_t>(run.graph.vertices->next);
    } else {
        BaselineNetwork loaded = loadBaseline(outPath, retPath);
        witness = loaded.hopTo.size();
    }
    // VmHWM is this process image's own peak: ru_maxrss would also count the parent's pages,
    // which a spawned child shares until it execs.
    std::ifstream status("/proc/self/status");
    std::string line;
    long kib = -1;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) kib = std::stol(line.substr(6));
    }
    std::printf("%ld %u\n", kib, static_cast<unsigned>(witness & 1));
    return 0;
}

void peakMemory(benchmark::State& state, const std::string& impl, const BenchNetwork& net) {
    std::string outPath = net.outboundPath + "." + impl + "_rss";
    long kib = 0;
    for (auto _ : state) {
        std::vector<std::string> args{"--peak-memory", impl, net.outboundPath, net.returnPath};
        if (runProcess(selfPath, args, "", outPath) != 0) fail("memory child failed");
        std::istringstream(readAll(outPath)) >> kib;
    }
    state.counters["peak_kib"] = static_cast<double>(kib);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--peak-memory") == 0)
        return peakMemoryChild(argv[2], argv[3], argv[4]);
    char resolved[4096];
    ssize_t length = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (length <= 0) fail("cannot find my own executable");
    selfPath.assign(resolved, static_cast<std::size_t>(length));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const BenchNetwork& net : prepareBenchNetworks()) {
        const std::string& n = net.label;
        benchmark::RegisterBenchmark(("startup/busroute/" + n).c_str(), startupBusroute, net)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("startup/baseline/" + n).c_str(), startupBaseline, net)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("search/busroute/" + n).c_str(), searchBusroute, net)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("search/baseline/" + n).c_str(), searchBaseline, net)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("search_trees/busroute/" + n).c_str(), searchTrees, net)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("journeys/busroute/" + n).c_str(), journeysBusroute, net)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("session/busroute/" + n).c_str(), session, kBusroute, net)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("session/baseline/" + n).c_str(), session, kBaselineSession,
                                     net)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("session/networkx/" + n).c_str(), session, kNetworkxSession,
                                     net)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("memory/busroute/" + n).c_str(), peakMemory,
                                     std::string("busroute"), net)
            ->Iterations(1)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("memory/baseline/" + n).c_str(), peakMemory,
                                     std::string("baseline"), net)
            ->Iterations(1)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeBenchNetworks();
    return 0;
}
