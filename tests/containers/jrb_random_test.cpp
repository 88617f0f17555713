// Seeded random insertions and deletions of int, text and double keys, equal keys included, on
// empty trees and on sorted builds, checked against std::multiset and by the invariant checker
// after every operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jrb_check.hpp"
#include "jrb_test_util.hpp"

namespace {

// One key kind: how to make a random key, and the public operations that serve it.
struct KeyKind {
    const char* name;
    JrbCompare compare;
    Jval (*random_key)(std::mt19937&);
    Jrb* (*insert)(Jrb*, Jval key, Jval val);
    Jrb* (*find_gte)(Jrb*, Jval key, int* found);
};

std::ostream& operator<<(std::ostream& os, const KeyKind& k) {
    return os << k.name;
}

// Small ranges, so that equal keys are common.
Jval random_int(std::mt19937& rng) {
    int r = static_cast<int>(rng() % 50);
    if (r == 0) return new_jval_i(INT_MIN);
    if (r == 1) return new_jval_i(INT_MAX);
    return new_jval_i(r - 25);
}

// Texts live as long as the test binary: keys must stay valid while their entry is in a tree.
std::deque<std::string>& text_pool() {
    static std::deque<std::string> pool;
    return pool;
}

Jval random_text(std::mt19937& rng) {
    static const char alphabet[] = {'a', 'b', '\x7f', '\xc8'};
    std::string s;
    for (unsigned n = rng() % 4; n > 0; --n)
        s += alphabet[rng() % 4];
    text_pool().push_back(s);
    return new_jval_s(text_pool().back().data());
}

Jval random_double(std::mt19937& rng) {
    static const double specials[] = {
        -std::numeric_limits<double>::infinity(), -1.5, -0.0, 0.0, 1e-300, 2.5,
        std::numeric_limits<double>::infinity()};
    unsigned r = rng() % 10;
    if (r < 7) return new_jval_d(specials[r]);
    return new_jval_d(std::uniform_real_distribution<double>(-3.0, 3.0)(rng));
}

int descending_ints(Jval a, Jval b) {
    return jrb_compare_int_keys(b, a);
}

const KeyKind kKinds[] = {
    {"int", jrb_compare_int_keys, random_int,
     [](Jrb* t, Jval k, Jval v) { return jrb_insert_int(t, jval_i(k), v); },
     [](Jrb* t, Jval k, int* f) { return jrb_find_gte_int(t, jval_i(k), f); }},
    {"text", jrb_compare_str_keys, random_text,
     [](Jrb* t, Jval k, Jval v) { return jrb_insert_str(t, jval_s(k), v); },
     [](Jrb* t, Jval k, int* f) { return jrb_find_gte_str(t, jval_s(k), f); }},
    {"double", jrb_compare_dbl_keys, random_double,
     [](Jrb* t, Jval k, Jval v) { return jrb_insert_dbl(t, jval_d(k), v); },
     [](Jrb* t, Jval k, int* f) { return jrb_find_gte_dbl(t, jval_d(k), f); }},
    {"generic", descending_ints, random_int,
     [](Jrb* t, Jval k, Jval v) { return jrb_insert_gen(t, k, v, descending_ints); },
     [](Jrb* t, Jval k, int* f) { return jrb_find_gte_gen(t, k, descending_ints, f); }},
};

// The tree beside its model: the multiset of keys, and each entry's key by its value (an id).
class RandomTree {
public:
    explicit RandomTree(const KeyKind& kind)
        : kind_(kind), keys_(Less{kind.compare}), tree_(make_jrb()) {}
    ~RandomTree() { jrb_free_tree(tree_); }

    std::size_t size() const { return keys_.size(); }

    void insert(Jval key) {
        int id = next_id_++;
        Jrb* e = kind_.insert(tree_, key, new_jval_i(id));
        ASSERT_EQ(jval_i(e->val), id);
        keys_.insert(key);
        by_id_[id] = key;
    }

