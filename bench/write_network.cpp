// write_network: writes a generated pair of route files and prints what they hold.
//
//     write_network PAIRS SEED OUT_FILE RETURN_FILE
//
// The figures come from loading the written files with the plain baseline, so they count what
// a reader of the files sees. Exit status 0 on success, 1 when a file cannot be written, 2 on
// a usage error.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "baseline.hpp"
#include "route_generator.hpp"

namespace {

// Clearing errno first lets a range error from strtol be told apart from an older one. The end
// pointer rejects text without digits and trailing characters, so "12x" fails. value is
// overwritten even when the result is false.
bool parseNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

// Binary mode keeps line feeds as they are, so the file has exactly text.size() bytes.
bool writeFile(const char* path, const std::string& text) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed even after a short write; buffered bytes may
    // also fail only here.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    long pairs = 0;
    long seed = 0;
    // The count is tested first, so argv[1] and argv[2] are read only when present.
    if (argc != 5 || !parseNumber(argv[1], 1, 1000000, pairs) ||
        !parseNumber(argv[2], 0, 4294967295L, seed)) {
        std::fprintf(stderr,
                     "usage: write_network PAIRS SEED OUT_FILE RETURN_FILE\n"
                     "  PAIRS: route pairs, 1 to 1000000; SEED: 0 to 4294967295\n");
        return 2;
    }

    std::string outbound;
    std::string ret;
    generateNetwork(static_cast<int>(pairs), static_cast<unsigned>(seed), outbound, ret);
    for (const char* path : {argv[3], argv[4]}) {
        // This compares pointers, not text: it tells which argument the loop is at.
        if (!writeFile(path, path == argv[3] ? outbound : ret)) {
            std::fprintf(stderr, "write_network: cannot write %s\n", path);
            return 1;
        }
    }

    BaselineNetwork net = loadBaseline(argv[3], argv[4]);
    std::size_t names = 0;
    int busiest = 0;
    // Neighbouring offsets bound a station's hops: 0, 3, 5 give 3 and 2, so busiest is 3. Writing
    // s + 1 < size avoids unsigned wraparound on an empty array.
    for (std::size_t s = 0; s + 1 < net.hopStart.size(); ++s)
        busiest = std::max(busiest, net.hopStart[s + 1] - net.hopStart[s]);
    std::size_t sharedHops = 0;
    int mostBuses = 0;
    for (std::size_t h = 0; h + 1 < net.busStart.size(); ++h) {
        int buses = net.busStart[h + 1] - net.busStart[h];
        // The comparison adds 1 or 0.
        sharedHops += buses > 1;
        mostBuses = std::max(mostBuses, buses);
    }
    for (const std::string& line : net.outboundLines)
        for (char c : line)
            names += c == '-';
    // Names hold no hyphen, so a line has one more name than hyphens: "A - B - C" gives 2 + 1.
    names += net.outboundLines.size();
    for (std::size_t j = 0; j < net.outboundLines.size() && j < net.returnLines.size(); ++j) {
        for (char c : net.returnLines[j])
            names += c == '-';
        names += 1;
    }
    std::printf(
        "buses %zu, route pairs %zu, station names %zu, stations %zu\n"
        "hops %zu, of them with two or more buses %zu; most buses on a hop %d, most "
        "hops from one station %d\n",
        net.busNames.size(), net.outboundLines.size(), names, net.stationNames.size(),
        net.hopTo.size(), sharedHops, mostBuses, busiest);
    std::printf("%s: %zu bytes\n%s: %zu bytes\n", argv[3], outbound.size(), argv[4], ret.size());
    return 0;
}
