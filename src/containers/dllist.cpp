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
