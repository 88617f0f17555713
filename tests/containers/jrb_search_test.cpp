// Searches of every key kind: gte results, the found flag, the head for "beyond the last",
// signed and byte orders, doubles' NaN and -0.0, and equal keys.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "jrb_check.hpp"
#include "jrb_test_util.hpp"

namespace {

int compare_ints(Jval a, Jval b) {
    return jrb_compare_int_keys(a, b);
}

TEST(JrbSearch, EmptyTreeReturnsHeadAndNothingIsFound) {
    Jrb* tree = make_jrb();
    int found = 1;
    EXPECT_EQ(jrb_find_gte_int(tree, 3, &found), tree);
    EXPECT_EQ(found, 0);
    found = 1;
    EXPECT_EQ(jrb_find_gte_str(tree, "a", &found), tree);
    EXPECT_EQ(found, 0);
    found = 1;
    EXPECT_EQ(jrb_find_gte_dbl(tree, 1.0, &found), tree);
    EXPECT_EQ(found, 0);
    found = 1;
    EXPECT_EQ(jrb_find_gte_gen(tree, new_jval_i(3), compare_ints, &found), tree);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(jrb_find_int(tree, 3), nullptr);
    EXPECT_EQ(jrb_find_str(tree, ""), nullptr);  // the head's own empty key is never found
    EXPECT_EQ(jrb_find_dbl(tree, 0.0), nullptr);
    EXPECT_EQ(jrb_find_gen(tree, new_jval_i(3), compare_ints), nullptr);
    EXPECT_EQ(tree->next, tree);
    jrb_free_tree(tree);
}

TEST(JrbSearch, GteReturnsEqualOrNextGreaterOrHead) {
    struct Probe {
        int key;
        int found_key;  // key of the entry returned; 0 for the head
        int found;
    };
    Jrb* single = int_tree({5});
    for (Probe p : {Probe{5, 5, 1}, Probe{7, 0, 0}, Probe{3, 5, 0}}) {
        int found = -1;
        Jrb* n = jrb_find_gte_int(single, p.key, &found);
        EXPECT_EQ(n == single ? 0 : jval_i(n->key), p.found_key) << p.key;
        EXPECT_EQ(found, p.found) << p.key;
    }
    jrb_free_tree(single);

    Jrb* tree = int_tree({10, 20, 30});
    for (Probe p : {Probe{20, 20, 1}, Probe{25, 30, 0}, Probe{31, 0, 0}, Probe{5, 10, 0},
                    Probe{10, 10, 1}, Probe{30, 30, 1}, Probe{11, 20, 0}}) {
        int found = -1;
        Jrb* n = jrb_find_gte_int(tree, p.key, &found);
        EXPECT_EQ(n == tree ? 0 : jval_i(n->key), p.found_key) << p.key;
        EXPECT_EQ(found, p.found) << p.key;
        Jrb* exact = jrb_find_int(tree, p.key);
        EXPECT_EQ(exact, p.found ? n : nullptr) << p.key;
    }
    jrb_free_tree(tree);
}

TEST(JrbSearch, IntsCompareAsSigned) {
    Jrb* tree = int_tree({0, INT_MAX, -1, INT_MIN, 1});
    EXPECT_EQ(ring_keys(tree), (std::vector<int>{INT_MIN, -1, 0, 1, INT_MAX}));
    int found;
    EXPECT_EQ(jval_i(jrb_find_gte_int(tree, INT_MIN + 1, &found)->key), -1);
    EXPECT_EQ(jval_i(jrb_find_gte_int(tree, -5, &found)->key), -1);
    EXPECT_NE(jrb_find_int(tree, INT_MIN), nullptr);
    jrb_free_tree(tree);
}

TEST(JrbSearch, TextsCompareByteWiseUnsigned) {
    char empty[] = "";
    char ab[] = "ab";
    char abc[] = "abc";
    char z[] = "z";
    char high[] = "\xc8";  // byte 200
    Jrb* tree = make_jrb();
    for (char* k : {abc, high, z, empty, ab})
        jrb_insert_str(tree, k, JNULL);

    std::vector<std::string> ring;
    for (Jrb* e = tree->next; e != tree; e = e->next)
        ring.push_back(jval_s(e->key));
    EXPECT_EQ(ring, (std::vector<std::string>{"", "ab", "abc", "z", "\xc8"}));
    EXPECT_EQ(jval_s(jrb_find_str(tree, "abc")->key), abc);  // the caller's pointer, not a copy

    struct Probe {
        const char* key;
        const char* result;  // nullptr for the head
        int found;
    };
    for (Probe p : {Probe{"aa", "ab", 0}, Probe{"abd", "z", 0}, Probe{"\x7f", "\xc8", 0},
                    Probe{"\xc9", nullptr, 0}, Probe{"", "", 1}, Probe{"ab", "ab", 1}}) {
        int found = -1;
        Jrb* n = jrb_find_gte_str(tree, p.key, &found);
        if (p.result == nullptr) {
            EXPECT_EQ(n, tree) << p.key;
        } else {
            EXPECT_STREQ(jval_s(n->key), p.result) << p.key;
        }
        EXPECT_EQ(found, p.found) << p.key;
    }
    jrb_free_tree(tree);
}

TEST(JrbSearch, DoublesNegativeZeroEqualsZeroAndNaNEndsAtLast) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Jrb* tree = make_jrb();
    for (double k : {2.5, -inf, 0.0, inf, -1.5})
        jrb_insert_dbl(tree, k, JNULL);

