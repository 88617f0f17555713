// fuzz_route_files: the route file reader alone, on arbitrary bytes as a pair of route files,
// against a model of the format.
//
// Input format: the outbound file's bytes, a separator byte 0x1E, then the return file's bytes
// (which may hold 0x1E again). Without a separator the return file is empty. Both files are
// memory streams.
//
// The model reads the same bytes the simplest way the format allows: a line is every byte up
// to a line feed, a file ends at its first empty line, a line holding a hyphen is a route line
// and any other a name line; the outbound file's first line names bus 0, the return file's
// first line is dropped. readFile's result and every table (the bus names, the route lines of
// both files byte for byte, the count of route lines per bus, the sizes) must agree with it; so
// must the listing copies after a good read (texts, so they end at a line's first NUL byte).
// Releasing must leave the tables empty. Any difference aborts, so that the fuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/route_files.hpp"

namespace {

constexpr unsigned char kSeparator = 0x1e;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_route_files: %s\n", what);
    std::abort();
}

struct Model {
    std::vector<std::string> names;
    std::vector<int> counts;  // route lines per bus
    std::vector<std::string> outbound;
    std::vector<std::string> back;
};

// The lines of a file up to its first empty line.
std::vector<std::string_view> linesOf(std::string_view file) {
    std::vector<std::string_view> lines;
    while (!file.empty()) {
        std::size_t feed = file.find('\n');
        std::string_view line = file.substr(0, feed);
        if (line.empty()) break;
        lines.push_back(line);
        file = feed == std::string_view::npos ? std::string_view() : file.substr(feed + 1);
    }
    return lines;
}

bool isRoute(std::string_view line) {
    return line.find('-') != std::string_view::npos;
}

Model modelOf(std::string_view outboundFile, std::string_view returnFile) {
    Model m;
    std::vector<std::string_view> out = linesOf(outboundFile);
    m.names.emplace_back(out.empty() ? std::string_view() : out[0]);
    m.counts.push_back(0);
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (isRoute(out[i])) {
            m.outbound.emplace_back(out[i]);
            ++m.counts.back();
        } else {
            m.names.emplace_back(out[i]);
            m.counts.push_back(0);
        }
    }
    std::vector<std::string_view> ret = linesOf(returnFile);
    for (std::size_t i = 1; i < ret.size(); ++i) {
        if (isRoute(ret[i])) m.back.emplace_back(ret[i]);
    }
    return m;
}

ReadResult expectedResult(const Model& m) {
    if (m.names.size() > static_cast<std::size_t>(kMaxBuses)) return ReadResult::TooManyBuses;
    if (m.back.size() < m.outbound.size()) return ReadResult::TooFewReturnLines;
    return ReadResult::Ok;
}

// A stored line holds the model's bytes and a NUL after them. The bytes are compared one by
// one, so that a line stored shorter than the model's shows as a difference at its end.
bool stored(const char* line, const std::string& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (line[i] != expected[i]) return false;
    }
    return line[expected.size()] == '\0';
}

// A listing copy is a copy of the text, which ends at the line's first NUL byte.
bool copied(const char* line, const std::string& expected) {
    return stored(line, expected.substr(0, expected.find('\0')));
}

template <typename Same>
void checkLines(const std::vector<char*>& lines, const std::vector<std::string>& expected,
                std::size_t count, Same same, const char* what) {
    if (lines.size() != count) fail(what);
    for (std::size_t i = 0; i < count; ++i) {
        if (!same(lines[i], expected[i])) fail(what);
    }
}

std::FILE* stream(std::vector<char>& bytes) {
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
    if (f == nullptr) fail("fmemopen failed");
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find(static_cast<char>(kSeparator));
    std::string_view outboundFile = input.substr(0, split);
    std::string_view returnFile =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    Model model = modelOf(outboundFile, returnFile);

    // fmemopen wants writable buffers, and one byte of room even for an empty file.
    std::vector<char> outboundBytes(outboundFile.begin(), outboundFile.end());
    std::vector<char> returnBytes(returnFile.begin(), returnFile.end());
    outboundBytes.reserve(1);
    returnBytes.reserve(1);
    std::FILE* outbound = stream(outboundBytes);
    std::FILE* back = stream(returnBytes);
    ReadResult result = readFile(outbound, back);
    std::fclose(outbound);
    std::fclose(back);

    if (result != expectedResult(model)) fail("readFile gave another result than the model");
    checkLines(buses, model.names, model.names.size(), stored,
               "the bus names differ from the model");
    checkLines(readHolder1, model.outbound, model.outbound.size(), stored,
               "the outbound route lines differ from the model");
    checkLines(readHolder2, model.back, model.back.size(), stored,
               "the return route lines differ from the model");
    if (busLine != model.counts) fail("the route line counts differ from the model");
    if (sizeBuses != static_cast<int>(model.names.size()) ||
        sizeHolder != static_cast<int>(model.outbound.size()) || row != sizeBuses - 1) {
        fail("the table sizes differ from the model");
    }

    if (result == ReadResult::Ok) {
        std::vector<char*> busCopies, outboundCopies, returnCopies;
        copyData(busCopies, outboundCopies, returnCopies);
        checkLines(busCopies, model.names, model.names.size(), copied, "a bus name copy differs");
        checkLines(outboundCopies, model.outbound, model.outbound.size(), copied,
                   "an outbound listing copy differs");
        // The listing pairs each outbound line with the return line of the same position.
        checkLines(returnCopies, model.back, model.outbound.size(), copied,
                   "a return listing copy differs");
        releaseLines(busCopies);
        releaseLines(outboundCopies);
        releaseLines(returnCopies);
    }

    freeRouteTables();
    if (!buses.empty() || !readHolder1.empty() || !readHolder2.empty() || !busLine.empty() ||
        sizeBuses != 0 || sizeHolder != 0 || row != 0) {
        fail("the tables are not empty after freeRouteTables");
    }
    return 0;
}
