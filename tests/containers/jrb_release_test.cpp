// Trees of every shape the operations make, released as a whole. The sanitizer build reports any
// node the release frees twice, reads after its free or leaves behind (a parent freed before its
// child is one of the first two), and the text keys, which stay the caller's, are released by
// the test after the tree. On the fault-injecting allocation path the count of live blocks
// shows a node left behind too.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "jrb_check.hpp"
#include "jrb_test_util.hpp"
#include "memory/memory.hpp"

namespace {

std::uint32_t scramble(std::uint32_t i) {
    return (i * 0x9E3779B1u) ^ 0x5bd1e995u;
}

Jrb* sorted_build(int count, std::vector<std::string>& /*texts*/) {
    std::vector<int> keys = ascending(count);
    std::vector<Jval> vals(keys.size(), JNULL);
    Jrb* tree = make_jrb();
    jrb_build_sorted_int(tree, keys.data(), vals.data(), keys.size());
    return tree;
}

Jrb* inserted_at_end(int count, std::vector<std::string>& /*texts*/) {
    return int_tree(ascending(count));
}

Jrb* inserted_at_front(int count, std::vector<std::string>& /*texts*/) {
    std::vector<int> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int k = count; k > 0; --k)
        keys.push_back(k);
    return int_tree(keys);
}

Jrb* inserted_at_random(int count, std::vector<std::string>& /*texts*/) {
    std::vector<int> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        keys.push_back(static_cast<int>(scramble(static_cast<std::uint32_t>(i))));
    return int_tree(keys);
}

// Twice the entries inserted, then every other one deleted in the same scrambled order: the
// rotations of both leave the tree, and a deletion may leave a red root.
Jrb* thinned_by_deletions(int count, std::vector<std::string>& /*texts*/) {
    std::vector<int> keys;
    keys.reserve(2 * static_cast<std::size_t>(count));
    for (int i = 0; i < 2 * count; ++i)
        keys.push_back(static_cast<int>(scramble(static_cast<std::uint32_t>(i))));
    Jrb* tree = int_tree(keys);
    for (std::size_t i = 1; i < keys.size(); i += 2)
        delete_int(tree, keys[i]);
    return tree;
}

// Sorted, then as many entries inserted at random places and the built ones deleted again.
Jrb* built_then_replaced(int count, std::vector<std::string>& /*texts*/) {
    std::vector<std::string> unused;
    Jrb* tree = sorted_build(count, unused);
    for (int i = 0; i < count; ++i)
        jrb_insert_int(
            tree, count + static_cast<int>(scramble(static_cast<std::uint32_t>(i)) % 1000), JNULL);
    for (int k = 0; k < count; ++k)
        delete_int(tree, k);
    return tree;
}

Jrb* equal_keys(int count, std::vector<std::string>& /*texts*/) {
    return int_tree(std::vector<int>(static_cast<std::size_t>(count), 7));
}

Jrb* text_keys(int count, std::vector<std::string>& texts) {
    texts.clear();
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back("Stop " + std::to_string(scramble(static_cast<std::uint32_t>(i))));
    Jrb* tree = make_jrb();
    for (std::string& text : texts)
        jrb_insert_str(tree, text.data(), JNULL);
    return tree;
}

struct ReleaseShape {
    const char* name;
    Jrb* (*make)(int count, std::vector<std::string>& texts);  // texts: where text keys live
    JrbCompare compare;
};

std::ostream& operator<<(std::ostream& os, const ReleaseShape& s) {
    return os << s.name;
}

class JrbRelease : public testing::TestWithParam<ReleaseShape> {};

// Sizes around the powers of two, where the last entry's path to the root and the heights
// change.
TEST_P(JrbRelease, FreesEveryNodeOnce) {
    const ReleaseShape& s = GetParam();
    for (int count : {0,  1,  2,  3,  4,   5,   6,   7,   8,    9,    15,   16,
                      17, 31, 32, 33, 100, 255, 256, 257, 1000, 1023, 1024, 1025}) {
        SCOPED_TRACE(std::to_string(count) + " entries");
        std::vector<std::string> texts;
        std::string why;
        long long before = mem_live_blocks();
        Jrb* tree = s.make(count, texts);
        ASSERT_TRUE(jrb_check(tree, s.compare, &why)) << why;
        jrb_free_tree(tree);
        std::vector<std::string>().swap(texts);
        // Every node the tree held, and no other block, is released (counted only by the
        // fault-injecting allocation path).
        if (mem_counts_allocations) {
            EXPECT_EQ(mem_live_blocks(), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, JrbRelease,
    testing::Values(ReleaseShape{"SortedBuild", sorted_build, jrb_compare_int_keys},
                    ReleaseShape{"InsertedAtEnd", inserted_at_end, jrb_compare_int_keys},
                    ReleaseShape{"InsertedAtFront", inserted_at_front, jrb_compare_int_keys},
                    ReleaseShape{"InsertedAtRandom", inserted_at_random, jrb_compare_int_keys},
                    ReleaseShape{"ThinnedByDeletions", thinned_by_deletions, jrb_compare_int_keys},
                    ReleaseShape{"BuiltThenReplaced", built_then_replaced, jrb_compare_int_keys},
                    ReleaseShape{"EqualKeys", equal_keys, jrb_compare_int_keys},
                    ReleaseShape{"TextKeys", text_keys, jrb_compare_str_keys}),
    [](const testing::TestParamInfo<ReleaseShape>& info) { return info.param.name; });

}  // namespace