    std::vector<double> ring;
    for (Jrb* e = tree->next; e != tree; e = e->next)
        ring.push_back(jval_d(e->key));
    EXPECT_EQ(ring, (std::vector<double>{-inf, -1.5, 0.0, 2.5, inf}));

    int found = 0;
    Jrb* zero = jrb_find_gte_dbl(tree, -0.0, &found);
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(std::signbit(jval_d(zero->key)));  // the stored +0.0 was found
    EXPECT_EQ(jrb_find_dbl(tree, -0.0), zero);

    found = 1;
    EXPECT_EQ(jrb_find_gte_dbl(tree, nan, &found), tree->prev);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(jrb_find_dbl(tree, nan), nullptr);
    EXPECT_EQ(jval_d(jrb_find_gte_dbl(tree, 0.1, &found)->key), 2.5);
    jrb_free_tree(tree);
}

TEST(JrbSearch, NaNKeyInsertsBeforeTheLastEntry) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Jrb* empty = make_jrb();
    Jrb* only = jrb_insert_dbl(empty, nan, JNULL);
    EXPECT_EQ(empty->next, only);
    EXPECT_EQ(empty->prev, only);
    jrb_free_tree(empty);

    Jrb* tree = make_jrb();
    for (double k : {1.0, 2.0, 3.0})
        jrb_insert_dbl(tree, k, JNULL);
    Jrb* e = jrb_insert_dbl(tree, nan, JNULL);
    EXPECT_EQ(e->next, tree->prev);
    EXPECT_EQ(jval_d(tree->prev->key), 3.0);
    EXPECT_EQ(jval_d(e->prev->key), 2.0);
    jrb_free_tree(tree);
}

TEST(JrbSearch, EqualKeysGoBeforeTheEqualEntryFound) {
    // All keys equal: the search meets the last entry first, so each new one lands before it.
    Jrb* tree = make_jrb();
    std::vector<Jrb*> entries;
    entries.reserve(8);
    for (int v = 0; v < 8; ++v)
        entries.push_back(jrb_insert_int(tree, 7, new_jval_i(v)));
    EXPECT_EQ(ring_vals(tree), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    int found = 0;
    EXPECT_EQ(jrb_find_gte_int(tree, 7, &found), entries[0]);
    EXPECT_EQ(found, 1);
    std::string why;
    EXPECT_TRUE(jrb_check(tree, jrb_compare_int_keys, &why)) << why;
    jrb_free_tree(tree);

    // A key equal to the largest goes immediately before the last entry.
    Jrb* mixed = int_tree({1, 5, 3});
    Jrb* twin = jrb_insert_int(mixed, 5, new_jval_i(99));
    EXPECT_EQ(twin->next, mixed->prev);
    EXPECT_EQ(ring_vals(mixed), (std::vector<int>{0, 2, 99, 1}));
    jrb_free_tree(mixed);
}

// Keys ordered by the caller's function only; the searched key is always its first argument.
Jval searched_key;
int descending(Jval searched, Jval entry) {
    EXPECT_EQ(jval_i(searched), jval_i(searched_key));
    return jval_i(entry) - jval_i(searched);
}

TEST(JrbSearch, GenericUsesTheCallersComparison) {
    Jrb* tree = make_jrb();
    for (int k : {2, 9, 4, 7}) {
        searched_key = new_jval_i(k);
        jrb_insert_gen(tree, searched_key, new_jval_i(k * 10), descending);
    }
    EXPECT_EQ(ring_keys(tree), (std::vector<int>{9, 7, 4, 2}));

    int found = -1;
    searched_key = new_jval_i(5);
    EXPECT_EQ(jval_i(jrb_find_gte_gen(tree, searched_key, descending, &found)->key), 4);
    EXPECT_EQ(found, 0);
    searched_key = new_jval_i(7);
    Jrb* seven = jrb_find_gen(tree, searched_key, descending);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(jval_i(jrb_val(seven)), 70);
    jrb_free_tree(tree);
}

TEST(JrbSearch, InsertStoresKeyAndValueAsPassed) {
    Jrb* tree = make_jrb();
    Jrb* e = jrb_insert_int(tree, -1, new_jval_l(0x0102030405060708));
    // The int key fills bytes 0-3; the other four are zero.
    EXPECT_EQ(jval_l(e->key), 0xFFFFFFFFll);
    EXPECT_EQ(jval_l(jrb_val(e)), 0x0102030405060708);
    // The value may be overwritten in place; the tree stays the same.
    e->val = new_jval_i(3);
    EXPECT_EQ(jval_i(jrb_find_int(tree, -1)->val), 3);
    jrb_free_tree(tree);
}

}  // namespace
