// jrb: a leaf-oriented red-black tree mapping Jval keys to Jval values, its entries threaded
// in key order on a ring through the tree's head.
//
// Contract: a tree is a pointer to its head node. Entries are the leaves; each internal node
// stands for the gap between two ring neighbours, its key (as v) pointing at the entry before
// the gap and its val (as v) at the entry after it. The tree owns its nodes, never the keys or
// values in its cells: text keys are stored as the caller's pointer, uncopied, and must stay
// valid and unchanged while their entry is in the tree. Equal keys are allowed; a new key goes
// immediately before the equal entry that the search meets first. A tree keeps to one key kind
// (and, for the _gen operations, one comparison function) for its whole life.
//
// Callers may read an entry's key and val, overwrite an entry's val, and walk the ring:
//
//     for (Jrb* e = tree->next; e != tree; e = e->next) use(e->key, e->val);
//
// A walk must not step on from an entry it has just deleted: read e->next first. Nothing else
// in a node may be changed by a caller.
//
// Misuse that is detected (a non-head given as a tree, a head or internal node given as an
// entry) and invariants found broken during a deletion print one line on standard error and end
// the program with exit status 1. Out of memory ends the program too (see memory.hpp).
#pragma once

#include <cstddef>

#include "containers/jval.hpp"

struct Jrb {
    unsigned char red;       // 1 red, 0 black; entries and the head are always black
    unsigned char internal;  // 1 for an internal node, 0 for an entry and for the head
    unsigned char left;      // 1 when the node is its parent's next (left child), else 0
    unsigned char marks;     // bit 0: the root mark; bit 1: the head mark
    Jrb* next;               // entry, head: next on the ring; internal node: left child
    Jrb* prev;               // entry, head: previous on the ring; internal node: right child
    Jrb* parent;             // the internal node above, the head for the root; head: the root
    Jval key;                // entry: its key; internal node: left bound entry (as v)
    Jval val;                // entry: its value; internal node: right bound entry (as v)
};

// Negative, zero or positive as the searched key (first) is below, equal to or above an
// entry's key (second).
using JrbCompare = int (*)(Jval, Jval);

// ---- Creation ------------------------------------------------------------------------------
// A new empty tree: a head whose next, prev and parent point to itself.
Jrb* make_jrb();

// ---- Lookup --------------------------------------------------------------------------------
// Logarithmic; nothing is allocated or changed. Each returns an entry whose key equals the
// given key, with *found 1; otherwise the first entry with a greater key, or the head when
// every key is smaller, with *found 0. Text keys compare as unsigned bytes (std::strcmp), int
// keys as signed 32-bit integers, doubles as IEEE values (-0.0 equals +0.0; a NaN ends at the
// last entry, not found).
Jrb* jrb_find_gte_str(Jrb* tree, const char* key, int* found);
Jrb* jrb_find_gte_int(Jrb* tree, int key, int* found);
Jrb* jrb_find_gte_dbl(Jrb* tree, double key, int* found);
Jrb* jrb_find_gte_gen(Jrb* tree, Jval key, JrbCompare compare, int* found);

// The entry with an equal key, or null; never the head.
Jrb* jrb_find_str(Jrb* tree, const char* key);
Jrb* jrb_find_int(Jrb* tree, int key);
Jrb* jrb_find_dbl(Jrb* tree, double key);
Jrb* jrb_find_gen(Jrb* tree, Jval key, JrbCompare compare);

// ---- Insertion -----------------------------------------------------------------------------
// Adds one entry (key and value stored as passed) and returns it. Logarithmic, at most two
// rotations; an equal key adds one more entry.
Jrb* jrb_insert_str(Jrb* tree, char* key, Jval val);
Jrb* jrb_insert_int(Jrb* tree, int key, Jval val);
Jrb* jrb_insert_dbl(Jrb* tree, double key, Jval val);
Jrb* jrb_insert_gen(Jrb* tree, Jval key, Jval val, JrbCompare compare);

// ---- Building from sorted entries -----------------------------------------------------------
// Fills an empty tree with count entries at once: keys[i] (stored as i, like jrb_insert_int)
// with vals[i], for i from 0, the keys in non-decreasing order. The tree keeps every invariant
// that insertions keep, equal keys keep their array order on the ring, and later insertions,
// searches and deletions work on it as on any tree. Linear: no key
// comparison, no rotation, one allocation per node. The order of the keys is asserted in builds
// with assertions only; a tree that is not a head, or not empty, ends the program with a message
// on standard error and exit status 1.
void jrb_build_sorted_int(Jrb* tree, const int* keys, const Jval* vals, std::size_t count);

// ---- Removal and release -------------------------------------------------------------------
// Removes the entry from its tree and releases it (and the internal node of its gap). No search,
// at most three rotations. The entry's key and value are not released.
void jrb_delete_node(Jrb* entry);
// Releases every entry and internal node, then the head, without rebalancing: linear, one
// release per node, children before parents. Keys and values are not released.
void jrb_free_tree(Jrb* tree);

// ---- Inspection ----------------------------------------------------------------------------
// The value of an entry: its val, as a caller may also read it.
Jval jrb_val(Jrb* node);
// Black nodes from the entry up to the root, both included; equal for every entry of a tree.
int jrb_nblack(Jrb* entry);
// Nodes from the entry up to the root, both included.
int jrb_plength(Jrb* entry);
