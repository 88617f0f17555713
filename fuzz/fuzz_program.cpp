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
// The program's standard output is a sink that keeps no bytes: stdio hands it each buffer as it
// flushes, and it folds the bytes into a size, a hash and the last few bytes, so nothing is
// written to a file and read back. With BUSROUTE_FUZZ_SHOW set in the environment, each input
// runs once with the output on the real standard output and the exit status on standard error,
// to replay a finding by hand.
#include <sys/mman.h>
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

// The harness's own loops are not the program's: the fuzzer learns nothing from their branches.
#define HARNESS __attribute__((no_sanitize("coverage")))

namespace {

constexpr unsigned char kSeparator = 0x1e;

// What one run printed.
struct Output {
    int status = 0;
    std::size_t size = 0;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over every byte
    char tail[64] = {};                            // the last bytes, where a guard stop's
    std::size_t tailSize = 0;                      // message would stand

    bool operator==(const Output& other) const {
        return status == other.status && size == other.size && hash == other.hash;
    }
};

struct Session {
    bool show = false;
    int outboundFd = -1;
    int returnFd = -1;
    std::string outboundPath;
    std::string returnPath;
    std::vector<char> input;  // fmemopen wants a writable buffer even to read
    Output output;            // what the sink has taken of the current run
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

HARNESS void fill(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (n <= 0) fail("pwrite failed");
        done += static_cast<std::size_t>(n);
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) fail("ftruncate failed");
}

HARNESS ssize_t sinkWrite(void*, const char* bytes, std::size_t size) {
    Output& out = session.output;
    std::uint64_t hash = out.hash;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    out.hash = hash;
    out.size += size;
    constexpr std::size_t keep = sizeof out.tail;
    if (size >= keep) {
        std::memcpy(out.tail, bytes + size - keep, keep);
        out.tailSize = keep;
    } else {
        std::size_t old = std::min(out.tailSize, keep - size);
        std::memmove(out.tail, out.tail + out.tailSize - old, old);
        std::memcpy(out.tail + old, bytes, size);
        out.tailSize = old + size;
    }
    return static_cast<ssize_t>(size);
}

bool endsWith(const Output& out, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    return out.tailSize >= n && std::memcmp(out.tail + out.tailSize - n, suffix, n) == 0;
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
    session.output = Output{};
    int status = runOnce();
    std::fflush(stdout);
    session.output.status = status;
    return session.output;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    session.show = std::getenv("BUSROUTE_FUZZ_SHOW") != nullptr;
    session.outboundFd = memoryFile("outbound");
    session.returnFd = memoryFile("return");
    session.outboundPath = "/proc/self/fd/" + std::to_string(session.outboundFd);
    session.returnPath = "/proc/self/fd/" + std::to_string(session.returnFd);
    if (session.show) return 0;

    // The C library lets a program point stdout at a stream of its own; every print of the
    // program then lands in the sink. The large buffer keeps the sink's calls few.
    std::FILE* sink = fopencookie(nullptr, "w", {nullptr, sinkWrite, nullptr, nullptr});
    if (sink == nullptr) fail("fopencookie failed");
    if (setvbuf(sink, nullptr, _IOFBF, 1 << 16) != 0) fail("setvbuf failed");
    std::fflush(stdout);
    stdout = sink;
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
    if (!(firstRun == secondRun)) {
        fail("a second run of the same input differs from the first: state survived a run");
    }
    if (firstRun.status == 1 && (endsWith(firstRun, "station1 at printPath is null\n") ||
                                 endsWith(firstRun, "Edge value is null\n"))) {
        fail("the route output reached a guard stop");
    }
    return 0;
}