    // Fills the empty tree from the ascending int keys at once, each valued by a new id.
    void build_sorted(const std::vector<int>& keys) {
        std::vector<Jval> vals;
        vals.reserve(keys.size());
        for (int k : keys) {
            int id = next_id_++;
            vals.push_back(new_jval_i(id));
            keys_.insert(new_jval_i(k));
            by_id_[id] = new_jval_i(k);
        }
        jrb_build_sorted_int(tree_, keys.data(), vals.data(), keys.size());
    }

    void erase_at(std::size_t position) {
        Jrb* e = tree_->next;
        for (; position > 0; --position)
            e = e->next;
        int id = jval_i(e->val);
        Jval key = by_id_.at(id);
        keys_.erase(keys_.find(key));
        by_id_.erase(id);
        jrb_delete_node(e);
    }

    // The checker, then the ring against the model: keys in order, each entry's own key.
    void verify() const {
        std::string why;
        ASSERT_TRUE(jrb_check(tree_, kind_.compare, &why)) << why;
        auto model = keys_.begin();
        std::set<int> seen;
        int black = -1;
        for (Jrb* e = tree_->next; e != tree_; e = e->next, ++model) {
            ASSERT_NE(model, keys_.end()) << "ring longer than the model";
            ASSERT_EQ(kind_.compare(e->key, *model), 0);
            int id = jval_i(e->val);
            ASSERT_TRUE(seen.insert(id).second) << "entry twice on the ring";
            ASSERT_EQ(kind_.compare(e->key, by_id_.at(id)), 0) << "entry lost its key";
            if (black < 0) black = jrb_nblack(e);
            ASSERT_EQ(jrb_nblack(e), black);
        }
        ASSERT_EQ(model, keys_.end()) << "ring shorter than the model";
    }

    // The search against std::multiset::lower_bound: same key, found exactly when equal.
    void verify_search(Jval key) const {
        int found = -1;
        Jrb* n = kind_.find_gte(tree_, key, &found);
        auto expected = keys_.lower_bound(key);
        if (expected == keys_.end()) {
            ASSERT_EQ(n, tree_);
            ASSERT_EQ(found, 0);
            return;
        }
        ASSERT_NE(n, tree_);
        ASSERT_EQ(kind_.compare(n->key, *expected), 0);
        ASSERT_EQ(found, kind_.compare(key, *expected) == 0 ? 1 : 0);
    }

private:
    struct Less {
        JrbCompare compare;
        bool operator()(Jval a, Jval b) const { return compare(a, b) < 0; }
    };

