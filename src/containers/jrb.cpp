// jrb: the leaf-oriented red-black tree, its ring of entries, search, insertion and deletion.
#include "containers/jrb.hpp"

#include <array>
#include <bit>
#include <cassert>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "memory/memory.hpp"

// The structure, and what every operation below keeps true between two calls:
//
//  1. Ring: the head and all entries form one circular doubly linked ring through next and
//     prev, in non-decreasing key order from the head's next; equal keys are neighbours.
//     Internal nodes are not on the ring.
//  2. Shape: an empty tree is its head alone; one entry is the root itself; n >= 2 entries hang
//     as the leaves of n - 1 internal nodes, one per pair of ring neighbours, and read from left
//     to right in ring order.
//  3. Links: a child's parent is the internal node holding it, its left flag is 1 under that
//     node's next (left child) and 0 under its prev (right child). The root's parent is the
//     head, the head's parent the root (itself when empty).
//  4. Marks: only the head carries the head mark; only the root carries the root mark.
//  5. Bounds: an internal node's key (as v) is the largest entry of its left subtree and its
//     val (as v) the smallest entry of its right subtree; the second is the first's next.
//     Rotations keep every bound; only inserting or deleting an entry next to a gap moves one.
//  6. Colour: entries are black; no red node has a red child; every path from a node down to
//     an entry meets the same number of black nodes. The root is black, except that a
//     deletion may leave a red internal node at the root; the next insertion whose recolouring
//     reaches it paints it black.
//
// Key for the drawings below: a letter is a node, upper case black, lower case red, and in
// parentheses of either colour (it keeps its colour unless the text says otherwise); a digit is
// a whole subtree whose colour plays no part. Each case is drawn with the node under repair on
// the left side; its mirror runs through the same code with the side flags flipped.

namespace {

constexpr unsigned char kRootMark = 1;
constexpr unsigned char kHeadMark = 2;

// ---- Node tests and helpers ----------------------------------------------------------------

bool is_head(const Jrb* n) {
    return (n->marks & kHeadMark) != 0;
}
bool is_root(const Jrb* n) {
    return (n->marks & kRootMark) != 0;
}
bool is_internal(const Jrb* n) {
    return n->internal != 0;
}
bool is_red(const Jrb* n) {
    return n->red != 0;
}
bool is_black(const Jrb* n) {
    return n->red == 0;
}

void set_red(Jrb* n) {
    n->red = 1;
}
void set_black(Jrb* n) {
    n->red = 0;
}
void set_root(Jrb* n) {
    n->marks |= kRootMark;
}
void clear_marks(Jrb* n) {
    n->marks = 0;
}

Jrb* left_bound(const Jrb* n) {
    return static_cast<Jrb*>(jval_v(n->key));
}
void set_left_bound(Jrb* n, Jrb* entry) {
    n->key = new_jval_v(entry);
}
void set_right_bound(Jrb* n, Jrb* entry) {
    n->val = new_jval_v(entry);
}

// The other child of n's parent. Not for the root.
Jrb* sibling(const Jrb* n) {
    return n->left ? n->parent->prev : n->parent->next;
}

// "0x" and the low 32 bits of the address: the form every fault message names a node in.
[[noreturn]] void fail_at(const char* text, const Jrb* node) {
    std::fprintf(stderr, "%s0x%x\n", text,
                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(node)));
    std::exit(1);
}

[[noreturn]] void fail(const char* line) {
    std::fputs(line, stderr);
    std::exit(1);
}

// Every field set: a node never holds indeterminate bytes.
Jrb* new_node(unsigned char internal, unsigned char red, Jval key, Jval val) {
    Jrb* n = static_cast<Jrb*>(mem_alloc(sizeof(Jrb)));
    n->red = red;
    n->internal = internal;
    n->left = 0;
    n->marks = 0;
    n->next = nullptr;
    n->prev = nullptr;
    n->parent = nullptr;
    n->key = key;
    n->val = val;
    return n;
}

