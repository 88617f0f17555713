// Helpers shared by the tree tests: build int-keyed trees and print their shape.
#pragma once

#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "containers/jrb.hpp"

// Shape of an int-keyed tree, written from the root: an entry is its key; an internal node is
// its colour (B black, r red), its gap "left|right" by the bounds' keys, then its left and its
// right subtree in parentheses. "-" is the empty tree. Example: B2|3(r1|2(1,2),r3|4(3,4)).
inline std::string shape_below(const Jrb* n) {
    if (!n->internal) return std::to_string(jval_i(n->key));
    std::string s = n->red ? "r" : "B";
    s += std::to_string(jval_i(static_cast<const Jrb*>(jval_v(n->key))->key)) + "|" +
         std::to_string(jval_i(static_cast<const Jrb*>(jval_v(n->val))->key));
    return s + "(" + shape_below(n->next) + "," + shape_below(n->prev) + ")";
}

inline std::string shape(const Jrb* tree) {
    return tree->parent == tree ? "-" : shape_below(tree->parent);
}

// The keys 0 to count - 1, in order.
inline std::vector<int> ascending(int count) {
    std::vector<int> keys(static_cast<std::size_t>(count));
    std::iota(keys.begin(), keys.end(), 0);
    return keys;
}

// A tree with the given int keys inserted in order; each value is the key's position.
inline Jrb* int_tree(const std::vector<int>& keys) {
    Jrb* tree = make_jrb();
    int position = 0;
    for (int k : keys)
        jrb_insert_int(tree, k, new_jval_i(position++));
    return tree;
}

// The ints of the entries' keys (or values) in ring order.
inline std::vector<int> ring_keys(const Jrb* tree) {
    std::vector<int> keys;
    for (const Jrb* e = tree->next; e != tree; e = e->next)
        keys.push_back(jval_i(e->key));
    return keys;
}

inline std::vector<int> ring_vals(const Jrb* tree) {
    std::vector<int> vals;
    for (const Jrb* e = tree->next; e != tree; e = e->next)
        vals.push_back(jval_i(e->val));
    return vals;
}

// Deletes the entry with an int key equal to key; it must be there.
inline void delete_int(Jrb* tree, int key) {
    jrb_delete_node(jrb_find_int(tree, key));
}
