// fuzz_check: busroute-check on arbitrary bytes as a pair of route files, with and without the
// drawing.
//
// Input format: one byte of options (bit 0: draw, bit 1: --werror), then the outbound file's
// bytes, a separator byte 0x1E, then the return file's bytes (which may hold 0x1E again).
// Without a separator the return file is empty. The files are written to a folder of the
// target's own, made once under $TMPDIR (or /tmp) and removed at exit.
//
// Every check must end with status 0 or 1: a disagreement of the checker with the program's
// reader ends the process with status 3, which libFuzzer reports as a finding; so is a crash or
// a leak. The summary line must count errors exactly when the status is 1, and a drawing, when
// one is written, must read back as DOT. Any difference aborts, so that the fuzzer keeps the
// input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "check/route_check.hpp"
#include "dot_reader.hpp"
#include "safe_files/safe_writer.hpp"

namespace {

constexpr unsigned char kSeparator = 0x1e;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_check: %s\n", what.c_str());
    std::abort();
}

// Kept in a plain array, so that it outlives every destructor that exit runs before the
// handler that removes the folder.
char folderPath[4096];

std::string folder() {
    if (folderPath[0] == '\0') {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzz_check_XXXXXX";
        if (pattern.size() >= sizeof folderPath || mkdtemp(pattern.data()) == nullptr)
            fail("cannot make a folder like " + pattern);
        std::memcpy(folderPath, pattern.c_str(), pattern.size() + 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folderPath, ignored);
        });
    }
    return folderPath;
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) fail("cannot write " + path);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) fail("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    unsigned char options = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t cut = rest.find(static_cast<char>(kSeparator));
    std::string_view outbound = rest.substr(0, cut);
    std::string_view back =
        cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

    const std::string outboundPath = folder() + "/out.txt";
    const std::string returnPath = folder() + "/ret.txt";
    const std::string dotPath = folder() + "/network.dot";
    writeFile(outboundPath, outbound);
    writeFile(returnPath, back);
    std::remove(dotPath.c_str());
    bool draw = (options & 1) != 0;
    CheckRequest request{outboundPath.c_str(), returnPath.c_str(), draw ? dotPath.c_str() : nullptr,
                         (options & 2) != 0};
    TargetSet targets;
    if (draw && checkTargets({dotPath}, inputsOf(request), targets).refusal == Refusal::SameAsInput)
        fail("the drawing is taken for a route file");

    char* printed = nullptr;
    std::size_t printedSize = 0;
    std::FILE* out = open_memstream(&printed, &printedSize);
    if (out == nullptr) fail("cannot open a memory stream");
    int status = checkRouteFiles(request, out);
    std::fclose(out);
    std::string text(printed, printedSize);
    std::free(printed);

    if (status != 0 && status != 1) fail("status " + std::to_string(status));
    // The summary is the last line: "...: N error(s), M warning(s)".
    if (text.empty() || text.back() != '\n') fail("the output does not end with a line");
    std::size_t start = text.rfind('\n', text.size() - 2);
    std::string summary = text.substr(start == std::string::npos ? 0 : start + 1);
    bool errors = summary.find(": 0 errors, ") == std::string::npos;
    if (errors != (status == 1)) fail("the summary does not fit the status: " + summary);

    if (draw && access(dotPath.c_str(), F_OK) == 0) {
        DotGraph graph;
        std::string error;
        if (!readDot(readFile(dotPath), graph, error)) fail("the drawing is no DOT: " + error);
    }
    return 0;
}