// strcmp's order (bytes as unsigned values, a prefix first), inline. A search compares once per
// level of the tree, and only near the entry it ends at do the bounds it meets share a long
// prefix with the searched key: most comparisons end within a few bytes, so a library call per
// level would cost more than the comparison itself.
int compare_text(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return static_cast<int>(*x) - static_cast<int>(*y);
}

// The key that the head holds and nothing reads.
char empty_text[] = "";

// ---- Search --------------------------------------------------------------------------------

// compare(entry_key) orders the searched key against an entry's key: a plain int (negative,
// zero, positive) for ints, texts and the caller's function, so the hot loop is two integer
// tests; a std::partial_ordering for doubles, which lets a NaN be neither equal, smaller nor
// greater: it then passes the last-entry test without returning the head and goes right at
// every level, ending at the last entry, not found. The template is instantiated per key kind,
// so every comparison is inlined.
template <class Compare>
Jrb* find_gte(Jrb* tree, Compare compare, int* found, const char* non_head_text) {
    *found = 0;
    if (!is_head(tree)) fail_at(non_head_text, tree);
    if (tree->parent == tree) return tree;

    // One comparison settles every key beyond the last one, which is how ascending ids arrive.
    Jrb* last = tree->prev;
    auto order = compare(last->key);
    if (order == 0) {
        *found = 1;
        return last;
    }
    if (order > 0) return tree;

    // The last key is greater, so the descent cannot run off the right end.
    Jrb* n = tree->parent;
    while (is_internal(n)) {
        Jrb* bound = left_bound(n);
        order = compare(bound->key);
        if (order == 0) {
            *found = 1;
            return bound;
        }
        n = order < 0 ? n->next : n->prev;
    }
    return n;
}

// ---- Rotation and the gaps beside a subtree ------------------------------------------------

/*
 * Lifts y's left child (lift_left non-zero) or right child (lift_left zero) into y's place.
 * Colours, bounds and the ring stay as they are, so the letters here say nothing of colour.
 *
 *        Y              X                 lift_left non-zero; zero is the mirror
 *       / \            / \
 *      X   3   -->    1   Y
 *     / \                / \
 *    1   2              2   3
 */
void single_rotate(Jrb* y, int lift_left) {
    Jrb* x = lift_left ? y->next : y->prev;
    Jrb* p = y->parent;
    bool y_was_root = is_root(y);
    unsigned char y_left = y_was_root ? 0 : y->left;

    if (lift_left) {
        y->next = x->prev;
        y->next->left = 1;
        y->next->parent = y;
        x->prev = y;
        y->left = 0;
    } else {
        y->prev = x->next;
        y->prev->left = 0;
        y->prev->parent = y;
        x->next = y;
        y->left = 1;
    }
    x->parent = p;
    y->parent = x;

    if (y_was_root) {
        p->parent = x;
        clear_marks(y);
        set_root(x);
    } else if (y_left) {
        p->next = x;
        x->left = 1;
    } else {
        p->prev = x;
        x->left = 0;
    }
}

// The internal node of the gap just before the smallest entry under n: the nearest ancestor
// whose right subtree holds n. The head when nothing lies before.
Jrb* lprev(Jrb* n) {
    if (is_head(n)) return n;
    if (is_root(n)) return n->parent;
    while (n->left) {
        n = n->parent;
        if (is_root(n)) return n->parent;
    }
    return n->parent;
}

// Mirror of lprev: the gap just after the largest entry under n, or the head.
Jrb* rprev(Jrb* n) {
    if (is_head(n)) return n;
    if (is_root(n)) return n->parent;
    while (!n->left) {
        n = n->parent;
        if (is_root(n)) return n->parent;
    }
    return n->parent;
}

// ---- Insertion -----------------------------------------------------------------------------

