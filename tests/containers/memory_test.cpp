// Checked allocation: usable blocks for every size, and an orderly end when memory runs out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "memory/memory.hpp"

// Under AddressSanitizer an impossible request aborts inside the allocator instead of returning
// null; let it return null so that the program's own handling is what runs. The name is the
// sanitizer's hook, reserved as it is.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_SANITIZER 1
#endif
#endif

namespace {

TEST(Memory, BlocksAreUsableForEverySize) {
    void* none = mem_alloc(0);
    EXPECT_NE(none, nullptr);
    mem_free(none);

    char* block = static_cast<char*>(mem_alloc(4));
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(mem_realloc(block, 4096));
    EXPECT_STREQ(block, "abc");
    block = static_cast<char*>(mem_realloc(block, 0));  // a block still, never null
    ASSERT_NE(block, nullptr);
    mem_free(block);

    char* grown = static_cast<char*>(mem_realloc(nullptr, 8));
    EXPECT_NE(grown, nullptr);
    mem_free(grown);

    const char text[] = "route";
    char* copy = mem_strdup(text);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, "route");
    mem_free(copy);
}

TEST(Memory, OutOfMemoryEndsTheProgram) {
    // More than any machine has, yet a size an object could have.
    const std::size_t impossible = std::size_t{1} << 60;
    EXPECT_EXIT(mem_alloc(impossible), testing::ExitedWithCode(1), "Out of memory\n$");
    EXPECT_EXIT(mem_realloc(nullptr, impossible), testing::ExitedWithCode(1), "Out of memory\n$");
    // A tool that names itself is named ahead of the message (the death test's child alone).
    EXPECT_EXIT(
        {
            mem_name_program("busroute-gtfs");
            mem_alloc(impossible);
        },
        testing::ExitedWithCode(1), "busroute-gtfs: Out of memory\n$");
}

// The program's own operator new and delete, in every form; under a sanitizer the sanitizer's
// operators are in use instead.
TEST(Memory, OperatorNewInEveryFormEndsTheProgramWhenMemoryRunsOut) {
#ifdef UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizer's operator new is in use";
#endif
    // More than any machine has, yet a size an object could have.
    const std::size_t impossible = std::size_t{1} << 60;
    const std::align_val_t wide{64};
    EXPECT_EXIT(static_cast<void>(::operator new(impossible)), testing::ExitedWithCode(1),
                "Out of memory\n$");
    EXPECT_EXIT(static_cast<void>(::operator new[](impossible)), testing::ExitedWithCode(1),
                "Out of memory\n$");
    EXPECT_EXIT(static_cast<void>(::operator new(impossible, std::nothrow)),
                testing::ExitedWithCode(1), "Out of memory\n$");
    EXPECT_EXIT(static_cast<void>(::operator new[](impossible, wide)), testing::ExitedWithCode(1),
                "Out of memory\n$");
    // A size that rounding up to the alignment would wrap around; read at run time, so that
    // the compiler does not refuse it as too large for any object.
    volatile std::size_t nearTheTop = SIZE_MAX - 8;
    EXPECT_EXIT(static_cast<void>(::operator new(nearTheTop, wide, std::nothrow)),
                testing::ExitedWithCode(1), "Out of memory\n$");
}

TEST(Memory, OverAlignedBlocksAreAlignedAndUsable) {
    struct alignas(256) Wide {
        char bytes[300];
    };
    Wide* one = new Wide{};
    Wide* some = new Wide[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one) % 256, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(some) % 256, 0u);
    std::memset(some, 'x', 3 * sizeof(Wide));
    EXPECT_EQ(some[2].bytes[299], 'x');
    delete one;
    delete[] some;
    void* empty = ::operator new (0, std::align_val_t{64});
    EXPECT_NE(empty, nullptr);
    ::operator delete (empty, std::align_val_t{64});
}

}  // namespace
