// Checked allocation: usable blocks for every size, and an orderly end when memory runs out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "containers/memory.hpp"

// Under AddressSanitizer an impossible request aborts inside the allocator instead of returning
// null; let it return null so that the program's own handling is what runs. The name is the
// sanitizer's hook, reserved as it is.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

TEST(Memory, BlocksAreUsableForEverySize) {
    void* none = mem_alloc(0);
    EXPECT_NE(none, nullptr);
    std::free(none);

    char* block = static_cast<char*>(mem_alloc(4));
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(mem_realloc(block, 4096));
    EXPECT_STREQ(block, "abc");
    block = static_cast<char*>(mem_realloc(block, 0));  // a block still, never null
    ASSERT_NE(block, nullptr);
    std::free(block);

    char* grown = static_cast<char*>(mem_realloc(nullptr, 8));
    EXPECT_NE(grown, nullptr);
    std::free(grown);

    const char text[] = "route";
    char* copy = mem_strdup(text);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, "route");
    std::free(copy);
}

TEST(Memory, OutOfMemoryEndsTheProgram) {
    const std::size_t impossible = SIZE_MAX - 4096;
    EXPECT_EXIT(mem_alloc(impossible), testing::ExitedWithCode(1), "Out of memory\n$");
    EXPECT_EXIT(mem_realloc(nullptr, impossible), testing::ExitedWithCode(1), "Out of memory\n$");
}

}  // namespace
