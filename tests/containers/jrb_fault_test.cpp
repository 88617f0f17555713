// Misuse and broken invariants: one line on standard error, then exit status 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "jrb_test_util.hpp"

namespace {

// The whole of standard error: the text, then "0x" and the node's low 32 address bits in hex.
std::string naming(const std::string& text, const Jrb* node) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%x",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(node)));
    return "^" + text + address + "\n$";
}

const auto kExitOne = testing::ExitedWithCode(1);

struct NonHeadCase {
    const char* what;
    const char* text;
    void (*call)(Jrb* not_a_head);
};

std::ostream& operator<<(std::ostream& os, const NonHeadCase& c) {
    return os << c.what;
}

char key_text[] = "k";
int compare_ints(Jval a, Jval b) {
    return jval_i(a) - jval_i(b);
}

class JrbNonHead : public testing::TestWithParam<NonHeadCase> {};

TEST_P(JrbNonHead, SearchNamesItselfAndTheNode) {
    const NonHeadCase& c = GetParam();
    Jrb* tree = int_tree({1, 2});
    Jrb* entry = tree->next;
    EXPECT_EXIT(c.call(entry), kExitOne, naming(c.text, entry));
    jrb_free_tree(tree);
}

int found_flag;
INSTANTIATE_TEST_SUITE_P(
    EveryKeyKind, JrbNonHead,
    testing::Values(NonHeadCase{"gte_str", "jrb_find_gte_str called on non-head ",
                                [](Jrb* n) { jrb_find_gte_str(n, "k", &found_flag); }},
                    NonHeadCase{"find_str", "jrb_find_gte_str called on non-head ",
                                [](Jrb* n) { jrb_find_str(n, "k"); }},
                    NonHeadCase{"insert_str", "jrb_find_gte_str called on non-head ",
                                [](Jrb* n) { jrb_insert_str(n, key_text, JNULL); }},
                    NonHeadCase{"gte_int", "jrb_find_gte_int called on non-head ",
                                [](Jrb* n) { jrb_find_gte_int(n, 1, &found_flag); }},
                    NonHeadCase{"find_int", "jrb_find_gte_int called on non-head ",
                                [](Jrb* n) { jrb_find_int(n, 1); }},
                    NonHeadCase{"insert_int", "jrb_find_gte_int called on non-head ",
                                [](Jrb* n) { jrb_insert_int(n, 1, JNULL); }},
                    NonHeadCase{"gte_dbl", "jrb_find_gte_dbl called on non-head ",
                                [](Jrb* n) { jrb_find_gte_dbl(n, 1.0, &found_flag); }},
                    NonHeadCase{"find_dbl", "jrb_find_gte_dbl called on non-head ",
                                [](Jrb* n) { jrb_find_dbl(n, 1.0); }},
                    NonHeadCase{"insert_dbl", "jrb_find_gte_dbl called on non-head ",
                                [](Jrb* n) { jrb_insert_dbl(n, 1.0, JNULL); }},
                    NonHeadCase{
                        "gte_gen", "jrb_find_gte_gen called on non-head ",
                        [](Jrb* n) { jrb_find_gte_gen(n, JNULL, compare_ints, &found_flag); }},
                    NonHeadCase{"find_gen", "jrb_find_gte_gen called on non-head ",
                                [](Jrb* n) { jrb_find_gen(n, JNULL, compare_ints); }},
                    NonHeadCase{"insert_gen", "jrb_find_gte_gen called on non-head ",
                                [](Jrb* n) { jrb_insert_gen(n, JNULL, JNULL, compare_ints); }}),
    [](const testing::TestParamInfo<NonHeadCase>& info) { return std::string(info.param.what); });

TEST(JrbFault, MeasuresRefuseHeadsAndInternalNodes) {
    Jrb* empty = make_jrb();
    EXPECT_EXIT(jrb_nblack(empty), kExitOne,
                naming("ERROR: jrb_nblack called on a non-external node ", empty));
    EXPECT_EXIT(jrb_plength(empty), kExitOne,
                naming("ERROR: jrb_plength called on a non-external node ", empty));
    jrb_free_tree(empty);

    Jrb* tree = int_tree({1, 2});
    Jrb* root = tree->parent;
    EXPECT_EXIT(jrb_nblack(root), kExitOne,
                naming("ERROR: jrb_nblack called on a non-external node ", root));
    EXPECT_EXIT(jrb_plength(root), kExitOne,
                naming("ERROR: jrb_plength called on a non-external node ", root));
    jrb_free_tree(tree);
}

