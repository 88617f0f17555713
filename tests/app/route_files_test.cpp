// Tests of the route tables as readFile leaves them, and of the listing copies.
#include "app/route_files.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "route_fixtures.hpp"
#include "sample_network.hpp"

// Shown by name in failure messages.
void PrintTo(ReadResult r, std::ostream* os) {
    const char* names[] = {"Ok", "Unreadable", "TooManyBuses", "TooFewReturnLines"};
    *os << names[static_cast<int>(r)];
}

namespace {

std::FILE* streamOf(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

ReadResult readStrings(const std::string& outbound, const std::string& returnFile) {
    std::FILE* out = streamOf(outbound);
    std::FILE* ret = streamOf(returnFile);
    ReadResult result = readFile(out, ret);
    std::fclose(out);
    std::fclose(ret);
    return result;
}

std::vector<std::string> texts(const std::vector<char*>& lines) {
    return std::vector<std::string>(lines.begin(), lines.end());
}

// The stored bytes of a line up to and including its terminating NUL are exactly expected.
bool storedAs(const char* line, const std::string& expected) {
    return std::memcmp(line, expected.c_str(), expected.size() + 1) == 0;
}

const std::string& kOutbound = kSampleOutbound;
const std::string& kReturn = kSampleReturn;

class RouteTablesTest : public testing::Test {
protected:
    void SetUp() override { freeRouteTables(); }
    void TearDown() override { freeRouteTables(); }
};

TEST_F(RouteTablesTest, ExampleGivesBusesRouteLinesAndCounts) {
    ASSERT_EQ(readStrings(kOutbound, kReturn), ReadResult::Ok);
    EXPECT_EQ(sizeBuses, 2);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(sizeHolder, 3);
    EXPECT_EQ(texts(buses), (std::vector<std::string>{"Bus A", "Bus B"}));
    EXPECT_EQ(busLine, (std::vector<int>{1, 2}));
    EXPECT_EQ(texts(readHolder1),
              (std::vector<std::string>{"North Gate - Market - Harbour", "Harbour - Airport",
                                        "Market-Airport"}));
    EXPECT_EQ(texts(readHolder2),
              (std::vector<std::string>{"Harbour - Market - North Gate", "Airport - Harbour",
                                        "Airport-Market"}));
}

TEST_F(RouteTablesTest, LinesAreStoredByteForByte) {
    const std::string longLine(1 << 20, 'x');
    std::string outbound = " Bus\tA \r\nA - B\r\n" + std::string("N\0-x\n", 5) + "C - " + longLine;
    ASSERT_EQ(readStrings(outbound, "drop\n- B - A -\nx\nD - C\n\tN-\n"), ReadResult::Ok);
    ASSERT_EQ(sizeBuses, 1);
    ASSERT_EQ(sizeHolder, 3);
    EXPECT_TRUE(storedAs(buses[0], " Bus\tA \r"));
    EXPECT_TRUE(storedAs(readHolder1[0], "A - B\r"));
    // A hyphen after a NUL still makes a route line; the bytes after the NUL are kept.
    EXPECT_TRUE(storedAs(readHolder1[1], std::string("N\0-x", 4)));
    EXPECT_TRUE(storedAs(readHolder1[2], "C - " + longLine));
    EXPECT_EQ(texts(readHolder2), (std::vector<std::string>{"- B - A -", "D - C", "\tN-"}));
}

TEST_F(RouteTablesTest, NoFirstLineGivesOneBusWithTheEmptyName) {
    for (const char* outbound : {"", "\nBus B\nA - B\n"}) {
        SCOPED_TRACE(testing::Message() << "outbound " << testing::PrintToString(outbound));
        freeRouteTables();
        ASSERT_EQ(readStrings(outbound, "x\nB - A\n"), ReadResult::Ok);
        EXPECT_EQ(texts(buses), (std::vector<std::string>{""}));
        EXPECT_EQ(busLine, (std::vector<int>{0}));
        EXPECT_EQ(sizeHolder, 0);
        EXPECT_EQ(row, 0);
    }
}

TEST_F(RouteTablesTest, DirectoryIsUnreadableAndTheTablesStayReleasable) {
    FixtureDir folder;
    ASSERT_FALSE(folder.path.empty());
    std::FILE* dir = std::fopen(folder.path.c_str(), "r");
    ASSERT_NE(dir, nullptr) << "a directory opens for reading on this platform";
    std::FILE* out = streamOf(kOutbound);
    EXPECT_EQ(readFile(out, dir), ReadResult::Unreadable);
    EXPECT_EQ(sizeBuses, static_cast<int>(buses.size()));
    EXPECT_EQ(sizeHolder, static_cast<int>(readHolder1.size()));
    std::fclose(out);
    std::fclose(dir);
    freeRouteTables();
    EXPECT_TRUE(buses.empty() && readHolder1.empty() && readHolder2.empty() && busLine.empty());
    EXPECT_EQ(sizeBuses + sizeHolder + row, 0);
}

// A stream that yields its bytes and then fails, as a disk or a network file system may.
std::FILE* failingAfter(const std::string& bytes) {
    struct Source {
        std::string bytes;
        std::size_t at = 0;
    };
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
        auto* source = static_cast<Source*>(cookie);
        if (source->at == source->bytes.size()) return -1;
        std::size_t n = std::min(size, source->bytes.size() - source->at);
        source->bytes.copy(buffer, n, source->at);
        source->at += n;
        return static_cast<ssize_t>(n);
    };
    io.close = [](void* cookie) {
        delete static_cast<Source*>(cookie);
        return 0;
    };
    return fopencookie(new Source{bytes}, "r", io);
}

TEST_F(RouteTablesTest, ReadErrorAfterTheFirstLinesIsUnreadable) {
    // Either file: the lines before the error are read, and then the error counts.
    for (int failing = 0; failing < 2; ++failing) {
        SCOPED_TRACE(failing == 0 ? "outbound" : "return");
        std::FILE* out = failing == 0 ? failingAfter("Bus A\nA - B\n") : streamOf(kOutbound);
        std::FILE* ret = failing == 1 ? failingAfter("Bus A\nB - A\n") : streamOf(kReturn);
        EXPECT_EQ(readFile(out, ret), ReadResult::Unreadable);
        EXPECT_EQ(sizeBuses, static_cast<int>(buses.size()));
        EXPECT_EQ(sizeHolder, static_cast<int>(readHolder1.size()));
        EXPECT_GE(sizeHolder, 1);
        std::fclose(out);
        std::fclose(ret);
        freeRouteTables();
    }
}

TEST_F(RouteTablesTest, ReadingAgainAfterReleaseStartsFromEmptyTables) {
    ASSERT_EQ(readStrings(kOutbound, kReturn), ReadResult::Ok);
    freeRouteTables();
    ASSERT_EQ(readStrings("Bus C\nX - Y\n", "Bus C\nY - X\n"), ReadResult::Ok);
    EXPECT_EQ(texts(buses), (std::vector<std::string>{"Bus C"}));
    EXPECT_EQ(busLine, (std::vector<int>{1}));
    EXPECT_EQ(texts(readHolder2), (std::vector<std::string>{"Y - X"}));
}

TEST_F(RouteTablesTest, ListingCopiesStayWholeWhenTheRouteLinesAreCut) {
    ASSERT_EQ(readStrings(kOutbound, kReturn + "Extra - Line\n"), ReadResult::Ok);
    std::vector<char*> busCopies, outboundCopies, returnCopies;
    copyData(busCopies, outboundCopies, returnCopies);
    readHolder1[0][5] = '\0';
    readHolder2[0][7] = '\0';
    buses[1][0] = '\0';
    EXPECT_EQ(texts(busCopies), (std::vector<std::string>{"Bus A", "Bus B"}));
    EXPECT_EQ(texts(outboundCopies),
              (std::vector<std::string>{"North Gate - Market - Harbour", "Harbour - Airport",
                                        "Market-Airport"}));
    // Only as many return lines as outbound lines are copied.
    EXPECT_EQ(texts(returnCopies),
              (std::vector<std::string>{"Harbour - Market - North Gate", "Airport - Harbour",
                                        "Airport-Market"}));
    releaseLines(busCopies);
    releaseLines(outboundCopies);
    releaseLines(returnCopies);
    EXPECT_TRUE(busCopies.empty());
}

// ---- Route files on pipes and sockets --------------------------------------------------------
// A route file that comes through a channel others read too (the menu's own input) must leave
// every byte after its ending empty line there, and must not wait for a writer that keeps the
// channel open once that line is in.
struct ChannelCase {
    const char* name;
    std::string file;   // the outbound file's bytes, as the channel brings them
    std::string after;  // what follows them on the channel; empty: the writer closes instead
    std::vector<std::string> buses;
    std::vector<std::string> routeLines;
    std::size_t pauseAt = 0;  // the writer pauses after this many bytes (0: it does not)
};

// Longer than a pipe holds at once, so it comes in several reads.
const std::string kLongName(100000, 'x');

const ChannelCase kChannelCases[] = {
    {"EndsAtItsEmptyLine", "Bus A\nA - B\n\n", "2\n0\n1\n3\n", {"Bus A"}, {"A - B"}},
    {"EmptyFirstLine", "\n", "Bus B\nA - B\n\n", {""}, {}},
    {"CarriageReturnLinesAreNotEmpty",
     "Bus\r\nA - B\r\n\r\n\n",
     "\n3\n",
     {"Bus\r", "\r"},
     {"A - B\r"}},
    {"LongLinesOverManyReads",
     "Bus A\nA - " + kLongName + "\n" + kLongName + "\n\n",
     "3\n",
     {"Bus A", kLongName},
     {"A - " + kLongName}},
    // The reader gets the line feed of the last route line and the empty line apart.
    {"EmptyLineInALaterRead", "Bus A\nA - B\n\n", "3\n", {"Bus A"}, {"A - B"}, 12},
    {"EndsWithTheInput", "Bus A\nA - B\nBus B", "", {"Bus A", "Bus B"}, {"A - B"}},
};

enum class Channel { Pipe, Socket };

bool writeAll(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

struct ChannelRead {
    ReadResult result;
    bool waited;       // readFile was still reading 10 s after the writer had written everything
    std::string rest;  // what the channel held after readFile
};

// readFile with the outbound file on a channel and a regular return file. A writer thread
// writes the file and what follows it, then keeps its end open until readFile is done (or
// closes it at once when nothing follows).
ChannelRead readFromChannel(Channel kind, const ChannelCase& c) {
    int fds[2];
    int made = kind == Channel::Pipe ? pipe2(fds, O_CLOEXEC)
                                     : socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
    if (made != 0) return {ReadResult::Unreadable, false, "no channel"};
    std::promise<void> read;
    std::future<void> readDone = read.get_future();
    std::atomic<bool> waited{false};
    std::thread writer([&] {
        bool closes = c.after.empty();
        std::string bytes = c.file + c.after;
        writeAll(fds[1], bytes.substr(0, c.pauseAt));
        if (c.pauseAt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        writeAll(fds[1], bytes.substr(c.pauseAt));
        if (!closes && readDone.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            waited = true;
        close(fds[1]);  // lets a reader that waits for the end go on
    });
    std::FILE* in = fdopen(fds[0], "r");
    std::FILE* ret = streamOf("x\nB - A\nB - A\n");
    ChannelRead r{readFile(in, ret), false, ""};
    read.set_value();
    writer.join();
    r.waited = waited;
    char block[4096];
    for (ssize_t n; (n = ::read(fds[0], block, sizeof block)) > 0;)
        r.rest.append(block, static_cast<std::size_t>(n));
    std::fclose(in);
    std::fclose(ret);
    return r;
}

TEST_F(RouteTablesTest, ChannelGivesTheFileAndKeepsWhatFollowsIt) {
    for (Channel kind : {Channel::Pipe, Channel::Socket}) {
        for (const ChannelCase& c : kChannelCases) {
            SCOPED_TRACE(std::string(kind == Channel::Pipe ? "pipe, " : "socket, ") + c.name);
            freeRouteTables();
            ChannelRead r = readFromChannel(kind, c);
            EXPECT_EQ(r.result, ReadResult::Ok);
            EXPECT_FALSE(r.waited) << "readFile waited past the end of the file";
            EXPECT_EQ(r.rest, c.after);
            EXPECT_EQ(texts(buses), c.buses);
            EXPECT_EQ(texts(readHolder1), c.routeLines);
        }
    }
}

}  // namespace
