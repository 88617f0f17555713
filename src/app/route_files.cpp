// route_files: the route file reader, the listing copies and the raw listing.
#include "app/route_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/text_output.hpp"
#include "memory/memory.hpp"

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

// How a file is read so that it never takes a byte past the empty line that ends it, nor
// waits for bytes beyond those one read returns. Whatever stands after that line on a pipe,
// a terminal or a socket (the menu's own entries, when the file is /dev/stdin) belongs to
// someone else, and a writer that keeps the pipe open after the line must not hold the
// program up. A regular file may be read ahead: nobody else reads its bytes, and it never
// waits.
enum class Source {
    Blocks,  // a regular file, or a stream without a descriptor: large blocks with fread
    Peek,   // a pipe or FIFO: what it holds is copied aside first, then only the file's bytes taken
    Bytes,  // anything else (a terminal, a socket, a device): one byte per read up to a line feed
};

// A file read into one buffer kept across the file, so that a line costs no allocation and,
// from a regular file or a pipe, no call per byte. The buffer grows (through the checked
// allocation path) only when a line is longer than it; a line handed out is a view into it,
// valid until the next read.
struct Line {
    std::FILE* in;
    Source source = Source::Blocks;
    int peek[2] = {-1, -1};  // for Peek: a pipe of our own that the input's bytes are copied to
    char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t begin = 0;  // the first byte not yet handed out
    std::size_t end = 0;    // one past the last byte read
    bool drained = false;   // the stream gave its end or an error, or the file's last line came
    bool lineStart = true;  // the last byte taken ends a line (or none was taken yet)
    std::string_view text;  // the last line read, without its line feed
    explicit Line(std::FILE* stream);
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line();
};

// The source follows from what the descriptor is. A stream that is not read in blocks is made
// unbuffered (nothing has been read from it yet), so that stdio takes no byte ahead either;
// stdio still does the reading, and its error flag and errno tell of a failed read.
Line::Line(std::FILE* stream) : in(stream) {
    int fd = fileno(stream);
    struct stat status;
    if (fd < 0) return;
    bool known = fstat(fd, &status) == 0;
    if (known && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))) return;
    std::setvbuf(stream, nullptr, _IONBF, 0);
    source = Source::Bytes;
    if (known && S_ISFIFO(status.st_mode) && pipe2(peek, O_CLOEXEC) == 0) source = Source::Peek;
}

Line::~Line() {
    mem_free(buffer);
    if (peek[0] >= 0) close(peek[0]);
    if (peek[1] >= 0) close(peek[1]);
}

constexpr std::size_t kBlock = 1 << 12;
// What a pipe holds at most by default: one look into it can take all of it.
constexpr std::size_t kPipeBlock = 1 << 16;

// How many of the size bytes at bytes belong to the file: all of them, or those up to and
// including the line feed of its first empty line, which ends the file. Keeps lineStart.
std::size_t ownBytes(Line& line, const char* bytes, std::size_t size, bool& last) {
    std::size_t i = 0;
    while (i < size) {
        if (line.lineStart && bytes[i] == '\n') {
            last = true;
            return i + 1;
        }
        const void* feed = std::memchr(bytes + i, '\n', size - i);
        if (feed == nullptr) {
            line.lineStart = false;
            return size;
        }
        line.lineStart = true;
        i = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes) + 1;
    }
    return size;
}

// Copies what the pipe holds, up to room bytes, to dest without taking it from the pipe, then
// takes from the pipe only the bytes of the file. Waits only while the pipe is empty. Gives
// the number of bytes taken, 0 at the end of the input; gives -1 when the pipe cannot be
// looked into, and the caller reads it byte by byte instead.
long peekAndTake(Line& line, char* dest, std::size_t room) {
    int fd = fileno(line.in);
    ssize_t held = 0;
    do {
        held = tee(fd, line.peek[1], room, 0);
    } while (held < 0 && errno == EINTR);
    if (held <= 0) return held < 0 ? -1 : 0;
    auto copied = static_cast<std::size_t>(held);
    for (std::size_t got = 0; got < copied;) {
        ssize_t n = read(line.peek[0], dest + got, copied - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;  // our own pipe gave back less than it holds
        got += static_cast<std::size_t>(n);
    }
    bool last = false;
    std::size_t own = ownBytes(line, dest, copied, last);
    // The same bytes again, now taken from the input; they are there, so this does not wait.
    std::size_t taken = std::fread(dest, 1, own, line.in);
    if (last || taken < own) line.drained = true;
    return static_cast<long>(taken);
}

// Reads up to room bytes into dest, as the source allows; sets drained at the end of the
// input, at an error, or once the file's last line is in.
std::size_t fill(Line& line, char* dest, std::size_t room) {
    if (line.source == Source::Blocks) {
        std::size_t got = std::fread(dest, 1, room, line.in);
        // fread comes back short only at the end of the stream or at an error.
        if (got < room) line.drained = true;
        return got;
    }
    if (line.source == Source::Peek) {
        long taken = peekAndTake(line, dest, room);
        if (taken > 0) return static_cast<std::size_t>(taken);
        if (taken == 0) {
            line.drained = true;
            return 0;
        }
        line.source = Source::Bytes;
    }
    // One byte per read, up to a line feed: the caller has a whole line then, and a byte past
    // the file's last line is never asked for.
    std::size_t got = 0;
    while (got < room) {
        int c = std::fgetc(line.in);
        if (c == EOF) {
            line.drained = true;
            break;
        }
        dest[got++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    return got;
}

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
            std::size_t first = line.source == Source::Peek ? kPipeBlock : kBlock;
            line.capacity = line.capacity == 0 ? first : line.capacity * 2;
            line.buffer = static_cast<char*>(mem_realloc(line.buffer, line.capacity));
        }
        line.end += fill(line, line.buffer + line.end, line.capacity - line.end);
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
    return std::memchr(line.data(), kStationSeparator, line.size()) != nullptr;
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
