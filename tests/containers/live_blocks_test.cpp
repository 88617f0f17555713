// The count of live blocks of the fault-injecting allocation path, which the release tests
// rely on: every allocation of the path counts one, every release of a block one less.
#include <gtest/gtest.h>

#include <string>

#include "memory/memory.hpp"

namespace {

TEST(LiveBlocks, CountTheBlocksHeld) {
    if (!mem_counts_allocations) GTEST_SKIP() << "the allocation path of this build counts none";
    long long before = mem_live_blocks();
    void* a = mem_alloc(16);
    char* b = mem_strdup("stop");
    void* c = mem_realloc(nullptr, 8);
    EXPECT_EQ(mem_live_blocks(), before + 3);
    c = mem_realloc(c, 4096);  // the same block, grown
    EXPECT_EQ(mem_live_blocks(), before + 3);
    mem_free(nullptr);  // nothing released
    EXPECT_EQ(mem_live_blocks(), before + 3);
    mem_free(a);
    mem_free(b);
    mem_free(c);
    EXPECT_EQ(mem_live_blocks(), before);
    // The C++ forms take the same path.
    auto* text = new std::string(100, 'x');
    EXPECT_GT(mem_live_blocks(), before);
    delete text;
    EXPECT_EQ(mem_live_blocks(), before);
}

}  // namespace
