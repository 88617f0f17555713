// route_files: the route file reader, the listing copies and the raw listing.
#include "app/route_files.hpp"

#include <sys/types.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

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

// getline's buffer, kept across the lines of a file so that a line costs no allocation.
struct Line {
    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::string_view text;  // the last line read, without its line feed
    Line() = default;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line() { std::free(buffer); }
};

// Reads one line, without its line feed, into line. A last line without a line feed is a line.
// getline takes the whole line in one call, NUL bytes included (its result counts them).
LineStatus readLine(std::FILE* in, Line& line) {
    ssize_t length = ::getline(&line.buffer, &line.capacity, in);
    if (length <= 0) {
        line.text = {};
        if (std::ferror(in)) return LineStatus::Error;
        // Neither the end nor a read error: getline could not grow its buffer.
        if (!std::feof(in)) {
            std::fputs("Out of memory\n", stderr);
            std::exit(1);
        }
        return LineStatus::End;
    }
    auto size = static_cast<std::size_t>(length);
    if (line.buffer[size - 1] == '\n') --size;
    line.text = std::string_view(line.buffer, size);
    return LineStatus::Line;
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

// Every byte counts, those after a NUL included: the line is what the file holds.
bool isRouteLine(std::string_view line) {
    return std::memchr(line.data(), '-', line.size()) != nullptr;
}

// Reads lines after the current one up to the first empty line or the end, giving each to
// take. Stops with false at a read error.
template <typename Take>
bool readRest(std::FILE* in, Line& line, Take take) {
    for (;;) {
        LineStatus status = readLine(in, line);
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
    Line line;
    LineStatus first = readLine(in, line);
    if (first == LineStatus::Error) return false;
    // Bus 0 exists even when the file yields no first line; it then has the empty name.
    buses.push_back(copyLine(line.text));
    busLine.push_back(0);
    if (first == LineStatus::End || line.text.empty()) return true;
    return readRest(in, line, [](std::string_view l) {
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
    Line line;
    LineStatus first = readLine(in, line);
    if (first == LineStatus::Error) return false;
    if (first == LineStatus::End || line.text.empty()) return true;
    // Name lines of the return file only repeat the bus names; matching is by position.
    return readRest(in, line, [](std::string_view l) {
        if (isRouteLine(l)) readHolder2.push_back(copyLine(l));
    });
}

}  // namespace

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
    for (std::size_t b = 0; b < busCopies.size(); ++b) {
        std::printf("BUS: %s\n", busCopies[b]);
        for (int k = 0; k < busLine[b]; ++k, ++line) {
            std::printf("CHIEU DI: %s\n\n", outboundCopies[line]);
            std::printf("CHIEU VE: %s\n\n", returnCopies[line]);
        }
    }
}

void releaseLines(std::vector<char*>& lines) {
    for (char* line : lines)
        delete[] line;
    lines.clear();
}
