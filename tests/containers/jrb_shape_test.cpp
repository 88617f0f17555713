// Tree shapes and colours after insertions and deletions that take each rebalancing case.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "jrb_check.hpp"
#include "jrb_test_util.hpp"

namespace {

// Replays a list of insertions and deletions on a new int-keyed tree and compares the result with
// a drawing in text, so one string pins the structure, the colours and the bounds of every gap.
// Each table row passes through the single parameterized test, which also runs jrb_check on the
// finished tree before freeing it. The two plain tests at the end bypass the drawing and look at
// the links of the head node and at the counts taken on the way from an entry to the root.
struct ShapeCase {
    const char* what;
    std::vector<int> ops;  // k > 0 inserts the int key k, -k deletes the entry with key k
    const char* shape;     // as written by shape() in jrb_test_util.hpp
};

// GoogleTest uses this to print the parameter of a failing case; without it the message would show
// the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ShapeCase& c) {
    return os << c.what;
}

class JrbShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(JrbShape, MatchesDrawing) {
    const ShapeCase& c = GetParam();
    Jrb* tree = make_jrb();
    for (int op : c.ops) {
        if (op > 0) {
            jrb_insert_int(tree, op, JNULL);
        } else {
            // The key must be in the tree at this point of the list, because delete_int hands the
            // result of the search straight to jrb_delete_node.
            delete_int(tree, -op);
        }
    }
    EXPECT_EQ(shape(tree), c.shape);
    std::string why;
    EXPECT_TRUE(jrb_check(tree, jrb_compare_int_keys, &why)) << why;
    jrb_free_tree(tree);
}

// B2|3(r1|2(1,2),3) is a black root for the gap 2|3 whose left child is the red gap 1|2 (over
// the entries 1 and 2) and whose right child is the entry 3.
INSTANTIATE_TEST_SUITE_P(
    Insertion, JrbShape,
    testing::Values(
        ShapeCase{"second entry makes a black root", {5, 3}, "B3|5(3,5)"},
        ShapeCase{"append under a black parent", {1, 2, 3}, "B1|2(1,r2|3(2,3))"},
        ShapeCase{"append, single rotation", {1, 2, 3, 4}, "B2|3(r1|2(1,2),r3|4(3,4))"},
        ShapeCase{"insert before, mirrored rotation", {4, 3, 2, 1}, "B2|3(r1|2(1,2),r3|4(3,4))"},
        ShapeCase{"before an entry, no rebalancing", {1, 3, 4}, "B1|3(1,r3|4(3,4))"},
        ShapeCase{
            "double rotation, right bound repaired", {1, 3, 4, 2}, "B2|3(r1|2(1,2),r3|4(3,4))"},
        ShapeCase{"red uncle, recolouring reaches the root",
                  {1, 2, 3, 4, 5},
                  "B2|3(B1|2(1,2),B3|4(3,r4|5(4,5)))"},
        ShapeCase{"red uncle, climbs, then rotation at the root",
                  {1, 2, 3, 4, 5, 6, 7, 8, 9},
                  "B4|5(r2|3(B1|2(1,2),B3|4(3,4)),r6|7(B5|6(5,6),B7|8(7,r8|9(8,9))))"},
        ShapeCase{
            "red root left by a deletion turns black", {1, 2, 3, -1, 4}, "B2|3(2,r3|4(3,4))"}));

// Take "far child red": the five insertions give B2|3(B1|2(1,2),B3|4(3,r4|5(4,5))). Deleting 1
// also removes the gap 1|2, so entry 2 is one black node short. Its sibling 3|4 has the red far
// child 4|5, so one rotation lifts 3|4 to the root and 4|5 turns black.
INSTANTIATE_TEST_SUITE_P(
    Deletion, JrbShape,
    testing::Values(
        ShapeCase{"only entry", {1, -1}, "-"},
        ShapeCase{"entry takes the root's place", {1, 2, -1}, "2"},
        ShapeCase{"red gap becomes the root and stays red", {1, 2, 3, -1}, "r2|3(2,3)"},
        ShapeCase{"red parent released, no recolouring", {1, 2, 3, -2}, "B1|3(1,3)"},
        ShapeCase{"red internal sibling rises and turns black",
                  {1, 2, 3, 4, 5, -3},
                  "B2|4(B1|2(1,2),B4|5(4,5))"},
        ShapeCase{"recolour at the root and stop", {1, 2, 3, 4, 5, -3, -1}, "B2|4(2,r4|5(4,5))"},
        ShapeCase{"far child red", {1, 2, 3, 4, 5, -1}, "B3|4(B2|3(2,3),B4|5(4,5))"},
        ShapeCase{"near child red, parent black", {1, 2, 4, 5, 3, -1}, "B3|4(B2|3(2,3),B4|5(4,5))"},
        ShapeCase{"near child red, parent red",
                  {1, 2, 7, 3, 5, 6, 4, -6},
                  "B2|3(B1|2(1,2),B4|5(r3|4(3,4),r5|7(5,7)))"},
        ShapeCase{"red sibling, then both children black",
                  {1, 2, 3, 4, 5, 6, 7, -1},
                  "B4|5(B2|3(2,r3|4(3,4)),B5|6(5,r6|7(6,7)))"},
        ShapeCase{
            "recolour, climb one level, far child rotation at the root",
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1},
            "B6|7(B4|5(B2|3(2,r3|4(3,4)),B5|6(5,6)),B8|9(B7|8(7,8),B9|10(9,r10|11(10,11))))"}));

TEST(JrbShape, FirstEntryIsTheRoot) {
    Jrb* tree = make_jrb();
    Jrb* e = jrb_insert_int(tree, 5, JNULL);
    EXPECT_EQ(tree->next, e);
    EXPECT_EQ(tree->prev, e);
    EXPECT_EQ(tree->parent, e);
    EXPECT_EQ(e->parent, tree);
    EXPECT_EQ(e->marks, 1);
    EXPECT_EQ(e->red, 0);
    EXPECT_EQ(e->internal, 0);
    EXPECT_EQ(jrb_nblack(e), 1);
    EXPECT_EQ(jrb_plength(e), 1);

    // An empty tree is a head whose three links point back to itself; shape() and the ring loops
    // of the helpers depend on this.
    jrb_delete_node(e);
    EXPECT_EQ(tree->next, tree);
    EXPECT_EQ(tree->prev, tree);
    EXPECT_EQ(tree->parent, tree);
    jrb_free_tree(tree);
}

TEST(JrbShape, PathMeasuresCountFromEntryToRoot) {
    Jrb* tree = int_tree({1, 2, 3});  // B1|2(1,r2|3(2,3))
    // Both ends count: entry 1 and the root gap 1|2 make 2, while entry 3 has the gap 2|3 in
    // between and makes 3.
    EXPECT_EQ(jrb_plength(jrb_find_int(tree, 1)), 2);
    EXPECT_EQ(jrb_plength(jrb_find_int(tree, 3)), 3);
    // Each entry counts as black itself and the root adds one; the red gap 2|3 above entries 2 and
    // 3 adds nothing, so all three agree on 2.
    for (int k : {1, 2, 3})
        EXPECT_EQ(jrb_nblack(jrb_find_int(tree, k)), 2) << k;

    delete_int(tree, 1);  // r2|3(2,3): a red root is not counted
    EXPECT_EQ(jrb_nblack(jrb_find_int(tree, 2)), 1);
    EXPECT_EQ(jrb_nblack(jrb_find_int(tree, 3)), 1);
    EXPECT_EQ(jrb_plength(jrb_find_int(tree, 3)), 2);
    jrb_free_tree(tree);
}

}  // namespace