    const KeyKind& kind_;
    std::multiset<Jval, Less> keys_;
    std::map<int, Jval> by_id_;
    Jrb* tree_;
    int next_id_ = 0;
};

class JrbRandom : public testing::TestWithParam<KeyKind> {};

TEST_P(JrbRandom, MatchesMultisetAfterEveryOperation) {
    const KeyKind& kind = GetParam();
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        RandomTree tree(kind);

        // Grow with a mix of insertions and deletions, then shrink down to the empty tree;
        // the last round leaves entries for jrb_free_tree to release.
        for (int round = 0; round < 2; ++round) {
            for (int op = 0; op < 1200; ++op) {
                if (tree.size() > 0 && rng() % 10 < 3) {
                    tree.erase_at(rng() % tree.size());
                } else {
                    tree.insert(kind.random_key(rng));
                }
                ASSERT_NO_FATAL_FAILURE(tree.verify());
                ASSERT_NO_FATAL_FAILURE(tree.verify_search(kind.random_key(rng)));
            }
            if (round == 1) break;
            while (tree.size() > 0) {
                tree.erase_at(rng() % tree.size());
                ASSERT_NO_FATAL_FAILURE(tree.verify());
                ASSERT_NO_FATAL_FAILURE(tree.verify_search(kind.random_key(rng)));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllKeyKinds, JrbRandom, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KeyKind>& info) {
                             return std::string(info.param.name);
                         });

// A sorted build is an ordinary tree to every later operation: insertions and deletions
// anywhere, with equal keys, down to the empty tree, checked after each one.
TEST(JrbRandomAfterSortedBuild, MatchesMultisetAfterEveryOperation) {
    const KeyKind& ints = kKinds[0];
    for (int count : {1, 2, 3, 7, 8, 9, 100, 1000}) {
        SCOPED_TRACE(std::to_string(count) + " keys built");
        std::mt19937 rng(static_cast<std::uint32_t>(count));
        std::vector<int> keys;
        keys.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            keys.push_back(jval_i(ints.random_key(rng)));
        std::sort(keys.begin(), keys.end());
        RandomTree tree(ints);
        tree.build_sorted(keys);
        ASSERT_NO_FATAL_FAILURE(tree.verify());
        for (int op = 0; op < 600; ++op) {
            if (tree.size() > 0 && rng() % 2 == 0) {
                tree.erase_at(rng() % tree.size());
            } else {
                tree.insert(ints.random_key(rng));
            }
            ASSERT_NO_FATAL_FAILURE(tree.verify());
            ASSERT_NO_FATAL_FAILURE(tree.verify_search(ints.random_key(rng)));
        }
        while (tree.size() > 0) {
            tree.erase_at(rng() % tree.size());
            ASSERT_NO_FATAL_FAILURE(tree.verify());
        }
    }
}

// The checker must see each kind of damage; the same tree passes again once it is undone.
TEST(JrbCheck, CatchesABrokenTree) {
    Jrb* tree = make_jrb();
    for (int k = 1; k <= 20; ++k)
        jrb_insert_int(tree, k, JNULL);
    std::string why;
    ASSERT_TRUE(jrb_check(tree, jrb_compare_int_keys, &why)) << why;

    Jrb* entry = jrb_find_int(tree, 7);
    Jrb* gap = entry->parent;      // an internal node below the root
    ASSERT_NE(gap, tree->parent);  // recolouring any other node breaks a colour rule
    Jrb* left_entry = tree->next;  // entry 1
    Jrb* broken_gap = nullptr;
    for (Jrb* n = tree->parent; n->internal; n = n->next)
        broken_gap = n;  // deepest left gap

    struct Damage {
        const char* what;
        Jrb* node;
        void (*apply)(Jrb*);
    };
    const Damage damages[] = {
        {"entry painted red", entry, [](Jrb* n) { n->red = 1; }},
        {"internal colour flipped", gap, [](Jrb* n) { n->red ^= 1; }},
        {"bounds swapped", gap, [](Jrb* n) { std::swap(n->key, n->val); }},
        {"left flag flipped", entry, [](Jrb* n) { n->left ^= 1; }},
        {"parent link moved", entry, [](Jrb* n) { n->parent = n->parent->parent; }},
        {"root mark on an entry", entry, [](Jrb* n) { n->marks = 1; }},
        {"head mark on an entry", entry, [](Jrb* n) { n->marks = 2; }},
        {"ring key out of order", left_entry, [](Jrb* n) { n->key = new_jval_i(100); }},
        {"ring link skips an entry", left_entry, [](Jrb* n) { n->next = n->next->next; }},
        {"internal flag cleared", broken_gap, [](Jrb* n) { n->internal = 0; }},
    };
    for (const Damage& d : damages) {
        Jrb saved = *d.node;
        d.apply(d.node);
        why.clear();
        EXPECT_FALSE(jrb_check(tree, jrb_compare_int_keys, &why)) << d.what;
        EXPECT_FALSE(why.empty()) << d.what;
        *d.node = saved;
        EXPECT_TRUE(jrb_check(tree, jrb_compare_int_keys, &why)) << d.what << ": " << why;
    }
    jrb_free_tree(tree);
}

}  // namespace
