// bench_inputs: the three generated networks that the start-up and search benchmarks share.
//
// Contract: prepareBenchNetworks generates the networks once (fixed seed, so every run
// measures the same files), writes them into a fresh private directory under the system's
// temporary directory and returns them; removeBenchNetworks deletes that directory. Each
// network carries a fixed list of random station id pairs for the searches and sessions: ids by
// first appearance are the same in busroute and in the baseline, so both answer the same
// questions. The largest network has fewer pairs than the others (kBenchQueriesLargest, the first
// ones of the same seeded sequence): busroute's searches there take about half a second each.
// If the files cannot be written, prepareBenchNetworks prints why and ends the process with
// exit status 1.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct BenchNetwork {
    std::string label;         // "pairs_100", "pairs_1000", "pairs_5000"
    int routePairs;            // as given to generateNetwork
    std::string outboundPath;  // the generated files
    std::string returnPath;
    int stations;                              // as the baseline loads them
    std::size_t names;                         // station names over all route lines
    std::vector<std::pair<int, int>> queries;  // (from, to), from != to, both stations
};

// The networks of 100 route pairs (100 buses, one pair each), 1,000 and 5,000 route pairs.
const std::vector<BenchNetwork>& prepareBenchNetworks();
void removeBenchNetworks();

constexpr unsigned kBenchSeed = 2024;
constexpr int kBenchQueries = 200;        // 100 and 1,000 pairs
constexpr int kBenchQueriesLargest = 20;  // 5,000 pairs