// Makes the red internal node of the new gap l|r, hangs it in the place that l or r held under
// p (as the left child when as_left is 1), and restores the colour invariant.
void mk_new_int(Jrb* l, Jrb* r, Jrb* p, int as_left) {
    Jrb* s = new_node(1, 1, new_jval_v(l), new_jval_v(r));
    s->next = l;
    s->prev = r;
    s->parent = p;
    l->parent = s;
    r->parent = s;
    l->left = 1;
    r->left = 0;

    if (is_head(p)) {  // the tree had one entry: s is the whole tree above the two
        p->parent = s;
        set_root(s);
        set_black(s);
        return;
    }
    s->left = static_cast<unsigned char>(as_left);
    if (as_left) {
        p->next = s;
    } else {
        p->prev = s;
    }

    // Loop invariant: c is red, and the only red node with a red parent, if any, is c.
    Jrb* c = s;
    for (;;) {
        Jrb* parent = c->parent;
        if (is_black(parent)) return;

        // Red root, left by a deletion: painting it black adds one black node to every path.
        if (is_root(parent)) {
            set_black(parent);
            return;
        }

        Jrb* grand = parent->parent;
        Jrb* uncle = parent->left ? grand->prev : grand->next;  // may be an entry, so black

        /*
         * Case 1: red uncle, recolour.
         *
         *        G            g
         *       / \          / \
         *      p   u  -->   P   U
         *      |            |
         *      c            c
         *
         * g may now have a red parent: go round again with c = g.
         */
        if (is_red(uncle)) {
            set_black(parent);
            set_red(grand);
            set_black(uncle);
            if (is_root(grand)) {
                set_black(grand);
                return;
            }
            c = grand;
            continue;
        }

        /*
         * Case 2: black uncle, c on the outer side of its parent; rotate at G.
         *
         *          G            P
         *         / \          / \
         *        p   U  -->   c   g
         *       / \              / \
         *      c   1            1   U
         *
         * Nothing is left to repair.
         */
        if (c->left == parent->left) {
            single_rotate(grand, c->left);
            set_black(parent);
            set_red(grand);
            return;
        }

        /*
         * Case 3: black uncle, c on the inner side; rotate at the parent, then at G.
         *
         *        G             G             C
         *       / \           / \           / \
         *      p   U  -->    c   U  -->    p   g
         *     / \           / \           / \ / \
         *    1   c         p   3         1  2 3  U
         *       / \       / \
         *      2   3     1   2
         *
         * The first rotation turns it into case 2 (c now outer), which the second one finishes.
         */
        single_rotate(parent, c->left);
        single_rotate(grand, c->left);  // c's left is now the parent's former one
        set_black(c);
        set_red(grand);
        return;
    }
}

// Links a new entry into the ring immediately before n (an entry, or the head for "at the
// end"), gives it a gap of its own, and returns it.
Jrb* jrb_insert_b(Jrb* n, Jval key, Jval val) {
    Jrb* e = new_node(0, 0, key, val);

    if (!is_head(n)) {  // before an existing entry
        e->prev = n->prev;
        e->next = n;
        n->prev->next = e;
        n->prev = e;
        clear_marks(n);  // n can no longer be the only entry
        mk_new_int(e, n, n->parent, n->left);
        // The gap just before e ended at n until e came in: it ends at e now.
        Jrb* before = lprev(e);
        if (!is_head(before)) set_right_bound(before, e);
        return e;
    }

    if (n->parent == n) {  // the first entry of an empty tree: it is the root, no gap
        n->next = e;
        n->prev = e;
        e->next = n;
        e->prev = n;
        e->parent = n;
        n->parent = e;
        set_root(e);
        return e;
    }

    // At the end: the only new gap lies between the last entry and e, so no bound moves.
    Jrb* last = n->prev;
    e->prev = last;
    e->next = n;
    last->next = e;
    n->prev = e;
    clear_marks(last);
    mk_new_int(last, e, last->parent, last->left);
    return e;
}

// ---- Deletion ------------------------------------------------------------------------------

// The side flag of single_rotate that lifts x's sibling into their parent's place.
int sibling_side(const Jrb* x) {
    return x->left ? 0 : 1;
}

