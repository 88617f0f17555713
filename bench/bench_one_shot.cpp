// bench_one_shot: one route asked on the command line beside the menu that answers the same
// question, on the generated network of 1,000 route pairs (30,861 stations).
//
// Names: oneshot/<form>, each one whole busroute process from exec to exit, real time, its
// standard output into a file of the run's own folder:
//   menu_start_and_one_query  the menu on a pipe: "2", the two ids, "3" (the menu's start-up,
//                             its station list and one route)
//   route_by_ids              --route FROM_ID TO_ID
//   route_by_names            --route with the source's exact name and the destination's name
//                             typed in upper case, which the folded names find
//   route_by_names_json       the same with --format json
// and, in process on the network built once, the lookup that names add to a query:
//   lookup/exact_name         findStation on the exact name (the graph's name index)
//   lookup/folded_name        a fresh index folded over every name, then findStation on the
//                             upper-case name: the one pass a one-shot run makes
//   lookup/typo_name          the same for the lower-case name with two letters of its
//                             longest word swapped, which only the typo rule finds
//   lookup/no_match           the same for a text that no name matches: the nearest names
//   lookup/long_text          the same for 128 K typed letters, refused as far longer than
//                             every name
// and the same five on a network of 15 route pairs (679 stations, a city's size):
// lookup_city/<form>.
// Before anything is timed, the one-shot route's first two lines are checked to be the menu's
// route lines; a difference ends the run with status 1.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "app/station_search.hpp"
#include "bench_inputs.hpp"
#include "network/path_search.hpp"
#include "route_generator.hpp"

extern char** environ;

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_one_shot: %s\n", what.c_str());
    std::exit(1);
}

struct Setup {
    std::string dir, outbound, back, answer;
    int from, to;
    std::string fromName, toName;        // the exact name, and the other in upper case
    std::string cityOutbound, cityBack;  // the small network
};

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The network as busroute builds it at start-up.
Model loadModel(const std::string& outboundPath, const std::string& backPath) {
    Model model = createModel();
    std::FILE* outbound = std::fopen(outboundPath.c_str(), "r");
    std::FILE* back = std::fopen(backPath.c_str(), "r");
    if (outbound == nullptr || back == nullptr) fail("cannot open " + outboundPath);
    ReadResult result = readFile(outbound, back);
    std::fclose(outbound);
    std::fclose(back);
    if (result != ReadResult::Ok) fail("busroute cannot load " + outboundPath);
    buildModel(model);
    return model;
}

