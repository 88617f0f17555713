// strong_parts: Tarjan's strongly connected components, run with an explicit stack.
#include "check/strong_parts.hpp"

#include <algorithm>
#include <utility>

#include "containers/jrb.hpp"

Hops collectHops(Graph g, int stationCount) {
    Hops hops;
    hops.start.assign(static_cast<std::size_t>(stationCount) + 1, 0);
    for (Jrb* e = g.edges->next; e != g.edges; e = e->next) {
        int from = jval_i(e->key);
        auto* tree = static_cast<Jrb*>(jval_v(e->val));
        for (Jrb* hop = tree->next; hop != tree; hop = hop->next)
            hops.to.push_back(jval_i(hop->key));
        // edges is walked in ascending from id, so the run of this station ends here.
        hops.start[static_cast<std::size_t>(from) + 1] = static_cast<int>(hops.to.size());
    }
    // Stations without hops end their (empty) run where the station before them ended.
    for (std::size_t s = 1; s < hops.start.size(); ++s)
        hops.start[s] = std::max(hops.start[s], hops.start[s - 1]);
    return hops;
}

StrongParts findStrongParts(Graph g, int stationCount) {
    auto n = static_cast<std::size_t>(stationCount);
    Hops hops = collectHops(g, stationCount);
    constexpr int kUnseen = -1;
    std::vector<int> index(n, kUnseen), low(n, 0), component(n, kUnseen);
    std::vector<int> stack;                  // Tarjan's stack of open stations
    std::vector<std::pair<int, int>> calls;  // the search path: station, next hop to try
    std::vector<bool> onStack(n, false);
    int counter = 0;
    int components = 0;

    for (int root = 0; root < stationCount; ++root) {
        if (index[static_cast<std::size_t>(root)] != kUnseen) continue;
        calls.emplace_back(root, hops.start[static_cast<std::size_t>(root)]);
        index[static_cast<std::size_t>(root)] = low[static_cast<std::size_t>(root)] = counter++;
        stack.push_back(root);
        onStack[static_cast<std::size_t>(root)] = true;
        while (!calls.empty()) {
            auto& [v, next] = calls.back();
            auto vi = static_cast<std::size_t>(v);
            if (next < hops.start[vi + 1]) {
                int w = hops.to[static_cast<std::size_t>(next++)];
                auto wi = static_cast<std::size_t>(w);
                if (index[wi] == kUnseen) {
                    index[wi] = low[wi] = counter++;
                    stack.push_back(w);
                    onStack[wi] = true;
                    calls.emplace_back(w, hops.start[wi]);  // invalidates v and next
                } else if (onStack[wi]) {
                    low[vi] = std::min(low[vi], index[wi]);
                }
                continue;
            }
            // All hops of v are done: v closes a component when nothing below it reached
            // higher up the search path.
            if (low[vi] == index[vi]) {
                int w = 0;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[static_cast<std::size_t>(w)] = false;
                    component[static_cast<std::size_t>(w)] = components;
                } while (w != v);
                ++components;
            }
            int done = v;
            calls.pop_back();
            if (!calls.empty()) {
                auto parent = static_cast<std::size_t>(calls.back().first);
                low[parent] = std::min(low[parent], low[static_cast<std::size_t>(done)]);
            }
        }
    }

    // Renumber the components by their lowest station id.
    StrongParts result;
    result.hops = hops.to.size();
    result.partOf.assign(n, 0);
    std::vector<int> number(static_cast<std::size_t>(components), kUnseen);
    for (std::size_t s = 0; s < n; ++s) {
        int& part = number[static_cast<std::size_t>(component[s])];
        if (part == kUnseen) {
            part = static_cast<int>(result.parts.size());
            result.parts.push_back(StrongPart{static_cast<int>(s), 0, false, false});
        }
        result.partOf[s] = part;
        ++result.parts[static_cast<std::size_t>(part)].stations;
    }
    for (std::size_t s = 0; s < n; ++s) {
        for (int k = hops.start[s]; k < hops.start[s + 1]; ++k) {
            int from = result.partOf[s];
            int to = result.partOf[static_cast<std::size_t>(hops.to[static_cast<std::size_t>(k)])];
            if (from == to) continue;
            result.parts[static_cast<std::size_t>(from)].left = true;
            result.parts[static_cast<std::size_t>(to)].entered = true;
        }
    }
    return result;
}