// Every path through x, a black node, meets one black node fewer than the paths through its
// sibling: deletion case 2 under a black parent (see jrb_delete_node). Recolouring climbs while
// that is all it takes (case 2.2); at most three rotations finish (cases 2.1 and 2.3).
void restore_black_counts(Jrb* x) {
    Jrb* q = x->parent;
    Jrb* w = sibling(x);

    // Loop invariant: every path through x meets one black node fewer than through w.
    for (;;) {
        if (is_red(q)) break;  // case 2.3, with W black under the red Q

        /*
         * Case 2.1: red sibling; rotate it up.
         *
         *        Q                W
         *       / \              / \
         *      X   w     -->    q   B
         *         / \          / \
         *        A   B        X   A
         *
         * X is still short, now under a red parent with the black sibling A: case 2.3 mends it.
         */
        if (is_red(w)) {
            single_rotate(q, sibling_side(x));
            set_red(q);
            set_black(w);
            w = sibling(x);
            break;
        }
        if (!is_internal(w)) break;  // impossible in a valid tree; case 2.3 reports it
        if (is_red(w->next) || is_red(w->prev)) break;  // case 2.3, with a red child of W

        /*
         * Case 2.2: black sibling with black children under a black parent; recolour and climb.
         *
         *        Q            Q
         *       / \          / \
         *      X   W   -->  X   w
         *         / \          / \
         *        A   B        A   B
         *
         * Now all of Q is short by one: go round again with X = Q, unless Q is the root.
         */
        set_red(w);
        if (is_root(q)) return;
        x = q;
        q = x->parent;
        w = sibling(x);
    }

    // Case 2.3: a black sibling W with a red child or under a red parent. W has children: the
    // paths through it hold one black node more than those through X, which holds at least one.
    if (!is_internal(w)) fail("DELETION ERROR: sibling not internal\n");
    Jrb* near = x->left ? w->next : w->prev;  // on x's side
    Jrb* far = x->left ? w->prev : w->next;

    /*
     * Case 2.3a: far child red; rotate at Q.
     *
     *       (q)              (w)
     *       / \              / \
     *      X   W     -->    Q   Z
     *         / \          / \
     *       (y)  z        X  (y)
     *
     * W takes Q's colour. Nothing is left to repair.
     */
    if (is_red(far)) {
        single_rotate(q, sibling_side(x));
        set_black(far);
        w->red = q->red;
        set_black(q);
        return;
    }

    /*
     * Case 2.3b: near child red, far child black; rotate at W, then at Q.
     *
     *       (q)                Y
     *       / \              /   \
     *      X   W     -->   (q)   (w)
     *         / \          / \   / \
     *        y   Z        X   1 2   Z
     *       / \
     *      1   2
     *
     * q keeps its colour and w takes it. Nothing is left to repair.
     */
    if (is_red(near)) {
        single_rotate(w, x->left);
        single_rotate(q, sibling_side(x));
        set_black(near);
        if (is_red(q)) set_red(w);
        return;
    }

    /*
     * Case 2.3c: both children black, red parent; swap the colours of Q and W.
     *
     *        q            Q
     *       / \          / \
     *      X   W   -->  X   w
     *         / \          / \
     *        A   B        A   B
     *
     * Nothing is left to repair.
     */
    if (is_red(w) || is_black(q)) fail("DELETION ERROR: 2.3c not quite right\n");
    set_black(q);
    set_red(w);
}

// ---- Building from sorted entries -------------------------------------------------------

[[maybe_unused]] bool keys_ascending(const int* keys, std::size_t count) {
    for (std::size_t i = 1; i < count; ++i) {
        if (keys[i] < keys[i - 1]) return false;
    }
    return true;
}

// Hangs child under parent, as its left child (next) when as_left is 1, else as its right.
void hang(Jrb* child, Jrb* parent, unsigned char as_left) {
    child->parent = parent;
    child->left = as_left;
    if (as_left) {
        parent->next = child;
    } else {
        parent->prev = child;
    }
}

// Makes the nodes of a tree from sorted entries in ring order, each one just after the node
// before it on the ring, gaps included, so that a walk in key order and the release step through
// memory in the order it was handed out. Each field is written once, when its value is known:
// the links to the next entry, to the parent and to the children as the build gets there, and
// every one of them before the build returns.
struct SortedBuild {
    const int* key;   // the next entry's key
    const Jval* val;  // and its value
    Jrb* last;        // the last entry made: the head at first
    Jrb* waiting;     // the gap made last, whose right bound is the next entry