void releaseLoaded(Model& model) {
    releaseModel(model);
    freeRouteTables();
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

Setup& setup() {
    static Setup s = [] {
        Setup made;
        char pattern[] = "/tmp/bench_one_shot.XXXXXX";
        if (::mkdtemp(pattern) == nullptr) fail("cannot make a folder");
        made.dir = pattern;
        made.outbound = made.dir + "/outbound.txt";
        made.back = made.dir + "/return.txt";
        made.answer = made.dir + "/answer";
        std::string outbound, back;
        generateNetwork(1000, kBenchSeed, outbound, back);
        if (!writeText(made.outbound, outbound) || !writeText(made.back, back))
            fail("cannot write the network");
        made.cityOutbound = made.dir + "/city_outbound.txt";
        made.cityBack = made.dir + "/city_return.txt";
        generateNetwork(15, kBenchSeed, outbound, back);
        if (!writeText(made.cityOutbound, outbound) || !writeText(made.cityBack, back))
            fail("cannot write the small network");
        // A long route: from station 0 to the farthest of a few candidates that it reaches.
        Model model = loadModel(made.outbound, made.back);
        std::vector<int> route;
        std::size_t longest = 0;
        for (int to = 1000; to < 30000; to += 997) {
            fewestStopsRoute(model.graph, 0, to, route);
            if (route.size() > longest) {
                longest = route.size();
                made.to = to;
            }
        }
        if (longest == 0) fail("no route from station 0");
        made.from = 0;
        made.fromName = getVertex(model.graph, made.from);
        made.toName = upper(getVertex(model.graph, made.to));
        releaseLoaded(model);
        return made;
    }();
    return s;
}

// Runs busroute with args, its standard input the given bytes, its standard output into the
// answer file. Gives the exit status.
int runBusroute(const std::vector<std::string>& args, const std::string& input) {
    int ends[2];
    if (::pipe(ends) != 0) fail("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    posix_spawn_file_actions_addopen(&actions, 1, setup().answer.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = BUSROUTE_PROGRAM;
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (spawned != 0) fail("cannot start busroute");
    for (std::size_t done = 0; done < input.size();) {
        ssize_t wrote = ::write(ends[1], input.data() + done, input.size() - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    ::close(ends[1]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) fail("lost busroute");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string menuInput() {
    return "2\n" + std::to_string(setup().from) + "\n" + std::to_string(setup().to) + "\n3\n";
}

std::vector<std::string> withFiles(std::vector<std::string> args) {
    args.push_back(setup().outbound);
    args.push_back(setup().back);
    return args;
}

// The one-shot route's ids and names lines stand, the same bytes, in the menu's transcript.
void checkSameRoute() {
    if (runBusroute(withFiles({}), menuInput()) != 0) fail("the menu failed");
    std::string menu = readAll(setup().answer);
    if (runBusroute(withFiles({"--route", setup().fromName, setup().toName}), "") != 0)
        fail("the one-shot route failed");
    std::string oneShot = readAll(setup().answer);
    std::size_t second = oneShot.find('\n');
    std::size_t end = second == std::string::npos ? second : oneShot.find('\n', second + 1);
    if (end == std::string::npos || menu.find(oneShot.substr(0, end + 1)) == std::string::npos)
        fail("the one-shot route differs from the menu's");
}

void processRun(benchmark::State& state, std::vector<std::string> args, bool menu) {
    static bool checked = false;
    if (!checked) {
        checkSameRoute();
        checked = true;
    }
    std::vector<std::string> full = withFiles(std::move(args));
    std::string input = menu ? menuInput() : "";
    for (auto _ : state) {
        if (runBusroute(full, input) != 0) fail("busroute failed");
    }
}

enum class Typed { Exact, Folded, Typo, NoMatch, LongText };

// The name in lower case with two neighbours of its longest word swapped: one edit.
std::string withASwap(const std::string& name) {
    std::string text = name;
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::size_t best = 0, bestLength = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find(' ', start), text.size());
        if (end - start > bestLength) {
            best = start;
            bestLength = end - start;
        }
        start = end + 1;
    }
    std::size_t at = best + bestLength / 2;
    while (at + 1 < best + bestLength && text[at] == text[at + 1])
        ++at;
    if (bestLength < 4 || text[at] == text[at + 1]) fail("no word to swap letters in: " + name);
    std::swap(text[at], text[at + 1]);
    return text;
}

void lookup(benchmark::State& state, Typed form, bool city) {
    Model model = city ? loadModel(setup().cityOutbound, setup().cityBack)
                       : loadModel(setup().outbound, setup().back);
    int target = city ? 1 : setup().to;
    std::string name = getVertex(model.graph, target);
    std::string typed;
    MatchKind expected = MatchKind::Station;
    switch (form) {
        case Typed::Exact:
            typed = name;
            break;
        case Typed::Folded:
            typed = upper(name);
            break;
        case Typed::Typo:
            typed = withASwap(name);
            break;
        case Typed::NoMatch:
            typed = "Qwxz Vvjk Ppqy";
            expected = MatchKind::NoMatch;
            break;
        case Typed::LongText:
            typed = std::string(128 * 1024, 'q');
            expected = MatchKind::TooLong;
            break;
    }
    {
        StationIndex index = emptyStationIndex();
        StationMatch match = findStation(model.graph, index, typed);
        if (match.kind != expected || (expected == MatchKind::Station && match.id != target))
            fail("the text \"" + typed.substr(0, 40) + "\" is not answered as expected");
    }
    for (auto _ : state) {
        StationIndex index = emptyStationIndex();
        StationMatch match = findStation(model.graph, index, typed);
        benchmark::DoNotOptimize(match.id);
    }
    releaseLoaded(model);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string from = std::to_string(setup().from), to = std::to_string(setup().to);
    benchmark::RegisterBenchmark("oneshot/menu_start_and_one_query", processRun,
                                 std::vector<std::string>{}, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("oneshot/route_by_ids", processRun,
                                 std::vector<std::string>{"--route", from, to}, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        "oneshot/route_by_names", processRun,
        std::vector<std::string>{"--route", setup().fromName, setup().toName}, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        "oneshot/route_by_names_json", processRun,
        std::vector<std::string>{"--route", setup().fromName, setup().toName, "--format", "json"},
        false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    const std::pair<const char*, Typed> forms[] = {{"exact_name", Typed::Exact},
                                                   {"folded_name", Typed::Folded},
                                                   {"typo_name", Typed::Typo},
                                                   {"no_match", Typed::NoMatch},
                                                   {"long_text", Typed::LongText}};
    for (bool city : {false, true})
        for (const auto& [label, form] : forms) {
            std::string title = std::string(city ? "lookup_city/" : "lookup/") + label;
            benchmark::RegisterBenchmark(title.c_str(), lookup, form, city)
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(setup().outbound.c_str());
    std::remove(setup().back.c_str());
    std::remove(setup().answer.c_str());
    std::remove(setup().cityOutbound.c_str());
    std::remove(setup().cityBack.c_str());
    ::rmdir(setup().dir.c_str());
    return 0;
}
