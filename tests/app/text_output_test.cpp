// Tests of the text writer on streams that take everything, fail at once or fail half way, and
// on a text longer than any int (which a formatted print cannot write).
#include "app/text_output.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// A stream whose writes land in a sink that accepts a set number of bytes and then fails.
// Unbuffered, so that every write reaches the sink at once.
struct Sink {
    std::size_t room;       // bytes still accepted
    std::size_t taken = 0;  // bytes accepted so far
    std::string kept = {};  // the bytes accepted, while they are few
};

ssize_t sinkWrite(void* cookie, const char* bytes, std::size_t size) {
    auto* sink = static_cast<Sink*>(cookie);
    if (sink->room == 0) return -1;
    std::size_t n = size < sink->room ? size : sink->room;
    sink->room -= n;
    sink->taken += n;
    if (sink->kept.size() < 4096) sink->kept.append(bytes, n < 4096 ? n : 4096);
    return static_cast<ssize_t>(n);
}

std::FILE* openSink(Sink& sink) {
    cookie_io_functions_t functions{nullptr, sinkWrite, nullptr, nullptr};
    std::FILE* stream = fopencookie(&sink, "w", functions);
    if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

TEST(WriteTexts, WritesEveryTextWholeAndInOrder) {
    Sink sink{SIZE_MAX};
    std::FILE* out = openSink(sink);
    ASSERT_NE(out, nullptr);
    const char* name = "Harbour";
    EXPECT_TRUE(writeTexts(out, {"BUS: ", name, "", "\n"}));
    EXPECT_FALSE(std::ferror(out));
    std::fclose(out);
    EXPECT_EQ(sink.kept, "BUS: Harbour\n");
}

// A failed write gives false with the error flag set, whether the stream fails at once or
// half way through a text, and the texts after it are not written.
TEST(WriteTexts, StopsAtTheFirstFailedWrite) {
    for (std::size_t room : {std::size_t{0}, std::size_t{3}, std::size_t{5}, std::size_t{12}}) {
        SCOPED_TRACE(room);
        Sink sink{room};
        std::FILE* out = openSink(sink);
        ASSERT_NE(out, nullptr);
        EXPECT_FALSE(writeTexts(out, {"BUS: ", "Harbour", "\n"}));
        EXPECT_TRUE(std::ferror(out));
        std::fclose(out);
        EXPECT_EQ(sink.kept, std::string("BUS: Harbour").substr(0, room));
    }
}

// /dev/full refuses every write, as a full disk does; the buffered stream sees it when its
// buffer goes out, which a text larger than the buffer forces.
TEST(WriteTexts, FailsOnAFullDevice) {
    std::FILE* out = std::fopen("/dev/full", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(writeTexts(out, {std::string(1 << 20, 'x')}));
    EXPECT_TRUE(std::ferror(out));
    std::fclose(out);
}

// More bytes than INT_MAX in one text, taken from pages that are mapped but never touched by
// the sink, so the test costs no memory.
TEST(WriteTexts, WritesATextLongerThanAnyInt) {
    const std::size_t size = std::size_t{INT_MAX} + 4096 + 17;
    void* pages =
        mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    Sink sink{SIZE_MAX};
    std::FILE* out = openSink(sink);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(
        writeTexts(out, {"<", std::string_view(static_cast<const char*>(pages), size), ">"}));
    EXPECT_FALSE(std::ferror(out));
    std::fclose(out);
    munmap(pages, size);
    EXPECT_EQ(sink.taken, size + 2);
}

}  // namespace