    static Jrb* node(unsigned char internal, unsigned char red) {
        Jrb* n = static_cast<Jrb*>(mem_alloc(sizeof(Jrb)));
        n->red = red;
        n->internal = internal;
        n->left = 0;
        n->marks = 0;
        return n;
    }

    Jrb* entry() {
        Jrb* e = node(0, 0);
        e->key = new_jval_i(*key++);
        e->val = *val++;
        e->prev = last;
        last->next = e;
        last = e;
        set_right_bound(waiting, e);
        return e;
    }

    // The gap after the last entry made; its children are hung later.
    Jrb* gap(unsigned char red) {
        waiting = node(1, red);
        set_left_bound(waiting, last);
        return waiting;
    }
};

// ---- Release -------------------------------------------------------------------------------

// The entry and every gap whose subtree ends at it: its ancestors up to and including the first
// that is a left child, since a right child's subtree ends where its parent's does. Never reaches
// the root, whose subtree ends at the last entry, so the climb needs no test for it. The gap
// above the climb's last node has its right subtree still to come, starting at the entry's
// ring successor: it is fetched into the cache now, since a later climb releases it.
void release_ending_at(Jrb* entry) {
    Jrb* n = entry;
    while (!n->left) {
        Jrb* up = n->parent;
        mem_free(n);
        n = up;
    }
    Jrb* above = n->parent;
    mem_free(n);
    __builtin_prefetch(above);
}

}  // namespace

// ---- Creation ------------------------------------------------------------------------------

Jrb* make_jrb() {
    Jrb* head = new_node(0, 0, new_jval_s(empty_text), JNULL);
    head->next = head;
    head->prev = head;
    head->parent = head;
    head->marks = kHeadMark;
    return head;
}

// ---- Lookup --------------------------------------------------------------------------------

Jrb* jrb_find_gte_str(Jrb* tree, const char* key, int* found) {
    auto compare = [key](Jval k) { return compare_text(key, jval_s(k)); };
    return find_gte(tree, compare, found, "jrb_find_gte_str called on non-head ");
}

Jrb* jrb_find_gte_int(Jrb* tree, int key, int* found) {
    auto compare = [key](Jval k) {
        int other = jval_i(k);
        return key < other ? -1 : (key > other ? 1 : 0);
    };
    return find_gte(tree, compare, found, "jrb_find_gte_int called on non-head ");
}

Jrb* jrb_find_gte_dbl(Jrb* tree, double key, int* found) {
    auto compare = [key](Jval k) { return key <=> jval_d(k); };
    return find_gte(tree, compare, found, "jrb_find_gte_dbl called on non-head ");
}

Jrb* jrb_find_gte_gen(Jrb* tree, Jval key, JrbCompare compare, int* found) {
    auto order = [key, compare](Jval k) { return compare(key, k); };
    return find_gte(tree, order, found, "jrb_find_gte_gen called on non-head ");
}

Jrb* jrb_find_str(Jrb* tree, const char* key) {
    int found;
    Jrb* n = jrb_find_gte_str(tree, key, &found);
    return found ? n : nullptr;
}

Jrb* jrb_find_int(Jrb* tree, int key) {
    int found;
    Jrb* n = jrb_find_gte_int(tree, key, &found);
    return found ? n : nullptr;
}

Jrb* jrb_find_dbl(Jrb* tree, double key) {
    int found;
    Jrb* n = jrb_find_gte_dbl(tree, key, &found);
    return found ? n : nullptr;
}

Jrb* jrb_find_gen(Jrb* tree, Jval key, JrbCompare compare) {
    int found;
    Jrb* n = jrb_find_gte_gen(tree, key, compare, &found);
    return found ? n : nullptr;
}

// ---- Insertion -----------------------------------------------------------------------------

// The found flag is not consulted: an equal key goes in front of the equal entry found.

Jrb* jrb_insert_str(Jrb* tree, char* key, Jval val) {
    int found;
    Jrb* before = jrb_find_gte_str(tree, key, &found);
    return jrb_insert_b(before, new_jval_s(key), val);
}

Jrb* jrb_insert_int(Jrb* tree, int key, Jval val) {
    int found;
    Jrb* before = jrb_find_gte_int(tree, key, &found);
    return jrb_insert_b(before, new_jval_i(key), val);
}

