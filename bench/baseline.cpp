// baseline: the route files loaded and searched the plain way, for the benchmarks.
#include "baseline.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

// ---- Reading -------------------------------------------------------------------------------
bool readWhole(const std::string& path, std::string& data) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > 0) data.reserve(static_cast<std::size_t>(size));
        std::rewind(file);
    }
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.append(buffer, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// Hands every line to take, without its line feed, up to the first empty line.
template <typename Take>
void forEachLine(std::string_view data, Take take) {
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string_view::npos) end = data.size();
        if (end == start) return;
        take(data.substr(start, end - start));
        start = end + 1;
    }
}

bool isRouteLine(std::string_view line) {
    return line.find('-') != std::string_view::npos;
}

// ---- Station names -------------------------------------------------------------------------
// Trailing white space is every byte 0x09 to 0x0D and the blank; leading white space only the
// blank, tab, line feed and vertical tab, so a leading form feed or carriage return stays.
std::string_view trimName(std::string_view name) {
    std::size_t end = name.size();
    while (end > 0) {
        auto c = static_cast<unsigned char>(name[end - 1]);
        if (c != ' ' && (c < 0x09 || c > 0x0D)) break;
        --end;
    }
    std::size_t begin = 0;
    while (begin < end) {
        char c = name[begin];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v') break;
        ++begin;
    }
    return name.substr(begin, end - begin);
}

// Appends the trimmed names of a route line: runs of hyphens separate, and hyphens at either
// end give no empty names.
void cutNames(std::string_view line, std::vector<std::string_view>& names) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '-') {
            ++i;
            continue;
        }
        std::size_t end = std::min(line.find('-', i), line.size());
        names.push_back(trimName(line.substr(i, end - i)));
        i = end;
    }
}

// ---- Building ------------------------------------------------------------------------------
void buildNetwork(BaselineNetwork& net) {
    std::unordered_map<std::uint64_t, int> hopIndex;  // (from << 32 | to) -> hop
    std::vector<std::pair<int, int>> hops;            // (from, to) in order of creation
    std::vector<int> lastBus;                         // per hop, the bus recorded last
    std::vector<std::pair<int, int>> records;         // (hop, bus) in recording order
    std::vector<std::string_view> names;
    std::vector<int> ids;

    std::size_t pair = 0;
    for (int bus = 0; bus < static_cast<int>(net.busNames.size()); ++bus) {
        for (int k = 0; k < net.routeCounts[bus]; ++k, ++pair) {
            names.clear();
            cutNames(net.outboundLines[pair], names);
            if (pair < net.returnLines.size()) cutNames(net.returnLines[pair], names);

            ids.clear();
            for (std::string_view name : names) {
                auto it = net.stationIds.find(name);
                if (it == net.stationIds.end()) {
                    auto id = static_cast<int>(net.stationNames.size());
                    it = net.stationIds.emplace(std::string(name), id).first;
                    net.stationNames.push_back(it->first);
                }
                ids.push_back(it->second);
            }

            // Route pairs come in increasing bus index, so a bus is on a hop already exactly
            // when it was the last one recorded there.
            for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
                int from = ids[i];
                int to = ids[i + 1];
                if (from == to) continue;
                std::uint64_t key =
                    static_cast<std::uint64_t>(from) << 32 | static_cast<std::uint32_t>(to);
                auto [it, added] = hopIndex.try_emplace(key, static_cast<int>(hops.size()));
                int hop = it->second;
                if (added) {
                    hops.emplace_back(from, to);
                    lastBus.push_back(bus);
                } else if (lastBus[hop] == bus) {
                    continue;
                }
                lastBus[hop] = bus;
                records.emplace_back(hop, bus);
            }
        }
    }

    // Group the hops by from station, each group in ascending target id.
    std::size_t stationCount = net.stationNames.size();
    net.hopStart.assign(stationCount + 1, 0);
    for (auto [from, to] : hops)
        ++net.hopStart[from + 1];
    for (std::size_t s = 0; s < stationCount; ++s)
        net.hopStart[s + 1] += net.hopStart[s];
    std::vector<int> order(hops.size());
    std::vector<int> cursor(net.hopStart.begin(), net.hopStart.end() - 1);
    for (int h = 0; h < static_cast<int>(hops.size()); ++h)
        order[cursor[hops[h].first]++] = h;
    for (std::size_t s = 0; s < stationCount; ++s)
        std::sort(order.begin() + net.hopStart[s], order.begin() + net.hopStart[s + 1],
                  [&](int a, int b) { return hops[a].second < hops[b].second; });

    std::vector<int> position(hops.size());
    net.hopTo.resize(hops.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
        position[order[p]] = static_cast<int>(p);
        net.hopTo[p] = hops[order[p]].second;
    }

    net.busStart.assign(hops.size() + 1, 0);
    for (auto [hop, bus] : records)
        ++net.busStart[position[hop] + 1];
    for (std::size_t p = 0; p < hops.size(); ++p)
        net.busStart[p + 1] += net.busStart[p];
    net.hopBuses.resize(records.size());
    std::vector<int> fill(net.busStart.begin(), net.busStart.end() - 1);
    for (auto [hop, bus] : records)
        net.hopBuses[fill[position[hop]]++] = bus;
}

}  // namespace

