// fuzz_program: the whole program, from its two route files and a scripted standard input.
//
// Input format: the outbound file's bytes, a separator byte 0x1E, the return file's bytes, a
// second 0x1E, then the standard input's bytes (which may hold 0x1E again). A missing part is
// empty. The two files live in memory files, named to the program by their /proc/self/fd
// paths; the standard input is read from the input's own bytes.
//
// Each input is run twice in a row and both runs must give the same exit status and the same
// output, byte for byte: a run that inherits anything from the run before it shows up as a
// difference. A run that ends in one of the route output's guard stops (which only a broken
// network can reach) is a finding as well. Both abort, so that the fuzzer keeps the input.
//
// The program's output goes to a memory file, not to the terminal. With BUSROUTE_FUZZ_SHOW set
// in the environment, each input runs once with the output on the real standard output and the
// exit status on standard error, to replay a finding by hand.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.hpp"

namespace {

constexpr unsigned char kSeparator = 0x1e;

struct Session {
    bool show = false;
    int outboundFd = -1;
    int returnFd = -1;
    int outputFd = -1;  // what the program writes to standard output lands here
    std::string outboundPath;
    std::string returnPath;
    std::vector<char> input;  // fmemopen wants a writable buffer even to read
};

Session session;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_program: %s\n", what);
    std::abort();
}

int memoryFile(const char* name) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) fail("memfd_create failed");
    return fd;
}

void fill(int fd, const std::uint8_t* bytes, std::size_t size) {
    if (ftruncate(fd, 0) != 0) fail("ftruncate failed");
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (n <= 0) fail("pwrite failed");
        done += static_cast<std::size_t>(n);
    }
}

struct Output {
    int status;
    std::size_t size;
    std::uint64_t hash;  // FNV-1a over every byte
    std::string tail;    // the last bytes, where a guard stop's message would stand
};

Output readOutput(int status) {
    std::fflush(stdout);
    struct stat st;
    if (fstat(session.outputFd, &st) != 0) fail("fstat failed");
    Output out{status, static_cast<std::size_t>(st.st_size), 14695981039346656037ull, {}};
    char buffer[1 << 16];
    std::size_t done = 0;
    while (done < out.size) {
        ssize_t n = pread(session.outputFd, buffer, sizeof buffer, static_cast<off_t>(done));
        if (n <= 0) fail("pread failed");
        for (ssize_t i = 0; i < n; ++i) {
            out.hash = (out.hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        }
        done += static_cast<std::size_t>(n);
        std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(n), 64);
        out.tail.append(buffer + n - keep, keep);
        if (out.tail.size() > 64) out.tail.erase(0, out.tail.size() - 64);
    }
    return out;
}

bool endsWith(const std::string& text, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

int runOnce() {
    std::FILE* in = fmemopen(session.input.data(), session.input.size(), "r");
    if (in == nullptr) fail("fmemopen failed");
    char program[] = "busroute";
    char* argv[] = {program, session.outboundPath.data(), session.returnPath.data(), nullptr};
    int status = runBusroute(3, argv, in);
    std::fclose(in);
    return status;
}

Output runCaptured() {
    std::fflush(stdout);
    if (ftruncate(session.outputFd, 0) != 0) fail("ftruncate failed");
    return readOutput(runOnce());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    session.show = std::getenv("BUSROUTE_FUZZ_SHOW") != nullptr;
    session.outboundFd = memoryFile("outbound");
    session.returnFd = memoryFile("return");
    session.outboundPath = "/proc/self/fd/" + std::to_string(session.outboundFd);
    session.returnPath = "/proc/self/fd/" + std::to_string(session.returnFd);
    if (session.show) return 0;

    session.outputFd = memoryFile("output");
    // Appending writes start at the end, which is offset 0 again after every truncation.
    std::string outputPath = "/proc/self/fd/" + std::to_string(session.outputFd);
    int appender = open(outputPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (appender < 0) fail("cannot open the output file");
    std::fflush(stdout);
    if (dup2(appender, STDOUT_FILENO) < 0) fail("dup2 failed");
    close(appender);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* end = data + size;
    const std::uint8_t* first =
        static_cast<const std::uint8_t*>(std::memchr(data, kSeparator, size));
    const std::uint8_t* outboundEnd = first != nullptr ? first : end;
    const std::uint8_t* returnBegin = first != nullptr ? first + 1 : end;
    const std::uint8_t* second = static_cast<const std::uint8_t*>(
        std::memchr(returnBegin, kSeparator, static_cast<std::size_t>(end - returnBegin)));
    const std::uint8_t* returnEnd = second != nullptr ? second : end;
    const std::uint8_t* inputBegin = second != nullptr ? second + 1 : end;

    fill(session.outboundFd, data, static_cast<std::size_t>(outboundEnd - data));
    fill(session.returnFd, returnBegin, static_cast<std::size_t>(returnEnd - returnBegin));
    session.input.assign(inputBegin, end);

    if (session.show) {
        int status = runOnce();
        std::fprintf(stderr, "fuzz_program: exit status %d\n", status);
        return 0;
    }

    Output firstRun = runCaptured();
    Output secondRun = runCaptured();
    if (firstRun.status != secondRun.status || firstRun.size != secondRun.size ||
        firstRun.hash != secondRun.hash) {
        fail("a second run of the same input differs from the first: state survived a run");
    }
    if (firstRun.status == 1 && (endsWith(firstRun.tail, "station1 at printPath is null\n") ||
                                 endsWith(firstRun.tail, "Edge value is null\n"))) {
        fail("the route output reached a guard stop");
    }
    return 0;
}
