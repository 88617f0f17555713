// dllist: a circular doubly linked list of Jval values, handled by its sentinel node.
//
// Contract: the list owns its nodes (one heap node per element, plus the sentinel) and never
// the values in them. Invariants: the nodes form one ring (n->next->prev == n for every n); the
// sentinel's next is the first element and its prev the last, both the sentinel itself when the
// list is empty; the sentinel's val is never set or read. Every operation but free_dllist takes
// constant time. Nothing is checked: an element where a list is expected, or a sentinel given to
// dll_delete_node, corrupts the ring. Out of memory ends the program (see memory.hpp).
//
// Walking in order, and removing the node just visited:
//
//     for (Dllist* n = list->next; n != list;) {
//         Dllist* after = n->next;   // read before n is released
//         if (done_with(n->val)) dll_delete_node(n);
//         n = after;
//     }
#pragma once

#include <cstdlib>

#include "containers/jval.hpp"
#include "memory/memory.hpp"

struct Dllist {
    Dllist* next;  // the next node on the ring
    Dllist* prev;  // the previous node on the ring
    Jval val;      // the element's value; unused in the sentinel
};

// A new empty list: a sentinel linked to itself both ways.
Dllist* new_dllist();
// Releases every element node, front first, then the sentinel; values are untouched.
void free_dllist(Dllist* list);

// The four inserts allocate one node and return it. dll_insert_b links it immediately before
// node (an element or the sentinel); the others only choose that node. They, the removal and
// the readings are inline: the search queues and takes a station at a time.
inline Dllist* dll_insert_b(Dllist* node, Jval val) {
    Dllist* fresh = static_cast<Dllist*>(mem_alloc(sizeof(Dllist)));
    fresh->val = val;
    fresh->next = node;
    // Because the ring has no ends, the old predecessor always exists (it is the sentinel itself
    // in an empty list) and no case needs a null test.
    Dllist* before = node->prev;  // read before node->prev is overwritten below
    fresh->prev = before;
    node->prev = fresh;
    before->next = fresh;
    return fresh;
}
// immediately after node
inline Dllist* dll_insert_a(Dllist* node, Jval val) {
    return dll_insert_b(node->next, val);
}
// at the end
inline Dllist* dll_append(Dllist* list, Jval val) {
    return dll_insert_b(list, val);
}
// at the front
inline Dllist* dll_prepend(Dllist* list, Jval val) {
    return dll_insert_b(list->next, val);
}

// Unlinks an element node and releases it; its value is untouched.
inline void dll_delete_node(Dllist* node) {
    node->next->prev = node->prev;
    node->prev->next = node->next;
    mem_free(node);
}
// 1 when the list has no element, else 0.
inline int dll_empty(Dllist* list) {
    return list->next == list ? 1 : 0;
}
inline Jval dll_val(Dllist* node) {
    return node->val;
}
