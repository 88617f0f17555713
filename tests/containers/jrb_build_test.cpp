// Trees built at once from sorted int keys: their exact small shapes, and at every size the
// invariants, the content, the height and the black heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "jrb_check.hpp"
#include "jrb_test_util.hpp"

namespace {

// A tree built from keys, each valued by its position.
Jrb* built(const std::vector<int>& keys) {
    std::vector<Jval> vals;
    vals.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        vals.push_back(new_jval_i(static_cast<int>(i)));
    Jrb* tree = make_jrb();
    jrb_build_sorted_int(tree, keys.data(), vals.data(), keys.size());
    return tree;
}

struct BuildShape {
    int count;          // keys 0 .. count - 1
    const char* shape;  // as written by shape() in jrb_test_util.hpp
};

std::ostream& operator<<(std::ostream& os, const BuildShape& c) {
    return os << c.count << " keys";
}

class JrbBuildShape : public testing::TestWithParam<BuildShape> {};

// A perfect black tree over 2^k slots, the first count - 2^k of them red gaps over two entries.
TEST_P(JrbBuildShape, MatchesDrawing) {
    const BuildShape& c = GetParam();
    Jrb* tree = built(ascending(c.count));
    EXPECT_EQ(shape(tree), c.shape);
    jrb_free_tree(tree);
}

INSTANTIATE_TEST_SUITE_P(
    SmallCounts, JrbBuildShape,
    testing::Values(BuildShape{0, "-"}, BuildShape{1, "0"}, BuildShape{2, "B0|1(0,1)"},
                    BuildShape{3, "B1|2(r0|1(0,1),2)"}, BuildShape{4, "B1|2(B0|1(0,1),B2|3(2,3))"},
                    BuildShape{6, "B3|4(B1|2(r0|1(0,1),r2|3(2,3)),B4|5(4,5))"},
                    BuildShape{7, "B3|4(B1|2(r0|1(0,1),r2|3(2,3)),B5|6(r4|5(4,5),6))"}),
    [](const testing::TestParamInfo<BuildShape>& info) {
        return std::to_string(info.param.count);
    });

// Negative and equal keys (runs of two and three), in order.
std::vector<int> keys_with_runs(int count) {
    std::vector<int> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        keys.push_back(i * 2 / 3 - count / 3);
    return keys;
}

void expect_sound(int count) {
    SCOPED_TRACE(std::to_string(count) + " keys");
    const std::vector<int> keys = keys_with_runs(count);
    Jrb* tree = built(keys);
    std::string why;
    ASSERT_TRUE(jrb_check(tree, jrb_compare_int_keys, &why)) << why;

    // The head as make_jrb left it, apart from its three links; the root under it.
    Jrb* fresh = make_jrb();
    EXPECT_EQ(tree->marks, fresh->marks);
    EXPECT_EQ(tree->red + tree->internal + tree->left, 0);
    EXPECT_EQ(jval_l(tree->key), jval_l(fresh->key));
    EXPECT_EQ(jval_l(tree->val), jval_l(fresh->val));
    jrb_free_tree(fresh);
    if (count == 0) {
        EXPECT_TRUE(tree->next == tree && tree->prev == tree && tree->parent == tree);
        jrb_free_tree(tree);
        return;
    }
    EXPECT_EQ(tree->parent->parent, tree);
    EXPECT_EQ(tree->parent->red, 0);

    // Every key stored as jrb_insert_int stores it, values in array order, also among equal keys.
    std::vector<int> positions;
    std::size_t i = 0;
    for (Jrb* e = tree->next; e != tree; e = e->next, ++i) {
        ASSERT_LT(i, keys.size());
        EXPECT_EQ(jval_l(e->key), jval_l(new_jval_i(keys[i]))) << "entry " << i;
        positions.push_back(jval_i(e->val));
    }
    EXPECT_EQ(positions, ascending(count));
    EXPECT_EQ(tree->prev->next, tree);

    // Height ceil(log2 n); black gaps floor(log2 n) on every path, plus the entry.
    auto n = static_cast<unsigned>(count);
    int height = 0;
    for (Jrb* e = tree->next; e != tree; e = e->next) {
        height = std::max(height, jrb_plength(e) - 1);
        EXPECT_EQ(jrb_nblack(e), std::bit_width(n));
    }
    EXPECT_EQ(height, std::bit_width(n - 1));
    jrb_free_tree(tree);
}

TEST(JrbBuildSorted, EverySizeIsABalancedTreeWithItsContent) {
    for (int count = 0; count <= 2100; ++count)
        ASSERT_NO_FATAL_FAILURE(expect_sound(count));
    for (int power = 4096; power <= 1 << 16; power *= 2) {
        for (int count : {power - 1, power, power + 1})
            ASSERT_NO_FATAL_FAILURE(expect_sound(count));
    }
}

}  // namespace
