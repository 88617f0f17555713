// route_files: the route file reader, the listing copies and the raw listing.
#include "app/route_files.hpp"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/text_output.hpp"
#include "containers/memory.hpp"

std::vector<char*> buses;
int sizeBuses = 0;
std::vector<char*> readHolder1;
int sizeHolder = 0;
std::vector<char*> readHolder2;
std::vector<int> busLine;
int row = 0;

namespace {

// ---- Lines ---------------------------------------------------------------------------------
enum class LineStatus {
    Line,   // a line, possibly empty, is in the buffer
    End,    // the end of the file came before any byte of a new line
    Error,  // the stream reported a read error
};

// A file read in large blocks into one buffer kept across the file, so that a line costs no
// allocation and no call per byte. The buffer grows (through the checked allocation path) only
// when a line is longer than it; a line handed out is a view into it, valid until the next read.
struct Line {
    std::FILE* in;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t begin = 0;  // the first byte not yet handed out
    std::size_t end = 0;    // one past the last byte read
    bool drained = false;   // the stream gave its end or an error
    std::string_view text;  // the last line read, without its line feed
    explicit Line(std::FILE* stream) : in(stream) {}
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line() { std::free(buffer); }
};

constexpr std::size_t kBlock = 1 << 12;

// Reads one line, without its line feed, into line. A last line without a line feed is a line.
// A line is every byte up to the line feed, NUL bytes included.
LineStatus readLine(Line& line) {
    std::size_t scanned = line.begin;  // no line feed lies in [begin, scanned)
    for (;;) {
        const char* start = line.buffer + line.begin;
        const void* feed = line.end > scanned
                               ? std::memchr(line.buffer + scanned, '\n', line.end - scanned)
                               : nullptr;
        if (feed != nullptr) {
            auto size = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
            line.text = std::string_view(start, size);
            line.begin += size + 1;
            return LineStatus::Line;
        }
        scanned = line.end;
        if (line.drained) {
            line.text = {};
            if (std::ferror(line.in)) return LineStatus::Error;
            if (line.begin == line.end) return LineStatus::End;
            line.text = std::string_view(start, line.end - line.begin);
            line.begin = line.end;
            return LineStatus::Line;
        }
        // Room for the next block: the unfinished line moves to the front, and the buffer
        // doubles when that line fills it.
        if (line.begin > 0) {
            std::memmove(line.buffer, start, line.end - line.begin);
            line.end -= line.begin;
            scanned -= line.begin;
            line.begin = 0;
        }
        if (line.end == line.capacity) {
            line.capacity = line.capacity == 0 ? kBlock : line.capacity * 2;
            line.buffer = static_cast<char*>(mem_realloc(line.buffer, line.capacity));
        }
        std::size_t room = line.capacity - line.end;
        std::size_t got = std::fread(line.buffer + line.end, 1, room, line.in);
        line.end += got;
        // fread comes back short only at the end of the stream or at an error.
        if (got < room) line.drained = true;
    }
}

// A heap copy of the bytes, NUL-terminated.
char* copyBytes(const char* bytes, std::size_t size) {
    char* copy = new char[size + 1];
    if (size > 0) std::memcpy(copy, bytes, size);  // an empty line may have no buffer at all
    copy[size] = '\0';
    return copy;
}

char* copyLine(std::string_view line) {
    return copyBytes(line.data(), line.size());
}

char* copyText(const char* text) {
    return copyBytes(text, std::strlen(text));
}

// Reads lines after the current one up to the first empty line or the end, giving each to
// take. Stops with false at a read error.
template <typename Take>
bool readRest(Line& line, Take take) {
    for (;;) {
        LineStatus status = readLine(line);
        if (status == LineStatus::Error) return false;
        if (status == LineStatus::End || line.text.empty()) return true;
        take(line.text);
    }
}

void syncSizes() {
    sizeBuses = static_cast<int>(buses.size());
    sizeHolder = static_cast<int>(readHolder1.size());
    row = sizeBuses - 1;
}

bool readOutbound(std::FILE* in) {
    Line line(in);
    LineStatus first = readLine(line);
    if (first == LineStatus::Error) return false;
    // Bus 0 exists even when the file yields no first line; it then has the empty name.
    buses.push_back(copyLine(line.text));
    busLine.push_back(0);
    if (first == LineStatus::End || line.text.empty()) return true;
    return readRest(line, [](std::string_view l) {
        if (isRouteLine(l)) {
            readHolder1.push_back(copyLine(l));
            ++busLine.back();
            return;
        }
        buses.push_back(copyLine(l));
        busLine.push_back(0);
    });
}

bool readReturn(std::FILE* in) {
    Line line(in);
    LineStatus first = readLine(line);
    if (first == LineStatus::Error) return false;
    if (first == LineStatus::End || line.text.empty()) return true;
    // Name lines of the return file only repeat the bus names; matching is by position.
    return readRest(line, [](std::string_view l) {
        if (isRouteLine(l)) readHolder2.push_back(copyLine(l));
    });
}

}  // namespace

// Every byte counts, those after a NUL included: the line is what the file holds.
bool isRouteLine(std::string_view line) {
    return std::memchr(line.data(), '-', line.size()) != nullptr;
}

// ---- Reading -------------------------------------------------------------------------------
ReadResult readFile(std::FILE* outbound, std::FILE* returnFile) {
    bool readable = readOutbound(outbound) && readReturn(returnFile);
    syncSizes();
    if (!readable) return ReadResult::Unreadable;
    if (sizeBuses > kMaxBuses) return ReadResult::TooManyBuses;
    if (readHolder2.size() < readHolder1.size()) return ReadResult::TooFewReturnLines;
    return ReadResult::Ok;
}

void freeRouteTables() {
    releaseLines(buses);
    releaseLines(readHolder1);
    releaseLines(readHolder2);
    busLine.clear();
    sizeBuses = 0;
    sizeHolder = 0;
    row = 0;
}

// ---- Listing copies ------------------------------------------------------------------------
void copyData(std::vector<char*>& busCopies, std::vector<char*>& outboundCopies,
              std::vector<char*>& returnCopies) {
    releaseLines(busCopies);
    releaseLines(outboundCopies);
    releaseLines(returnCopies);
    for (int i = 0; i < sizeHolder; ++i) {
        outboundCopies.push_back(copyText(readHolder1[i]));
        returnCopies.push_back(copyText(readHolder2[i]));
    }
    for (int b = 0; b < sizeBuses; ++b)
        busCopies.push_back(copyText(buses[b]));
}

void printFileData(const std::vector<char*>& busCopies, const std::vector<char*>& outboundCopies,
                   const std::vector<char*>& returnCopies) {
    std::size_t line = 0;
    // The listing stops at its first failed write; the check before the next read ends the run.
    for (std::size_t b = 0; b < busCopies.size(); ++b) {
        if (!writeTexts(stdout, {"BUS: ", busCopies[b], "\n"})) return;
        for (int k = 0; k < busLine[b]; ++k, ++line) {
            if (!writeTexts(stdout, {"CHIEU DI: ", outboundCopies[line],
                                     "\n\nCHIEU VE: ", returnCopies[line], "\n\n"})) {
                return;
            }
        }
    }
}

void releaseLines(std::vector<char*>& lines) {
    for (char* line : lines)
        delete[] line;
    lines.clear();
}
