// dllist: the ring of Jval values through a self-linked sentinel.
#include "containers/dllist.hpp"

#include <cstdlib>

#include "memory/memory.hpp"

// ---- Creation and release ------------------------------------------------------------------

Dllist* new_dllist() {
    Dllist* list = static_cast<Dllist*>(mem_alloc(sizeof(Dllist)));
    list->next = list;
    list->prev = list;
    list->val = JNULL;  // never read; set so that the node holds no indeterminate bytes
    return list;
}

void free_dllist(Dllist* list) {
    // The front node is read afresh after each removal: a released node's links are gone.
    while (list->next != list)
        dll_delete_node(list->next);
    std::free(list);
}

// ---- Insertion -----------------------------------------------------------------------------

// The only place that links a node in. Because the ring has no ends, the old predecessor
// always exists (it is the sentinel itself in an empty list) and no case needs a null test.
Dllist* dll_insert_b(Dllist* node, Jval val) {
    Dllist* fresh = static_cast<Dllist*>(mem_alloc(sizeof(Dllist)));
    fresh->val = val;
    fresh->next = node;
    Dllist* before = node->prev;  // read before node->prev is overwritten below
    fresh->prev = before;
    node->prev = fresh;
    before->next = fresh;
    return fresh;
}

Dllist* dll_insert_a(Dllist* node, Jval val) {
    return dll_insert_b(node->next, val);
}
Dllist* dll_append(Dllist* list, Jval val) {
    return dll_insert_b(list, val);
}
Dllist* dll_prepend(Dllist* list, Jval val) {
    return dll_insert_b(list->next, val);
}

// ---- Removal and reading -------------------------------------------------------------------

void dll_delete_node(Dllist* node) {
    node->next->prev = node->prev;
    node->prev->next = node->next;
    std::free(node);
}

int dll_empty(Dllist* list) {
    return list->next == list ? 1 : 0;
}

Jval dll_val(Dllist* node) {
    return node->val;
}
