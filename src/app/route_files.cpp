// route_files: the route file reader, the listing copies and the raw listing.
#include "app/route_files.hpp"

#include <cstring>
#include <string>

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

// Reads one line, without its line feed, into line. A last line without a line feed is a line.
LineStatus readLine(std::FILE* in, std::string& line) {
    line.clear();
    int c = std::getc(in);
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        c = std::getc(in);
    }
    if (c == '\n') return LineStatus::Line;
    if (std::ferror(in)) return LineStatus::Error;
    return line.empty() ? LineStatus::End : LineStatus::Line;
}

// A heap copy of the bytes, NUL-terminated.
char* copyBytes(const char* bytes, std::size_t size) {
    char* copy = new char[size + 1];
    std::memcpy(copy, bytes, size);
    copy[size] = '\0';
    return copy;
}

char* copyLine(const std::string& line) {
    return copyBytes(line.data(), line.size());
}

char* copyText(const char* text) {
    return copyBytes(text, std::strlen(text));
}

// Every byte counts, those after a NUL included: the line is what the file holds.
bool isRouteLine(const std::string& line) {
    return std::memchr(line.data(), '-', line.size()) != nullptr;
}

// Reads lines after the current one up to the first empty line or the end, giving each to
// take. Stops with false at a read error.
template <typename Take>
bool readRest(std::FILE* in, std::string& line, Take take) {
    for (;;) {
        LineStatus status = readLine(in, line);
        if (status == LineStatus::Error) return false;
        if (status == LineStatus::End || line.empty()) return true;
        take(line);
    }
}

void syncSizes() {
    sizeBuses = static_cast<int>(buses.size());
    sizeHolder = static_cast<int>(readHolder1.size());
    row = sizeBuses - 1;
}

bool readOutbound(std::FILE* in) {
    std::string line;
    LineStatus first = readLine(in, line);
    if (first == LineStatus::Error) return false;
    // Bus 0 exists even when the file yields no first line; it then has the empty name.
    buses.push_back(copyLine(line));
    busLine.push_back(0);
    if (first == LineStatus::End || line.empty()) return true;
    return readRest(in, line, [](const std::string& l) {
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
    std::string line;
    LineStatus first = readLine(in, line);
    if (first == LineStatus::Error) return false;
    if (first == LineStatus::End || line.empty()) return true;
    // Name lines of the return file only repeat the bus names; matching is by position.
    return readRest(in, line, [](const std::string& l) {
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