BaselineNetwork loadBaseline(const std::string& outboundPath, const std::string& returnPath) {
    BaselineNetwork net;
    std::string outbound;
    std::string back;
    if (!readWhole(outboundPath, outbound) || !readWhole(returnPath, back)) return net;
    net.ok = true;

    bool first = true;
    forEachLine(outbound, [&](std::string_view line) {
        if (!first && isRouteLine(line)) {
            net.outboundLines.emplace_back(line);
            ++net.routeCounts.back();
            return;
        }
        first = false;
        net.busNames.emplace_back(line);
        net.routeCounts.push_back(0);
    });
    if (net.busNames.empty()) {  // no first line: still one bus, with an empty name
        net.busNames.emplace_back();
        net.routeCounts.push_back(0);
    }

    first = true;
    forEachLine(back, [&](std::string_view line) {
        if (!first && isRouteLine(line)) net.returnLines.emplace_back(line);
        first = false;
    });

    buildNetwork(net);
    return net;
}

std::vector<int> baselineRoute(const BaselineNetwork& net, int from, int to) {
    auto stationCount = static_cast<int>(net.stationNames.size());
    if (from < 0 || to < 0 || from >= stationCount || to >= stationCount || from == to) return {};

    // A station's predecessor is set when it is first discovered and never changes; stations
    // are expanded in order of discovery, each one's hops in ascending target id.
    std::vector<int> predecessor(stationCount, -1);
    predecessor[from] = from;
    std::vector<int> queue{from};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        int u = queue[head];
        for (int h = net.hopStart[u]; h < net.hopStart[u + 1]; ++h) {
            int v = net.hopTo[h];
            if (predecessor[v] != -1) continue;
            predecessor[v] = u;
            if (v == to) {
                std::vector<int> route;
                for (int s = to; s != from; s = predecessor[s])
                    route.push_back(s);
                route.push_back(from);
                std::reverse(route.begin(), route.end());
                return route;
            }
            queue.push_back(v);
        }
    }
    return {};
}

std::string baselineHopBuses(const BaselineNetwork& net, int from, int to) {
    if (from < 0 || from >= static_cast<int>(net.stationNames.size())) return {};
    auto first = net.hopTo.begin() + net.hopStart[from];
    auto last = net.hopTo.begin() + net.hopStart[from + 1];
    auto it = std::lower_bound(first, last, to);
    if (it == last || *it != to) return {};
    auto hop = it - net.hopTo.begin();
    std::string names;
    for (int b = net.busStart[hop]; b < net.busStart[hop + 1]; ++b) {
        if (b > net.busStart[hop]) names += '/';
        names += net.busNames[net.hopBuses[b]];
    }
    return names;
}
