// route_writer: temporary files without a name (O_TMPFILE) linked in beside the target and
// renamed over it, named ones from mkstemp where the file system has none; the rest in place.
#include "gtfs/route_writer.hpp"

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string_view>

#include "route_format/route_format.hpp"

namespace {

std::string routeText(const std::vector<BusLines>& buses, bool outbound) {
    std::string text;
    for (const BusLines& bus : buses) {
        text += bus.name;
        text += '\n';
        for (const LinePair& pair : bus.pairs) {
            const auto& line = outbound ? pair.outbound : pair.back;
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (i > 0) text += kWrittenSeparator;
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

// ---- Paths ---------------------------------------------------------------------------------
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The path with the symbolic links of its last part followed, so that the file a link points
// to is the one replaced; false when the links go round in circles.
bool followLinks(const std::string& given, std::string& path) {
    constexpr int kMaxLinks = 40;  // the kernel's own limit on links in one lookup
    path = given;
    std::vector<char> target(PATH_MAX);
    for (int links = 0; links <= kMaxLinks; ++links) {
        ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0) return true;  // not a link, or not there: the path names the file itself
        std::string to(target.data(), static_cast<std::size_t>(n));
        path = to[0] == '/' ? to : folderOf(path) + "/" + to;
    }
    return false;
}

// Where a file that does not exist yet would be made: its folder resolved, and its name.
std::string placeOf(const std::string& given) {
    std::string path;
    if (!followLinks(given, path)) return given;
    char* folder = realpath(folderOf(path).c_str(), nullptr);
    if (!folder) return path;
    std::string place = std::string(folder) + "/" + path.substr(path.rfind('/') + 1);
    std::free(folder);  // NOLINT(cppcoreguidelines-no-malloc): realpath's buffer comes from malloc
    return place;
}

// ---- Cleanup on signals --------------------------------------------------------------------
// The named temporary files of the run, one slot per target, for the signal handler to remove.
// A slot points at the path of a TempFile, which stays unchanged while it is registered.
constexpr std::array<int, 4> kCleanupSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr std::size_t kMaxFiles = 2 + kMaxExtraFiles;
std::array<const char* volatile, kMaxFiles> gTemps{};

void removeTempsAndEnd(int signal) {
    for (const char* volatile& temp : gTemps) {
        const char* path = temp;
        if (path) unlink(path);
    }
    // The signal's own default action ends the process, so its parent sees the signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

sigset_t cleanupSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCleanupSignals)
        sigaddset(&set, signal);
    return set;
}

// The handler, in place while the files are written; signals the caller ignores stay ignored.
struct SignalCleanup {
    std::array<struct sigaction, kCleanupSignals.size()> previous{};
    std::array<bool, kCleanupSignals.size()> installed{};
    SignalCleanup() {
        struct sigaction action {};
        action.sa_handler = removeTempsAndEnd;
        action.sa_mask = cleanupSignalSet();
        for (std::size_t i = 0; i < kCleanupSignals.size(); ++i) {
            sigaction(kCleanupSignals[i], nullptr, &previous[i]);
            if (previous[i].sa_handler == SIG_IGN) continue;
            installed[i] = sigaction(kCleanupSignals[i], &action, nullptr) == 0;
        }
    }
    ~SignalCleanup() {
        for (std::size_t i = 0; i < kCleanupSignals.size(); ++i)
            if (installed[i]) sigaction(kCleanupSignals[i], &previous[i], nullptr);
    }
    SignalCleanup(const SignalCleanup&) = delete;
    SignalCleanup& operator=(const SignalCleanup&) = delete;
};

// The cleanup signals held back while a temporary file gets or loses its name, so that the
// handler never sees a name half registered.
struct BlockedSignals {
    sigset_t previous{};
    BlockedSignals() {
        sigset_t set = cleanupSignalSet();
        sigprocmask(SIG_BLOCK, &set, &previous);
    }
    ~BlockedSignals() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;
};

// ---- Temporary files -----------------------------------------------------------------------
// A temporary file: open while it is written, unnamed or named, removed unless it was placed.
struct TempFile {
    std::size_t slot = 0;  // its entry in gTemps
    int fd = -1;
    std::string path;  // empty while it has no name
    bool placed = false;
    void name(std::string named) {
        path = std::move(named);
        gTemps[slot] = path.c_str();
    }
    ~TempFile() {
        if (fd >= 0) close(fd);
        if (!path.empty() && !placed) unlink(path.c_str());
        gTemps[slot] = nullptr;
    }
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

struct Target {
    std::string given;  // as the user wrote it, for messages
    std::string path;   // where the file is placed: given with its links followed
    bool inPlace = false;
};

// Sorts a target out before anything is written: a folder is refused, an existing file that
// is not a regular one is written in place, a link is followed to the file it names.
bool prepareTarget(const std::string& given, Target& target, std::string& error) {
    target.given = given;
    struct stat held {};
    if (stat(given.c_str(), &held) == 0) {
        if (S_ISDIR(held.st_mode)) {
            error = given + ": cannot replace: " + std::strerror(EISDIR);
            return false;
        }
        target.inPlace = !S_ISREG(held.st_mode);
        if (target.inPlace) return true;
    }
    if (!followLinks(given, target.path)) {
        error = given + ": cannot replace: " + std::strerror(ELOOP);
        return false;
    }
    return true;
}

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

std::string cannotCreate(const Target& target) {
    return target.given + ": cannot create a file beside it: " + std::strerror(errno);
}

std::string cannotWrite(const Target& target) {
    return target.given + ": cannot write: " + std::strerror(errno);
}

// A named temporary file beside the target, registered for the signal handler at once.
bool createNamed(const Target& target, TempFile& temp, std::string& error) {
    std::string pattern = target.path + ".XXXXXX";
    BlockedSignals blocked;
    temp.fd = mkstemp(pattern.data());
    if (temp.fd < 0) {
        error = cannotCreate(target);
        return false;
    }
    temp.name(std::move(pattern));
    if (fchmod(temp.fd, creationMode()) != 0) {
        error = cannotWrite(target);
        return false;
    }
    return true;
}

// Writes text to a new temporary file beside the target, without a name where the file
// system allows it, so that no way of ending the process leaves it behind.
bool writeTemp(const Target& target, const std::string& text, TempFile& temp, std::string& error) {
    temp.fd = open(folderOf(target.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    bool unnamedRefused =
        temp.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
    if (temp.fd < 0 && !unnamedRefused) {
        error = cannotCreate(target);
        return false;
    }
    if (unnamedRefused && !createNamed(target, temp, error)) return false;
    if (!writeAll(temp.fd, text) || fsync(temp.fd) != 0) {
        error = cannotWrite(target);
        return false;
    }
    return true;
}

// Gives an unnamed temporary file a fresh name beside the target (linkat cannot replace a
// file, rename then can). False when the system cannot link it.
bool linkUnnamed(const Target& target, TempFile& temp) {
    static std::mt19937 random{std::random_device{}()};
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(temp.fd);
    constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target.path + ".";
        for (int i = 0; i < 6; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        int linked =
            linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno != EEXIST)  // no /proc: the descriptor itself, for the privileged
            linked = linkat(temp.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            temp.name(std::move(name));
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Puts a written temporary file in the target's place. Signals are blocked by the caller.
bool placeTemp(const Target& target, const std::string& text, TempFile& temp, std::string& error) {
    if (temp.path.empty() && !linkUnnamed(target, temp)) {
        // The file cannot be linked: the text goes to a named temporary file instead.
        close(temp.fd);
        temp.fd = -1;
        if (!createNamed(target, temp, error)) return false;
        if (!writeAll(temp.fd, text) || fsync(temp.fd) != 0) {
            error = cannotWrite(target);
            return false;
        }
    }
    if (close(temp.fd) != 0) {
        temp.fd = -1;
        error = cannotWrite(target);
        return false;
    }
    temp.fd = -1;
    if (rename(temp.path.c_str(), target.path.c_str()) != 0) {
        error = target.given + ": cannot replace: " + std::strerror(errno);
        return false;
    }
    temp.placed = true;
    gTemps[temp.slot] = nullptr;
    return true;
}

// A terminal, a FIFO or a device takes the text as it is, without being replaced.
bool writeInPlace(const Target& target, const std::string& text, std::string& error) {
    int fd = open(target.given.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = cannotWrite(target);
        return false;
    }
    bool written = writeAll(fd, text);
    int writeErrno = errno;
    if (close(fd) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    errno = writeErrno;
    if (!written) error = cannotWrite(target);
    return written;
}

}  // namespace

bool writeRouteFiles(const std::string& outboundPath, const std::string& returnPath,
                     const std::vector<BusLines>& buses, const std::vector<ExtraFile>& extra,
                     std::string& error) {
    if (extra.size() > kMaxExtraFiles) {
        error = "cannot write more than " + std::to_string(kMaxFiles) + " files at once";
        return false;
    }
    const std::size_t count = 2 + extra.size();
    std::array<const std::string*, kMaxFiles> paths{&outboundPath, &returnPath};
    const std::string outboundText = routeText(buses, true), returnText = routeText(buses, false);
    std::array<const std::string*, kMaxFiles> texts{&outboundText, &returnText};
    for (std::size_t i = 0; i < extra.size(); ++i) {
        paths[2 + i] = &extra[i].path;
        texts[2 + i] = &extra[i].text;
    }
    std::array<Target, kMaxFiles> targets;
    for (std::size_t i = 0; i < count; ++i)
        if (!prepareTarget(*paths[i], targets[i], error)) return false;
    SignalCleanup cleanup;
    std::array<TempFile, kMaxFiles> temps;
    for (std::size_t i = 0; i < count; ++i) {
        temps[i].slot = i;
        if (!targets[i].inPlace && !writeTemp(targets[i], *texts[i], temps[i], error)) return false;
    }
    // Files written in place come after every temporary file is complete and before any file
    // is replaced, so that a failure there leaves the regular targets as they were.
    for (std::size_t i = 0; i < count; ++i)
        if (targets[i].inPlace && !writeInPlace(targets[i], *texts[i], error)) return false;
    BlockedSignals blocked;
    for (std::size_t i = 0; i < count; ++i)
        if (!targets[i].inPlace && !placeTemp(targets[i], *texts[i], temps[i], error)) return false;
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

bool namesSameFile(const std::string& a, const std::string& b) {
    struct stat atA {
    }, atB{};
    bool hasA = stat(a.c_str(), &atA) == 0, hasB = stat(b.c_str(), &atB) == 0;
    if (hasA && hasB) return atA.st_dev == atB.st_dev && atA.st_ino == atB.st_ino;
    if (hasA || hasB) return false;
    return placeOf(a) == placeOf(b);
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