Jrb* jrb_insert_dbl(Jrb* tree, double key, Jval val) {
    int found;
    Jrb* before = jrb_find_gte_dbl(tree, key, &found);
    return jrb_insert_b(before, new_jval_d(key), val);
}

Jrb* jrb_insert_gen(Jrb* tree, Jval key, Jval val, JrbCompare compare) {
    int found;
    Jrb* before = jrb_find_gte_gen(tree, key, compare, &found);
    return jrb_insert_b(before, key, val);
}

// ---- Building from sorted entries -----------------------------------------------------------

/*
 * With k = floor(log2 count), the tree is a perfect tree of black gaps over 2^k slots, all at
 * depth k. Each of the first count - 2^k slots holds a red gap over two entries, each of the
 * others one entry:
 *
 *                  B                 count 6: k = 2, two slots of two entries
 *              /       \
 *             B         B
 *            / \       / \
 *           r   r     4   5
 *          / \ / \
 *         0  1 2  3
 *
 * Every path from the root meets k black gaps and one entry, no red gap has a red child, and the
 * height is k or k + 1, ceil(log2 count). The slots are made from left to right. open[h] holds
 * the black gap at height h whose left subtree is complete and whose right subtree is being
 * made: slot s completes one such gap for each trailing 1 bit of s, as a binary counter carries,
 * and the gap after slot s is the one at the height just above them.
 */
void jrb_build_sorted_int(Jrb* tree, const int* keys, const Jval* vals, std::size_t count) {
    if (!is_head(tree)) fail_at("jrb_build_sorted_int called on non-head ", tree);
    if (tree->parent != tree) fail_at("jrb_build_sorted_int called on a non-empty tree ", tree);
    if (count == 0) return;
    assert(keys_ascending(keys, count) && "the keys of a sorted build come in order");

    const std::size_t k = std::bit_width(count) - 1;
    const std::size_t slots = std::size_t{1} << k;
    const std::size_t pairs = count - slots;
    std::array<Jrb*, std::numeric_limits<std::size_t>::digits> open{};
    Jrb before_first;  // stands for the gap before the first entry, which there is not
    SortedBuild build{keys, vals, tree, &before_first};

    Jrb* root = nullptr;
    for (std::size_t slot = 0;; ++slot) {
        Jrb* done = nullptr;  // the subtree completed last
        if (slot < pairs) {
            Jrb* l = build.entry();
            done = build.gap(1);
            hang(l, done, 1);
            hang(build.entry(), done, 0);
        } else {
            done = build.entry();
        }
        std::size_t height = 1;
        for (std::size_t carry = slot; (carry & 1) != 0; carry >>= 1, ++height) {
            hang(done, open[height], 0);
            done = open[height];
        }
        if (slot + 1 == slots) {
            root = done;
            break;
        }
        open[height] = build.gap(0);
        hang(done, open[height], 1);
    }

    build.last->next = tree;
    tree->prev = build.last;
    tree->parent = root;
    root->parent = tree;
    root->left = 0;
    set_root(root);
}

// ---- Removal and release -------------------------------------------------------------------

