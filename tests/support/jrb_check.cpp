// jrb_check: the invariant checker of jrb trees.
#include "jrb_check.hpp"

#include <cstring>
#include <vector>

namespace {

// Far beyond the height of any tree that fits in memory: deeper means a cycle in the links.
constexpr int kMaxDepth = 160;

// Verifies a whole tree in stages, each relying on the one before. run checks the head, then
// subtree walks down from the root, testing links, flags, colours and bounds and gathering the
// entries in leaves. Only then does run compare the linked ring with that list, test the key order
// and call bounds_are_neighbours. The first broken rule ends the check, with its text in problem.
struct Checker {
    Jrb* head;
    std::string problem;
    std::vector<Jrb*> leaves;  // the entries, left to right
    int internal_nodes = 0;

    bool fail(const std::string& what, int depth) {
        problem = what + " (at depth " + std::to_string(depth) + ")";
        return false;
    }

    struct Subtree {
        int black_height;  // black nodes on every path down to an entry, the entry included
        Jrb* first;        // smallest entry
        Jrb* last;         // largest entry
    };

    // Checks the subtree at n, hung under parent, and reports its measures through out.
    bool subtree(Jrb* n, Jrb* parent, int depth, Subtree* out) {
        if (n == nullptr) return fail("null child", depth);
        if (depth > kMaxDepth) return fail("tree deeper than possible: cyclic links", depth);
        // The head is reached only as the root's parent. This precedes the flag test below, so a
        // marks value with bit 2 set is reported as a misplaced head.
        if (n == head || (n->marks & 2) != 0) return fail("head mark inside the tree", depth);
        if (n->parent != parent) return fail("parent link does not point to the holder", depth);
        if (n->red > 1 || n->internal > 1 || n->left > 1 || n->marks > 1) {
            return fail("flag byte other than 0 or 1", depth);
        }
        bool is_root = parent == head;
        if (is_root != (n->marks == 1)) return fail("root mark on the wrong node", depth);
        if (!is_root) {
            // In an internal node next holds the left child and prev the right one; in an entry
            // the same two fields link the ring.
            Jrb* holder_side = n->left ? parent->next : parent->prev;
            if (holder_side != n) return fail("left flag names the wrong side", depth);
        }

        if (!n->internal) {
            if (n->red) return fail("red entry", depth);
            // The left child is visited before the right one, so entries are appended in tree
            // order, which run later expects of the ring.
            leaves.push_back(n);
            *out = {1, n, n};
            return true;
        }

        ++internal_nodes;
        if (n->next == n->prev) return fail("both children are the same node", depth);
        Subtree left;
        Subtree right;
        if (!subtree(n->next, n, depth + 1, &left)) return false;
        if (!subtree(n->prev, n, depth + 1, &right)) return false;
        if (n->red && (n->next->red || n->prev->red)) return fail("red node, red child", depth);
        // An entry measures 1 and a black node adds 1: a black node over two entries gives 2, a
        // red one 1, so those two cannot be siblings.
        if (left.black_height != right.black_height) return fail("unequal black counts", depth);
        // An internal node has no key of its own: key points to the largest entry on its left and
        // val to the smallest on its right.
        if (jval_v(n->key) != left.last)
            return fail("left bound not the left subtree's last", depth);
        if (jval_v(n->val) != right.first) {
            return fail("right bound not the right subtree's first", depth);
        }
        *out = {left.black_height + (n->red ? 0 : 1), left.first, right.last};
        return true;
    }

    bool run(JrbCompare compare) {
        if (head == nullptr) return fail("null tree", 0);
        if (head->marks != 2 || head->internal || head->red || head->left) {
            return fail("head flags or marks", 0);
        }
        // An empty tree is a head whose parent, next and prev all point to itself.
        if (head->parent == head) {
            if (head->next != head || head->prev != head) return fail("empty tree on a ring", 0);
            return true;
        }

        Jrb* root = head->parent;
        if (root == nullptr) return fail("null root", 0);
        Subtree all;
        if (!subtree(root, head, 0, &all)) return false;
        // Every internal node has two children, so 5 entries need 4 of them; a single entry is
        // itself the root, with none.
        if (internal_nodes != static_cast<int>(leaves.size()) - 1) {
            return fail("internal nodes are not one fewer than entries", 0);
        }

        // The ring must be exactly the leaves in order, linked both ways through the head.
        Jrb* n = head;
        // One step more than there are entries, to include the link back to the head. The fixed
        // count also ends the walk when the ring is damaged.
        for (std::size_t k = 0; k <= leaves.size(); ++k) {
            Jrb* after = n->next;
            if (after == nullptr || after->prev != n) return fail("ring links disagree", 0);
            Jrb* expected = k < leaves.size() ? leaves[k] : head;
            if (after != expected) return fail("ring order differs from leaf order", 0);
            n = after;
        }

        for (std::size_t k = 0; k + 1 < leaves.size(); ++k) {
            // Equal neighbours pass, so duplicate keys are allowed. compare runs only after the
            // links are proved, on keys of real entries.
            if (compare(leaves[k]->key, leaves[k + 1]->key) > 0) {
                return fail("ring not in key order at entry " + std::to_string(k), 0);
            }
        }
        return bounds_are_neighbours(root, 0);
    }

    // The subtree walk has placed each bound; this makes the pairing explicit.
    bool bounds_are_neighbours(Jrb* n, int depth) {
        if (!n->internal) return true;
        // The pointer in key can be followed here because subtree has matched it to an entry.
        if (static_cast<Jrb*>(jval_v(n->key))->next != jval_v(n->val)) {
            return fail("right bound is not the left bound's next", depth);
        }
        return bounds_are_neighbours(n->next, depth + 1) &&
               bounds_are_neighbours(n->prev, depth + 1);
    }
};

template <class T>
int three_way(T a, T b) {
    // Comparing instead of subtracting avoids overflow for distant ints and keeps 0.5 against 0.2
    // from being cut to 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// why may be null, and is written only when the check fails.
bool jrb_check(Jrb* tree, JrbCompare compare, std::string* why) {
    Checker checker{tree, {}, {}};
    bool ok = checker.run(compare);
    if (!ok && why != nullptr) *why = checker.problem;
    return ok;
}

int jrb_compare_str_keys(Jval a, Jval b) {
    return std::strcmp(jval_s(a), jval_s(b));
}
int jrb_compare_int_keys(Jval a, Jval b) {
    return three_way(jval_i(a), jval_i(b));
}
int jrb_compare_dbl_keys(Jval a, Jval b) {
    return three_way(jval_d(a), jval_d(b));
}
