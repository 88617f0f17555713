// route_generator: a seeded generator of realistic route files for the benchmarks.
#include "route_generator.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>
#include <utility>
#include <vector>

#include "route_format/route_format.hpp"

namespace {

// ---- Random source -------------------------------------------------------------------------
// splitmix64 with hand-made distributions: the standard distributions differ between library
// implementations, and the files must be the same wherever they are generated.
struct Rng {
    std::uint64_t state;
};

std::uint64_t nextRandom(Rng& rng) {
    std::uint64_t z = (rng.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uniform in [0, n) for n >= 1; the multiply-shift bias is far below anything that matters here.
int below(Rng& rng, int n) {
    return static_cast<int>(((nextRandom(rng) >> 32) * static_cast<std::uint64_t>(n)) >> 32);
}

int between(Rng& rng, int lo, int hi) {
    return lo + below(rng, hi - lo + 1);
}

// Uniform in [0, 1); only exact IEEE operations, so every platform draws the same values.
double unit(Rng& rng) {
    return static_cast<double>(nextRandom(rng) >> 11) * 0x1.0p-53;
}

bool chance(Rng& rng, double p) {
    return unit(rng) < p;
}

// ---- Vocabulary ----------------------------------------------------------------------------
constexpr const char* kPrefixes[] = {
    "Maple",    "Oak",      "Cedar",    "Linden",   "Harbour", "River",   "Hill",    "Mill",
    "Church",   "King",     "Queen",    "Market",   "Bridge",  "Park",    "Lake",    "Garden",
    "Forest",   "Meadow",   "Spring",   "Victoria", "Albert",  "Elm",     "Willow",  "Birch",
    "Chestnut", "Rose",     "Lily",     "Orchard",  "Canal",   "Dock",    "Quarry",  "Castle",
    "Abbey",    "Tower",    "Windmill", "Brewery",  "Foundry", "Granary", "Pottery", "Tannery",
    "Baker",    "Cooper",   "Fletcher", "Mason",    "Weaver",  "North",   "South",   "East",
    "West",     "Upper",    "Lower",    "Old",      "New",     "Long",    "Broad",   "High",
    "Green",    "Red",      "White",    "Silver",   "Golden",  "Sunny",   "Hazel",   "Ash",
    "Poplar",   "Juniper",  "Heather",  "Primrose", "Clover",  "Thistle", "Fern",    "Ivy",
    "Laurel",   "Magnolia", "Acacia",   "Lotus",    "Bamboo",  "Jasmine", "Orchid",  "Pine",
};
constexpr const char* kKinds[] = {
    "Street",  "Road",   "Avenue", "Lane",   "Square", "Place",  "Gate",   "Park",    "Crescent",
    "Terrace", "Drive",  "Way",    "Hill",   "Court",  "Close",  "Row",    "Walk",    "Parade",
    "Yard",    "Corner", "Bridge", "Market", "School", "Clinic", "Church", "Library", "Depot",
};
// Some district names are UTF-8 with bytes above 0x7F, as a real city's often are.
constexpr const char* kDistricts[] = {
    "Cầu Giấy",   "Đống Đa", "Ba Đình",   "Hoàn Kiếm", "Tây Hồ",      "Long Biên",
    "Thanh Xuân", "Hà Đông", "Riverside", "Old Town",  "Harbourside", "Uptown",
};
constexpr const char* kDirections[] = {"North", "South", "East", "West"};
constexpr const char* kHubs[] = {
    "Central Station",
    "City Hall",
    "University",
    "Airport Terminal",
    "Main Bus Depot",
    "Old Town Square",
    "Stadium",
    "General Hospital",
    "Harbour Ferry",
    "Exhibition Centre",
    "Riverside Mall",
    "North Interchange",
    "South Interchange",
    "East Interchange",
    "West Interchange",
    "Railway Junction",
    "Cathedral",
    "Opera House",
    "Zoo",
    "Science Park",
    "Trade Centre",
    "Water Park",
    "Night Market",
    "Museum Quarter",
};

template <typename T, std::size_t N>
const char* pick(Rng& rng, T (&words)[N]) {
    return words[below(rng, static_cast<int>(N))];
}

std::string streetName(Rng& rng) {
    std::string name;
    int form = below(rng, 10);
    if (form < 8) {
        name = pick(rng, kPrefixes);
        name += ' ';
        name += pick(rng, kKinds);
        if (form >= 5) name += ' ' + std::to_string(between(rng, 1, 199));
    } else if (form == 8) {
        name = pick(rng, kDistricts);
        name += ' ';
        name += pick(rng, kKinds);
    } else {
        name = pick(rng, kPrefixes);
        name += ' ';
        name += pick(rng, kKinds);
        name += ' ';
        name += pick(rng, kDirections);
    }
    return name;
}

std::string hubName(Rng& rng, int index) {
    if (index < static_cast<int>(std::size(kHubs))) return kHubs[index];
    std::string name = chance(rng, 0.5) ? pick(rng, kPrefixes) : pick(rng, kDistricts);
    name += chance(rng, 0.5) ? " Interchange" : " Bus Terminal";
    return name;
}

// Distinct for every index, without a hyphen.
std::string busName(int index) {
    std::string number = std::to_string(index + 1);
    if (index % 10 == 7) return "Express " + number;
    if (index % 10 == 9) return "Night Bus " + number;
    if (index % 13 == 5) return "Bus " + number + "A";
    return "Bus " + number;
}

// ---- The city ------------------------------------------------------------------------------
constexpr int kMaxLine = 49;  // so a route pair never holds more than 98 names

struct City {
    Rng rng;
    double share;                    // how much of a new line runs on served stations
    std::vector<std::string> names;  // station names by generator index
    std::unordered_set<std::string> taken;
    std::vector<int> hubs;
    std::vector<std::vector<int>> lines;                  // every line laid so far, both directions
    std::vector<std::vector<std::pair<int, int>>> stops;  // per station: (line, position)
};

int newStation(City& city, std::string name) {
    // Past a few hundred thousand stations the street names run out; then the station's own
    // number (above the 199 that street names use) makes the name unique.
    for (int tries = 0; !city.taken.insert(name).second; ++tries) {
        name = streetName(city.rng);
        if (tries >= 32) name += ' ' + std::to_string(city.names.size());
    }
    city.names.push_back(std::move(name));
    city.stops.emplace_back();
    return static_cast<int>(city.names.size()) - 1;
}

int freshStation(City& city) {
    return newStation(city, streetName(city.rng));
}

// Popular hubs first: the weight falls off with the index, so a few hubs see most lines.
int pickHub(City& city) {
    double u = unit(city.rng);
    auto index = static_cast<std::size_t>(static_cast<double>(city.hubs.size()) * u * (1 + u) / 2);
    return city.hubs[std::min(index, city.hubs.size() - 1)];
}

// Larger networks cover the city more densely, so more of each new line runs on stations that
// other lines serve already. Piecewise linear in the pair count.
double shareFor(int routePairs) {
    double p = routePairs;
    if (p <= 100) return 0.03;
    if (p <= 1000) return 0.03 + (0.20 - 0.03) * (p - 100) / 900;
    if (p <= 5000) return 0.20 + (0.38 - 0.20) * (p - 1000) / 4000;
    return 0.38;
}

struct LineBuilder {
    std::vector<int> stations;
    std::size_t length;
    bool touchesNetwork = false;  // some station is served by an earlier line
};

bool append(City& city, LineBuilder& line, int station) {
    if (line.stations.size() >= line.length) return false;
    if (std::find(line.stations.begin(), line.stations.end(), station) != line.stations.end())
        return false;
    if (!city.stops[station].empty()) line.touchesNetwork = true;
    line.stations.push_back(station);
    return true;
}

// Copies up to run stations of an earlier line from position from on; a station the new line
// already holds ends the copy, as a bus leaves a corridor where it would loop.
void copyRun(City& city, LineBuilder& line, int lineIndex, int from, int run) {
    const std::vector<int>& source = city.lines[lineIndex];
    for (int i = from; i < static_cast<int>(source.size()) && i < from + run; ++i)
        if (!append(city, line, source[i])) return;
}

std::vector<int> layOutbound(City& city, const std::vector<int>* sibling) {
    Rng& rng = city.rng;
    LineBuilder line;
    line.length = static_cast<std::size_t>(between(rng, 47, kMaxLine));

    // A bus's later route pairs are mostly branches: they leave from its first line's terminus
    // and run along it for a while before they turn off.
    if (sibling && chance(rng, 0.5)) {
        int run = between(rng, 6, 24);
        for (int i = 0; i < run && i < static_cast<int>(sibling->size()); ++i)
            append(city, line, (*sibling)[i]);
    } else if (chance(rng, 0.25)) {
        append(city, line, pickHub(city));
    } else if (!city.lines.empty() && chance(rng, city.share)) {
        const std::vector<int>& other = city.lines[below(rng, static_cast<int>(city.lines.size()))];
        append(city, line, other[below(rng, static_cast<int>(other.size()))]);
    }

    while (line.stations.size() < line.length) {
        double r = unit(rng);
        bool haveLines = !city.lines.empty();
        if (haveLines && r < city.share * 0.6 && !line.stations.empty() &&
            !city.stops[line.stations.back()].empty()) {
            // Follow a corridor: go on the way another line goes from here.
            const auto& here = city.stops[line.stations.back()];
            auto [lineIndex, position] = here[below(rng, static_cast<int>(here.size()))];
            copyRun(city, line, lineIndex, position + 1, between(rng, 3, 10));
        } else if (haveLines && r < city.share) {
            // Cross into another line's corridor and share a stretch of it.
            int lineIndex = below(rng, static_cast<int>(city.lines.size()));
            int position = below(rng, static_cast<int>(city.lines[lineIndex].size()));
            copyRun(city, line, lineIndex, position, between(rng, 3, 8));
        } else if (r < city.share + 0.04) {
            append(city, line, pickHub(city));
        } else {
            int run = between(rng, 2, 6);
            for (int i = 0; i < run; ++i)
                append(city, line, freshStation(city));
        }
    }

    // Every bus line meets some other line somewhere.
    if (!line.touchesNetwork && !city.lines.empty() && line.stations.size() >= 3) {
        const std::vector<int>& other = city.lines[below(rng, static_cast<int>(city.lines.size()))];
        int position = between(rng, 1, static_cast<int>(line.stations.size()) - 2);
        line.stations[position] = other[below(rng, static_cast<int>(other.size()))];
    }
    return line.stations;
}

std::vector<int> layReturn(City& city, const std::vector<int>& outbound) {
    Rng& rng = city.rng;
    std::vector<int> back(outbound.rbegin(), outbound.rend());
    if (!chance(rng, 0.25) || back.size() < 8) return back;

    auto size = static_cast<int>(back.size());
    switch (below(rng, 3)) {
        case 0: {  // a one-way street: the way back takes other stops for a stretch
            int from = between(rng, 1, size - 6);
            int cut = between(rng, 2, 4);
            int add = between(rng, 1, 4);
            std::vector<int> detour;
            for (int i = 0; i < add; ++i)
                detour.push_back(freshStation(city));
            back.erase(back.begin() + from, back.begin() + from + cut);
            back.insert(back.begin() + from, detour.begin(), detour.end());
            if (back.size() > static_cast<std::size_t>(kMaxLine)) back.resize(kMaxLine);
            break;
        }
        case 1: {  // an express way back that skips a few stops
            int skips = between(rng, 1, 3);
            for (int i = 0; i < skips; ++i)
                back.erase(back.begin() + between(rng, 1, static_cast<int>(back.size()) - 2));
            break;
        }
        default:  // the way back leaves from a terminus across the road
            back[0] = freshStation(city);
            break;
    }
    return back;
}

void record(City& city, std::vector<int> stations) {
    auto lineIndex = static_cast<int>(city.lines.size());
    for (int i = 0; i < static_cast<int>(stations.size()); ++i)
        city.stops[stations[i]].emplace_back(lineIndex, i);
    city.lines.push_back(std::move(stations));
}

void writeLine(const City& city, const std::vector<int>& stations, std::string& out) {
    for (std::size_t i = 0; i < stations.size(); ++i) {
        if (i > 0) out += " - ";
        out += city.names[stations[i]];
    }
    out += '\n';
}

}  // namespace

void generateNetwork(int routePairs, unsigned seed, std::string& outbound, std::string& ret) {
    outbound.clear();
    ret.clear();
    City city{Rng{0x6275737275746573ull ^ seed}, shareFor(routePairs), {}, {}, {}, {}, {}};

    int busCount = std::clamp(routePairs, 1, kMaxBuses);
    int pairsLeft = std::max(routePairs, 0);
    std::vector<int> pairsOfBus(busCount, pairsLeft > 0 ? 1 : 0);
    pairsLeft -= pairsLeft > 0 ? busCount : 0;
    // Past one pair per bus, busy buses get more pairs than quiet ones.
    std::vector<int> weight(busCount);
    int totalWeight = 0;
    for (int& w : weight)
        totalWeight += (w = between(city.rng, 1, 6));
    for (; pairsLeft > 0; --pairsLeft) {
        int r = below(city.rng, totalWeight);
        int bus = 0;
        while (r >= weight[bus])
            r -= weight[bus++];
        ++pairsOfBus[bus];
    }

    int hubCount = 8 + std::max(routePairs, 0) / 25;
    for (int i = 0; i < hubCount; ++i)
        city.hubs.push_back(newStation(city, hubName(city.rng, i)));

    for (int bus = 0; bus < busCount; ++bus) {
        std::string name = busName(bus);
        outbound += name + '\n';
        ret += name + '\n';
        std::vector<int> first;
        for (int k = 0; k < pairsOfBus[bus]; ++k) {
            std::vector<int> out = layOutbound(city, k > 0 ? &first : nullptr);
            std::vector<int> back = layReturn(city, out);
            writeLine(city, out, outbound);
            writeLine(city, back, ret);
            if (k == 0) first = out;
            record(city, std::move(out));
            record(city, std::move(back));
        }
    }
}
