// safe_writer: unnamed temporary files, given short names and exchanged with their targets.
#include "safe_files/safe_writer.hpp"

#include <fcntl.h>
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): RENAME_EXCHANGE is defined here only
#include <sys/stat.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): clock_gettime
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "safe_files/file_identity.hpp"
#include "safe_files/system_calls.hpp"

namespace {

// A text goes out in blocks of at most this many bytes, so that a large one takes several
// writes, each of which can fail on its own.
constexpr std::size_t kBlock = std::size_t{64} * 1024;

// ---- Signals -------------------------------------------------------------------------------
// The signals that end the run, which first remove the named temporary files, and those that
// are ignored while the files are written, so that they come back as write errors.
constexpr std::array<int, 5> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
constexpr std::size_t kEndingSignals = 3;

// The named temporary files, one slot per target, for the signal handler: a slot holds a name
// while its folder is not -1, and the folder is set only once the name is whole.
constexpr std::size_t kNameSize = 32;
struct NamedTemp {
    volatile sig_atomic_t folder = -1;
    std::array<char, kNameSize> name{};
};
std::array<NamedTemp, kMaxTargets> gNamed;

void removeTempsAndEnd(int signal) {
    for (const NamedTemp& temp : gNamed)
        if (temp.folder >= 0) unlinkat(temp.folder, temp.name.data(), 0);
    // The signal's own default action ends the process, so its parent sees the signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

sigset_t endingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (std::size_t i = 0; i < kEndingSignals; ++i)
        sigaddset(&set, kSignals[i]);
    return set;
}

// The handlers, in place while the files are written; signals the caller ignores stay ignored.
struct SignalGuard {
    std::array<struct sigaction, kSignals.size()> previous{};
    std::array<bool, kSignals.size()> changed{};
    SignalGuard() {
        struct sigaction ending {};
        ending.sa_handler = removeTempsAndEnd;
        ending.sa_mask = endingSet();
        struct sigaction ignored {};
        ignored.sa_handler = SIG_IGN;
        sigemptyset(&ignored.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigaction(kSignals[i], nullptr, &previous[i]);
            if (previous[i].sa_handler == SIG_IGN) continue;
            changed[i] =
                sigaction(kSignals[i], i < kEndingSignals ? &ending : &ignored, nullptr) == 0;
        }
    }
    ~SignalGuard() {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            if (changed[i]) sigaction(kSignals[i], &previous[i], nullptr);
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;
};

// The ending signals held back while a temporary file gets its name, and while the targets are
// replaced, so that the handler never sees a name half registered or a set half replaced.
struct BlockedSignals {
    sigset_t previous{};
    BlockedSignals() {
        sigset_t set = endingSet();
        sigprocmask(SIG_BLOCK, &set, &previous);
    }
    ~BlockedSignals() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;
};

// ---- Temporary files -----------------------------------------------------------------------
enum class Placed {
    No,         // the temporary holds the new text; the target is as it was
    Exchanged,  // the target holds the new text, the temporary's name the old one
    BackedUp,   // the same, without an exchange: the old file under a second name
    Renamed,    // a new target: the temporary renamed to it
    Linked,     // a new target: the temporary linked to it, and still under its own name too
};

struct Temp {
    std::size_t slot = 0;  // its entry in gNamed
    int folder = -1;       // the target's folder
    int fd = -1;           // the temporary, open while it is written and until it has a name
    std::string name;      // its name in the folder, once it has one
    Placed placed = Placed::No;
};

void registerName(Temp& temp) {
    NamedTemp& slot = gNamed[temp.slot];
    std::memcpy(slot.name.data(), temp.name.c_str(), temp.name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.folder = temp.folder;
}

void unregisterName(const Temp& temp) {
    gNamed[temp.slot].folder = -1;
}

// A short name of its own in the target's folder, so that a target name of the longest kind
// still leaves room for it.
std::string freshName() {
    static std::mt19937 random = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return std::mt19937(static_cast<unsigned>(now.tv_nsec) ^ static_cast<unsigned>(getpid())
                                                                     << 16U);
    }();
    constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".busroute-";
    for (int i = 0; i < 6; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}
constexpr int kNameAttempts = 100;

bool fail(WriteFailure& failure, std::string what, int error) {
    failure.what = std::move(what);
    failure.error = error;
    return false;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = gSystemCalls.write(fd, text.data(), std::min(text.size(), kBlock));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;  // a write that takes nothing would never end
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Unnamed temporary files need /proc to be linked in later.
bool unnamedPossible() {
    static const bool possible = access("/proc/self/fd", X_OK) == 0;
    return possible;
}

// A file system without unnamed temporary files says so with one of these.
bool unnamedRefused(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A file system (or a kernel) without the exchange says so with one of these.
bool exchangeRefused(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool createNamed(Temp& temp, WriteFailure& failure) {
    BlockedSignals blocked;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = freshName();
        temp.fd = gSystemCalls.openat(temp.folder, name.c_str(),
                                      O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (temp.fd >= 0) {
            temp.name = std::move(name);
            registerName(temp);
            return true;
        }
        if (errno != EEXIST) break;
    }
    return fail(failure, "cannot create a file beside it", errno);
}

// Step 1: the text whole in a temporary file in the target's folder, on the disk.
bool makeTemp(const Target& target, std::string_view text, Temp& temp, WriteFailure& failure) {
    temp.folder =
        gSystemCalls.openat(AT_FDCWD, target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (temp.folder < 0) return fail(failure, "cannot create a file beside it", errno);
    bool unnamed = unnamedPossible();
    errno = EOPNOTSUPP;
    if (unnamed)
        temp.fd = gSystemCalls.openat(temp.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (temp.fd < 0 && !unnamedRefused(errno))
        return fail(failure, "cannot create a file beside it", errno);
    if (temp.fd < 0 && !createNamed(temp, failure)) return false;
    if (gSystemCalls.fchmod(temp.fd, target.mode) != 0 || !writeAll(temp.fd, text) ||
        gSystemCalls.fsync(temp.fd) != 0)
        return fail(failure, "cannot write", errno);
    return true;
}

// Step 2: a terminal, a FIFO, a device or a mount point takes the text as it is.
bool writeInPlace(const Target& target, std::string_view text, const char* programName,
                  WriteFailure& failure) {
    int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (target.regular ? O_TRUNC : 0);
    int fd = -1;
    if (target.fifo) {
        fd = gSystemCalls.openat(AT_FDCWD, target.given.c_str(), flags | O_NONBLOCK, 0);
        if (fd < 0 && errno == ENXIO) {
            std::fprintf(stderr, "%s: waiting for a reader of %s\n", programName,
                         target.given.c_str());
            fd = gSystemCalls.openat(AT_FDCWD, target.given.c_str(), flags, 0);
        } else if (fd >= 0 && fcntl(fd, F_SETFL, 0) != 0) {
            int error = errno;
            gSystemCalls.close(fd);
            return fail(failure, "cannot write", error);
        }
    } else {
        fd = gSystemCalls.openat(AT_FDCWD, target.given.c_str(), flags, 0);
    }
    if (fd < 0) return fail(failure, "cannot write", errno);
    bool written = writeAll(fd, text) && (!target.regular || gSystemCalls.fsync(fd) == 0);
    int error = errno;
    if (gSystemCalls.close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) return fail(failure, "cannot write", error);
    return true;
}

// Gives an unnamed temporary file a short name of its own.
bool nameUnnamed(Temp& temp, WriteFailure& failure) {
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(temp.fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = freshName();
        if (gSystemCalls.linkat(AT_FDCWD, byDescriptor.c_str(), temp.folder, name.c_str(),
                                AT_SYMLINK_FOLLOW) == 0) {
            temp.name = std::move(name);
            registerName(temp);
            return true;
        }
        if (errno != EEXIST) break;
    }
    return fail(failure, "cannot create a file beside it", errno);
}

// Without an exchange: the old file gets a second name, by which a failure puts it back.
bool replaceByLinks(const Target& target, Temp& temp, WriteFailure& failure) {
    const char* name = target.name.c_str();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string backup = freshName();
        if (gSystemCalls.linkat(temp.folder, name, temp.folder, backup.c_str(), 0) != 0) {
            if (errno == EEXIST) continue;
            break;
        }
        if (gSystemCalls.renameat2(temp.folder, temp.name.c_str(), temp.folder, name, 0) != 0) {
            int error = errno;
            gSystemCalls.unlinkat(temp.folder, backup.c_str(), 0);
            return fail(failure, "cannot replace", error);
        }
        unregisterName(temp);
        temp.name = std::move(backup);
        temp.placed = Placed::BackedUp;
        return true;
    }
    return fail(failure, "cannot replace", errno);
}

// Step 3 for one target, signals held back by the caller.
bool place(const Target& target, Temp& temp, WriteFailure& failure) {
    if (temp.name.empty() && !nameUnnamed(temp, failure)) return false;
    int closed = gSystemCalls.close(temp.fd);
    temp.fd = -1;
    if (closed != 0) return fail(failure, "cannot write", errno);
    const char* from = temp.name.c_str();
    const char* to = target.name.c_str();
    if (!target.exists) {
        if (gSystemCalls.renameat2(temp.folder, from, temp.folder, to, RENAME_NOREPLACE) == 0) {
            unregisterName(temp);
            temp.name.clear();
            temp.placed = Placed::Renamed;
            return true;
        }
        if (!exchangeRefused(errno)) return fail(failure, "cannot replace", errno);
        if (gSystemCalls.linkat(temp.folder, from, temp.folder, to, 0) != 0)
            return fail(failure, "cannot replace", errno);
        temp.placed = Placed::Linked;
        return true;
    }
    if (gSystemCalls.renameat2(temp.folder, from, temp.folder, to, RENAME_EXCHANGE) == 0) {
        temp.placed = Placed::Exchanged;
        return true;
    }
    if (!exchangeRefused(errno)) return fail(failure, "cannot replace", errno);
    return replaceByLinks(target, temp, failure);
}

// Puts a target that was replaced back as it was; the failure says it when that fails.
void putBack(const Target& target, Temp& temp, WriteFailure& failure) {
    const char* name = temp.name.c_str();
    const char* to = target.name.c_str();
    if (temp.placed == Placed::No) return;
    const bool old = temp.placed == Placed::Exchanged || temp.placed == Placed::BackedUp;
    int done = 0;
    if (temp.placed == Placed::Exchanged) {
        done = gSystemCalls.renameat2(temp.folder, name, temp.folder, to, RENAME_EXCHANGE);
    } else if (temp.placed == Placed::BackedUp) {
        done = gSystemCalls.renameat2(temp.folder, name, temp.folder, to, 0);
        if (done == 0) temp.name.clear();
    } else {  // a new target, renamed or linked in
        done = gSystemCalls.unlinkat(temp.folder, to, 0);
    }
    if (done == 0) {
        temp.placed = Placed::No;
        return;
    }
    std::string reason = std::strerror(errno);
    if (old) {
        failure.what += " (and " + target.given + " cannot be put back: " + reason +
                        "; its old contents are kept in " + target.folder + "/" + temp.name + ")";
        temp.name.clear();  // kept, not removed
    } else {
        failure.what += " (and the new " + target.given + " cannot be removed: " + reason + ")";
    }
}

// Steps 4 and 5, once every target is replaced: the new set stays, whatever fails here.
void settle(const TargetSet& set, std::array<Temp, kMaxTargets>& temps, WriteFailure& failure) {
    auto note = [&](std::size_t i, int error, std::string what) {
        if (failure.what.empty()) failure = WriteFailure{i, std::move(what), error, true};
    };
    for (std::size_t i = 0; i < set.targets.size(); ++i)
        if (!set.targets[i].inPlace && gSystemCalls.fsync(temps[i].folder) != 0)
            note(i, errno, "cannot flush its folder to the disk");
    for (std::size_t i = 0; i < set.targets.size(); ++i) {
        Temp& temp = temps[i];
        if (temp.name.empty()) continue;
        unregisterName(temp);
        if (gSystemCalls.unlinkat(temp.folder, temp.name.c_str(), 0) != 0)
            note(i, errno,
                 "cannot remove the temporary file " + set.targets[i].folder + "/" + temp.name);
        temp.name.clear();
    }
}

// Removes what a failed run made and closes what it opened.
void cleanUp(std::array<Temp, kMaxTargets>& temps) {
    for (Temp& temp : temps) {
        if (!temp.name.empty()) {
            unregisterName(temp);
            gSystemCalls.unlinkat(temp.folder, temp.name.c_str(), 0);
        }
        if (temp.fd >= 0) gSystemCalls.close(temp.fd);
        // A folder opened only to name files in it loses nothing when it is closed.
        if (temp.folder >= 0) ::close(temp.folder);
    }
}

bool unnamable(const std::string& name) {
    return name.empty() || name == "." || name == "..";
}

// The mode a new file gets: 0666 less the umask, which can only be read by setting it.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A file that stat has just found; a statx that fails leaves the attributes at zero.
bool isMountPoint(const std::string& path) {
    struct statx status {};
    statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &status);
    return (status.stx_attributes & status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
}

bool refuse(TargetCheck& check, const char* what, int error) {
    check.refusal = Refusal::CannotWrite;
    check.what = what;
    check.error = error;
    return false;
}

// Sorts a target out: written in place, replaced, or made; false when it cannot be written.
bool prepare(const std::string& given, Target& target, TargetCheck& check) {
    target.given = given;
    struct stat held {};
    if (stat(given.c_str(), &held) == 0) {
        if (S_ISDIR(held.st_mode)) return refuse(check, "cannot replace", EISDIR);
        target.regular = S_ISREG(held.st_mode);
        target.inPlace = !target.regular || isMountPoint(given);
        if (target.inPlace) {
            target.fifo = S_ISFIFO(held.st_mode);
            if (faccessat(AT_FDCWD, given.c_str(), W_OK, AT_EACCESS) != 0)
                return refuse(check, "cannot write", errno);
            return true;
        }
        target.exists = true;
        target.mode = held.st_mode & 07777;
    } else if (errno == ELOOP) {
        return refuse(check, "cannot replace", ELOOP);
    } else if (errno != ENOENT) {
        return refuse(check, "cannot create a file beside it", errno);
    } else {
        target.mode = newFileMode();
    }
    // stat went through the links, so they lead somewhere (or nowhere) without a circle.
    std::string path;
    followLinks(given, path);
    target.folder = folderOf(path);
    target.name = nameOf(path);
    if (unnamable(target.name)) return refuse(check, "cannot replace", EISDIR);
    if (faccessat(AT_FDCWD, target.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return refuse(check, "cannot create a file beside it", errno);
    return true;
}

}  // namespace

TargetCheck checkTargets(const std::vector<std::string>& paths,
                         const std::vector<std::string>& inputs, TargetSet& set) {
    TargetCheck check;
    set.targets.assign(paths.size(), Target{});
    auto refused = [&](Refusal refusal, std::size_t target, std::size_t other) {
        check.refusal = refusal;
        check.target = target;
        check.other = other;
        return check;
    };
    if (paths.size() > kMaxTargets) {
        refuse(check, "cannot write", E2BIG);  // more than the writer has room for
        check.target = kMaxTargets;
        return check;
    }
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (paths[i].empty()) return refused(Refusal::Empty, i, 0);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t j = i + 1; j < paths.size(); ++j)
            if (paths[i] == paths[j] || sameFile(paths[i], paths[j]))
                return refused(Refusal::SameAsTarget, i, j);
        for (std::size_t j = 0; j < inputs.size(); ++j)
            if (paths[i] == inputs[j] || sameFile(paths[i], inputs[j]))
                return refused(Refusal::SameAsInput, i, j);
        for (int fd : {STDOUT_FILENO, STDERR_FILENO})
            if (sameAsOpenFile(paths[i], fd))
                return refused(Refusal::SameAsOutput, i, static_cast<std::size_t>(fd));
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        check.target = i;
        if (!prepare(paths[i], set.targets[i], check)) return check;
    }
    return TargetCheck{};
}

int refusalStatus(const TargetCheck& check) {
    if (check.refusal == Refusal::None) return 0;
    return check.refusal == Refusal::CannotWrite ? 1 : 2;
}

bool writeTargets(const TargetSet& set, const std::vector<std::string_view>& texts,
                  const char* programName, WriteFailure& failure) {
    failure = WriteFailure{};
    const std::vector<Target>& targets = set.targets;
    SignalGuard guard;
    std::array<Temp, kMaxTargets> temps;
    bool ok = true;
    for (std::size_t i = 0; ok && i < targets.size(); ++i) {
        temps[i].slot = i;
        failure.target = i;
        ok = targets[i].inPlace || makeTemp(targets[i], texts[i], temps[i], failure);
    }
    // Files written in place come after every temporary file is whole and before any target
    // is replaced, so that a failure there leaves the regular targets as they were.
    for (std::size_t i = 0; ok && i < targets.size(); ++i) {
        failure.target = i;
        ok = !targets[i].inPlace || writeInPlace(targets[i], texts[i], programName, failure);
    }
    BlockedSignals blocked;
    std::size_t replaced = 0;
    for (; ok && replaced < targets.size(); ++replaced) {
        failure.target = replaced;
        ok = targets[replaced].inPlace || place(targets[replaced], temps[replaced], failure);
    }
    if (ok) {
        failure = WriteFailure{};
        settle(set, temps, failure);
    } else {
        for (std::size_t i = replaced; i-- > 0;)
            putBack(targets[i], temps[i], failure);
    }
    cleanUp(temps);
    return failure.what.empty();
}

std::string failureText(const TargetSet& set, const WriteFailure& failure) {
    return set.targets[failure.target].given + ": " + failure.what + ": " +
           std::strerror(failure.error);
}

std::string refusalText(const std::string& given, const TargetCheck& check) {
    return given + ": " + check.what + ": " + std::strerror(check.error);
}