// The deleted entry N takes the internal node P of its gap with it, and N's sibling S takes P's
// place. When P was the root, N was the first or the last entry and S simply becomes the root.
// Otherwise, under P's parent G, there are two cases.
void jrb_delete_node(Jrb* entry) {
    if (is_internal(entry)) fail_at("Cannot delete an internal node: ", entry);
    if (is_head(entry)) fail_at("Cannot delete the head of an jrb_tree: ", entry);

    // With the first (last) entry gone, no entry lies before (after) the entries under its
    // sibling, so lprev (rprev) of the sibling is the head: known without its climb, which
    // would run the tree's whole height for every entry of a tree emptied from the front.
    const bool was_first = is_head(entry->prev);
    const bool was_last = is_head(entry->next);
    entry->next->prev = entry->prev;
    entry->prev->next = entry->next;

    Jrb* p = entry->parent;
    if (is_root(entry)) {  // the only entry
        p->parent = p;
        mem_free(entry);
        return;
    }

    Jrb* s = entry->left ? p->prev : p->next;

    // No remaining gap touched the first or the last entry. A red s stays red: a red root is
    // allowed.
    if (is_root(p)) {
        s->parent = p->parent;
        s->parent->parent = s;
        set_root(s);
        mem_free(p);
        mem_free(entry);
        return;
    }

    Jrb* g = p->parent;
    s->parent = g;
    if (p->left) {
        g->next = s;
        s->left = 1;
    } else {
        g->prev = s;
        s->left = 0;
    }
    bool p_was_red = is_red(p);
    mem_free(p);
    mem_free(entry);

    // The gaps on both sides of s now end and begin at its outermost entries. The repair on
    // the side away from the deleted entry rewrites the bound that the node already holds.
    if (is_internal(s)) {
        /*
         * Case 1: internal sibling. It must be red, so its children are entries and P was
         * black: a black internal S would mean that N's side was two black nodes short.
         *
         *        G               G
         *        |               |
         *        P     -->       S
         *       / \             / \
         *      N   s           A   B
         *         / \
         *        A   B
         *
         * Painting S black makes up for the black P. Nothing is left to repair.
         */
        if (is_black(s)) fail("DELETION PROB -- sib is black, internal\n");
        if (!was_first) {
            Jrb* before = lprev(s);
            if (!is_head(before)) set_right_bound(before, s->next);
        }
        if (!was_last) {
            Jrb* after = rprev(s);
            if (!is_head(after)) set_left_bound(after, s->prev);
        }
        set_black(s);
        return;
    }

    /*
     * Case 2: the sibling is an entry, and so black.
     *
     *        G              G
     *        |              |
     *       (p)    -->      S
     *       / \
     *      N   S
     *
     * A red p took only a red node off the paths through S: nothing is left to repair. Under a
     * black P every path through S is one black node short, which restore_black_counts mends
     * (cases 2.1 to 2.3).
     */
    if (!was_first) {
        Jrb* before = lprev(s);
        if (!is_head(before)) set_right_bound(before, s);
    }
    if (!was_last) {
        Jrb* after = rprev(s);
        if (!is_head(after)) set_left_bound(after, s);
    }

    if (p_was_red) return;
    restore_black_counts(s);
}

// The entries are released in ring order, each followed by the gaps whose subtrees end at it,
// so children go before parents, no node is read after its release, and each node is read once:
// the walk never descends, as the ring leads to the next subtree's first entry. That keeps it
// in step with the memory order of trees built in key order, by insertions at the end or by a
// sorted build, and hands the freed nodes to the allocator in that order too, which an allocator
// with last-in-first-out free lists turns into the next tree's allocation order, so the trees
// built after a release lie in order as well. The last entry's climb is the path up to the
// root. The ring's next entry is read before the climb, so that its load overlaps the releases.
void jrb_free_tree(Jrb* tree) {
    if (!is_head(tree)) fail("ERROR: Rb_free_tree called on a non-head node\n");
    Jrb* e = tree->next;
    if (e != tree) {
        for (Jrb* following = e->next; following != tree; following = e->next) {
            release_ending_at(e);
            e = following;
        }
        for (Jrb* n = e;;) {
            bool root = is_root(n);
            Jrb* up = n->parent;
            mem_free(n);
            if (root) break;
            n = up;
        }
    }
    mem_free(tree);
}

// ---- Inspection ----------------------------------------------------------------------------

Jval jrb_val(Jrb* node) {
    return node->val;
}

int jrb_nblack(Jrb* entry) {
    if (is_head(entry) || is_internal(entry))
        fail_at("ERROR: jrb_nblack called on a non-external node ", entry);
    int count = 0;
    for (const Jrb* n = entry; !is_head(n); n = n->parent) {
        if (is_black(n)) ++count;
    }
    return count;
}

int jrb_plength(Jrb* entry) {
    if (is_head(entry) || is_internal(entry)) {
        fail_at("ERROR: jrb_plength called on a non-external node ", entry);
    }
    int count = 0;
    for (const Jrb* n = entry; !is_head(n); n = n->parent)
        ++count;
    return count;
}
