// bench_inputs: the generated networks shared by the start-up and search benchmarks.
#include "bench_inputs.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "baseline.hpp"
#include "route_generator.hpp"

namespace {

// Empty until prepareBenchNetworks has run, which is how it tells a first call from a later one.
std::vector<BenchNetwork> networks;
std::filesystem::path directory;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    std::exit(1);
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered bytes, so the check has to follow it to notice a write that
    // fails only then.
    file.close();
    if (!file) fail("cannot write " + path);
}

// Counts separators plus one per line: "A - B - C" has two hyphens and so three names. A route
// without a return line adds only its outbound names.
std::size_t countNames(const BaselineNetwork& net) {
    std::size_t names = 0;
    auto count = [&](const std::string& line) {
        // The generator joins names with " - " and never doubles a hyphen.
        for (char c : line)
            names += c == '-';
        names += 1;
    };
    for (std::size_t j = 0; j < net.outboundLines.size(); ++j) {
        count(net.outboundLines[j]);
        if (j < net.returnLines.size()) count(net.returnLines[j]);
    }
    return names;
}

}  // namespace

const std::vector<BenchNetwork>& prepareBenchNetworks() {
    if (!networks.empty()) return networks;

    std::string pattern = (std::filesystem::temp_directory_path() / "busroute-bench-XXXXXX");
    if (!mkdtemp(pattern.data())) fail("cannot create a directory like " + pattern);
    directory = pattern;

    struct Size {
        const char* label;
        int pairs;
        int queries;
    };
    const Size sizes[] = {{"pairs_100", 100, kBenchQueries},
                          {"pairs_1000", 1000, kBenchQueries},
                          {"pairs_5000", 5000, kBenchQueriesLargest}};
    for (auto [label, pairs, queries] : sizes) {
        BenchNetwork net;
        net.label = label;
        net.routePairs = pairs;
        net.outboundPath = directory / (net.label + "_outbound.txt");
        net.returnPath = directory / (net.label + "_return.txt");
        std::string outbound;
        std::string ret;
        generateNetwork(pairs, kBenchSeed, outbound, ret);
        writeFile(net.outboundPath, outbound);
        writeFile(net.returnPath, ret);

        // The files are loaded again because station ids and their number come from the loader,
        // and the queries below are drawn from those ids.
        BaselineNetwork loaded = loadBaseline(net.outboundPath, net.returnPath);
        if (!loaded.ok) fail("cannot read back " + net.outboundPath);
        net.stations = static_cast<int>(loaded.stationNames.size());
        net.names = countNames(loaded);

        // mt19937's output is the same everywhere; the modulo bias is irrelevant here.
        std::mt19937 pick(kBenchSeed + static_cast<unsigned>(pairs));
        // Pairs with equal ends are thrown away and drawn again, so the loop runs until the list
        // is full; it needs at least two stations to finish. The two draws are separate
        // statements, which fixes their order and keeps the list the same in every run.
        while (static_cast<int>(net.queries.size()) < queries) {
            int from = static_cast<int>(pick() % static_cast<unsigned>(net.stations));
            int to = static_cast<int>(pick() % static_cast<unsigned>(net.stations));
            if (from != to) net.queries.emplace_back(from, to);
        }
        networks.push_back(std::move(net));
    }
    return networks;
}

// Call it after the last use of the networks, since the reference handed out by
// prepareBenchNetworks then shows an empty list. A second call does nothing, and clearing both
// variables lets a later prepareBenchNetworks start afresh.
void removeBenchNetworks() {
    if (directory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    directory.clear();
    networks.clear();
}
