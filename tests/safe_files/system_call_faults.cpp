// system_call_faults: counting wrappers around the real calls.
#include "system_call_faults.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "safe_files/system_calls.hpp"

namespace {

// The one plan and record that all the wrappers share. A FaultyCalls clears it when made and when
// it ends, so a plan has to be set while the guard lives.
CallFaults gFaults;

// 0 when the call is to be made, otherwise the errno it fails with (set already).
int failing(const char* name, unsigned flags) {
    // Counted before the plan is asked: the first call has index 1, and calls that fail count too.
    ++gFaults.count;
    gFaults.calls.emplace_back(name);
    int error = gFaults.failure ? gFaults.failure(name, gFaults.count, flags) : 0;
    // Only a positive answer is an errno. Another nonzero one leaves errno alone and goes back to
    // the wrapper.
    if (error > 0) errno = error;
    return error;
}

int openAt(int folder, const char* path, int flags, mode_t mode) {
    if (failing("openat", static_cast<unsigned>(flags)) != 0) return -1;
    return kRealSystemCalls.openat(folder, path, flags, mode);
}
ssize_t writeTo(int fd, const void* bytes, size_t size) {
    int error = failing("write", 0);
    // Must come before the general test, which would turn it into -1: here the caller sees a write
    // that succeeded with 0 bytes.
    if (error == kTakesNothing) return 0;
    if (error != 0) return -1;
    return kRealSystemCalls.write(fd, bytes, size);
}
int fchmodOf(int fd, mode_t mode) {
    if (failing("fchmod", 0) != 0) return -1;
    return kRealSystemCalls.fchmod(fd, mode);
}
int fsyncOf(int fd) {
    if (failing("fsync", 0) != 0) return -1;
    return kRealSystemCalls.fsync(fd);
}
int closeOf(int fd) {
    // A close that fails still releases the descriptor, as Linux's does.
    if (failing("close", 0) != 0) {
        kRealSystemCalls.close(fd);
        return -1;
    }
    return kRealSystemCalls.close(fd);
}
int linkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    if (failing("linkat", static_cast<unsigned>(flags)) != 0) return -1;
    return kRealSystemCalls.linkat(fromFolder, from, toFolder, to, flags);
}
int renameAt2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if (failing("renameat2", flags) != 0) return -1;
    return kRealSystemCalls.renameat2(fromFolder, from, toFolder, to, flags);
}
int unlinkAt(int folder, const char* path, int flags) {
    if (failing("unlinkat", static_cast<unsigned>(flags)) != 0) return -1;
    return kRealSystemCalls.unlinkat(folder, path, flags);
}

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

CallFaults& callFaults() {
    return gFaults;
}

FaultyCalls::FaultyCalls() {
    gFaults = CallFaults{};
    // The entries go by position, so their order must be that of the table's fields.
    gSystemCalls = {openAt, writeTo, fchmodOf, fsyncOf, closeOf, linkAt, renameAt2, unlinkAt};
}

// Guards do not nest: the end of an inner one brings back the real calls for the outer one too.
FaultyCalls::~FaultyCalls() {
    gSystemCalls = kRealSystemCalls;
    gFaults = CallFaults{};
}

// Counts calls of every name together: with k = 3, calls 1 and 2 are made, the third fails, and
// later ones are made again. A k of 0 fails none.
void failCall(unsigned long k, int error) {
    gFaults.failure = [k, error](const std::string&, unsigned long index, unsigned) {
        return index == k ? error : 0;
    };
}

CaughtRun runCaught(const std::string& folder, const std::function<int()>& run) {
    // Text still buffered from before must go to the old outputs, not into the files.
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string outPath = folder + "/out", errPath = folder + "/err";
    int savedOut = dup(1), savedErr = dup(2);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    CaughtRun caught{run(), "", ""};
    // Flushed while 1 and 2 still lead to the files, or the run's last text would miss them.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    // A run that made stdout fail would otherwise leave its error flag set for later code.
    std::clearerr(stdout);
    caught.out = fileText(outPath);
    caught.err = fileText(errPath);
    return caught;
}

int runWithArguments(const std::vector<std::string>& args, int (*entry)(int, char**)) {
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    // One more than the arguments, for the closing null that argc leaves out: two arguments give
    // argc 2 and three entries.
    argv.reserve(copies.size() + 1);
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return entry(static_cast<int>(copies.size()), argv.data());
}

std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Stays for a folder or a FIFO, which is not opened, as that could block. Links are tested
        // first because is_regular_file follows them.
        std::string text(1, '?');
        if (entry.is_symlink())
            text = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            text = fileText(entry.path());
        contents.emplace(entry.path().filename(), std::move(text));
    }
    return contents;
}
