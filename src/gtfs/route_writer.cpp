// route_writer: temporary files made with mkstemp in the target's folder, then rename.
#include "gtfs/route_writer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

std::string routeText(const std::vector<BusLines>& buses, bool outbound) {
    std::string text;
    for (const BusLines& bus : buses) {
        text += bus.name;
        text += '\n';
        const auto& line = outbound ? bus.outbound : bus.back;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0) text += " - ";
            text += line[i];
        }
        text += '\n';
    }
    return text;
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
                     const std::vector<BusLines>& buses, std::string& error) {
    TempFile outbound, back;
    if (!writeTemp(outboundPath, routeText(buses, true), outbound, error) ||
        !writeTemp(returnPath, routeText(buses, false), back, error))
        return false;
    // A folder in a target's place is found before either file is placed, so that the pair is
    // replaced whole or not at all.
    for (const std::string* target : {&outboundPath, &returnPath}) {
        struct stat held {};
        if (stat(target->c_str(), &held) == 0 && S_ISDIR(held.st_mode)) {
            error = *target + ": cannot replace: " + std::strerror(EISDIR);
            return false;
        }
    }
    if (rename(outbound.path.c_str(), outboundPath.c_str()) != 0) {
        error = outboundPath + ": cannot replace: " + std::strerror(errno);
        return false;
    }
    outbound.placed = true;
    if (rename(back.path.c_str(), returnPath.c_str()) != 0) {
        error = returnPath + ": cannot replace: " + std::strerror(errno);
        return false;
    }
    back.placed = true;
    return true;
}

NetworkSize networkSize(const std::vector<BusLines>& buses) {
    std::set<std::string> stations;
    std::set<std::pair<std::string, std::string>> hops;
    for (const BusLines& bus : buses) {
        std::vector<const std::string*> sequence;
        for (const auto& name : bus.outbound)
            sequence.push_back(&name);
        for (const auto& name : bus.back)
            sequence.push_back(&name);
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            stations.insert(*sequence[i]);
            if (i > 0 && *sequence[i - 1] != *sequence[i])
                hops.emplace(*sequence[i - 1], *sequence[i]);
        }
    }
    return {stations.size(), hops.size()};
}