TEST(JrbFault, DeleteRefusesInternalNodesAndHeads) {
    Jrb* tree = int_tree({1, 2});
    Jrb* root = tree->parent;
    EXPECT_EXIT(jrb_delete_node(root), kExitOne, naming("Cannot delete an internal node: ", root));
    EXPECT_EXIT(jrb_delete_node(tree), kExitOne,
                naming("Cannot delete the head of an jrb_tree: ", tree));
    jrb_free_tree(tree);
}

// A sorted build fills empty trees only: an entry given as the tree, or a tree holding one
// already, is refused before anything is made; keys out of order fail the assertion.
TEST(JrbFault, SortedBuildRefusesANonHeadAndAFilledTree) {
    const int keys[] = {1, 2};
    const Jval vals[] = {JNULL, JNULL};
    Jrb* tree = int_tree({1});
    EXPECT_EXIT(jrb_build_sorted_int(tree->next, keys, vals, 2), kExitOne,
                naming("jrb_build_sorted_int called on non-head ", tree->next));
    EXPECT_EXIT(jrb_build_sorted_int(tree, keys, vals, 2), kExitOne,
                naming("jrb_build_sorted_int called on a non-empty tree ", tree));
#ifndef NDEBUG
    const int unsorted[] = {2, 1};
    Jrb* empty = make_jrb();
    EXPECT_DEATH(jrb_build_sorted_int(empty, unsorted, vals, 2), "come in order");
    jrb_free_tree(empty);
#endif
    jrb_free_tree(tree);
}

TEST(JrbFault, FreeTreeRefusesANonHead) {
    Jrb* tree = int_tree({1});
    EXPECT_EXIT(jrb_free_tree(tree->next), kExitOne,
                "^ERROR: Rb_free_tree called on a non-head node\n$");
    jrb_free_tree(tree);
}

// The remaining messages report a tree broken before the deletion. Each case damages one
// colour of a valid tree in the dying child only, then deletes an entry whose repair meets it.
struct DamageCase {
    const char* name;
    std::vector<int> keys;  // inserted in order
    int damaged;            // the entry whose parent gap is recoloured
    unsigned char red;      // the colour it is given
    int deleted;            // the entry deleted next
    const char* message;    // all of standard error, as a pattern
};

std::ostream& operator<<(std::ostream& os, const DamageCase& c) {
    return os << c.name;
}

class JrbDamagedDelete : public testing::TestWithParam<DamageCase> {};

TEST_P(JrbDamagedDelete, IsReported) {
    const DamageCase& c = GetParam();
    Jrb* tree = int_tree(c.keys);
    auto damage_and_delete = [tree, &c] {
        jrb_find_int(tree, c.damaged)->parent->red = c.red;
        delete_int(tree, c.deleted);
    };
    EXPECT_EXIT(damage_and_delete(), kExitOne, c.message);
    jrb_free_tree(tree);
}

INSTANTIATE_TEST_SUITE_P(
    DeletionRepairs, JrbDamagedDelete,
    testing::Values(
        // B2|3(B1|2(1,2),B3|4(3,r4|5(4,5))): the gap 4|5 turned black.
        DamageCase{"BlackInternalSibling",
                   {1, 2, 3, 4, 5},
                   4,
                   0,
                   3,
                   "^DELETION PROB -- sib is black, internal\n$"},
        // B1|2(1,r2|3(2,3)): the gap 2|3 turned black.
        DamageCase{"EntrySiblingOfTheShortNode",
                   {1, 2, 3},
                   2,
                   0,
                   2,
                   "^DELETION ERROR: sibling not internal\n$"},
        // B2|3(B1|2(1,2),r4|5(B3|4(3,4),B5|6(5,r6|7(6,7)))): deleting 1 rotates the red gap 4|5
        // up, and the gap 3|4, turned red, becomes the sibling of the short node.
        DamageCase{"RedSiblingWithBlackChildren",
                   {1, 2, 3, 4, 5, 6, 7},
                   3,
                   1,
                   1,
                   "^DELETION ERROR: 2\\.3c not quite right\n$"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
