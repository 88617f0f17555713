// route_writer: temporary files made with mkstemp in the target's folder, then rename.
#include "gtfs/route_writer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

namespace {

std::string routeText(const std::vector<BusLines>& buses, bool outbound) {
    std::string text;
    for (const BusLines& bus : buses) {
        text += bus.name;
        text += '\n';
        for (const LinePair& pair : bus.pairs) {
            const auto& line = outbound ? pair.outbound : pair.back;
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (i > 0) text += " - ";
                text += line[i];
            }
            text += line.size() == 1 ? " -\n" : "\n";
        }
    }
    return text;
}

// Every station name of the buses once, in the order busroute numbers them.
std::vector<const std::string*> stationsInOrder(const std::vector<BusLines>& buses) {
    std::vector<const std::string*> order;
    std::set<std::string_view> seen;
    for (const BusLines& bus : buses)
        for (const LinePair& pair : bus.pairs)
            for (const auto* line : {&pair.outbound, &pair.back})
                for (const std::string& name : *line)
                    if (seen.insert(name).second) order.push_back(&name);
    return order;
}

// A written temporary file that is removed unless it was renamed into place.
struct TempFile {
    std::string path;
    bool placed = false;
    ~TempFile() {
        if (!path.empty() && !placed) unlink(path.c_str());
    }
};

// mkstemp makes the file for the owner only; a route file gets what umask allows.
mode_t creationMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeTemp(const std::string& target, const std::string& text, TempFile& temp,
               std::string& error) {
    std::string pattern = target + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = target + ": cannot create a file beside it: " + std::strerror(errno);
        return false;
    }
    temp.path = pattern;
    bool written = fchmod(fd, creationMode()) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    int writeErrno = errno;
    if (close(fd) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) {
        error = target + ": cannot write: " + std::strerror(writeErrno);
        return false;
    }
    return true;
}

}  // namespace

bool writeRouteFiles(const std::string& outboundPath, const std::string& returnPath,
                     const std::vector<BusLines>& buses, const std::vector<ExtraFile>& extra,
                     std::string& error) {
    std::vector<std::pair<const std::string*, std::string>> files = {
        {&outboundPath, routeText(buses, true)}, {&returnPath, routeText(buses, false)}};
    for (const ExtraFile& file : extra)
        files.emplace_back(&file.path, file.text);
    std::vector<TempFile> temps(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!writeTemp(*files[i].first, files[i].second, temps[i], error)) return false;
    // A folder in a target's place is found before any file is placed, so that the files are
    // replaced whole or not at all.
    for (const auto& file : files) {
        struct stat held {};
        if (stat(file.first->c_str(), &held) == 0 && S_ISDIR(held.st_mode)) {
            error = *file.first + ": cannot replace: " + std::strerror(EISDIR);
            return false;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (rename(temps[i].path.c_str(), files[i].first->c_str()) != 0) {
            error = *files[i].first + ": cannot replace: " + std::strerror(errno);
            return false;
        }
        temps[i].placed = true;
    }
    return true;
}

std::string positionsText(const std::vector<BusLines>& buses,
                          const std::unordered_map<std::string, StationPlace>& places) {
    std::string text;
    for (const std::string* name : stationsInOrder(buses)) {
        auto place = places.find(*name);
        if (place == places.end()) continue;
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "\t%.6f\t%.6f\n", place->second.lat,
                      place->second.lon);
        text += *name;
        text += numbers;
    }
    return text;
}

NetworkSize networkSize(const std::vector<BusLines>& buses) {
    std::size_t pairs = 0;
    std::set<std::pair<std::string, std::string>> hops;
    for (const BusLines& bus : buses) {
        for (const LinePair& pair : bus.pairs) {
            ++pairs;
            std::vector<const std::string*> sequence;
            for (const auto& name : pair.outbound)
                sequence.push_back(&name);
            for (const auto& name : pair.back)
                sequence.push_back(&name);
            for (std::size_t i = 1; i < sequence.size(); ++i)
                if (*sequence[i - 1] != *sequence[i]) hops.emplace(*sequence[i - 1], *sequence[i]);
        }
    }
    return {pairs, stationsInOrder(buses).size(), hops.size()};
}
