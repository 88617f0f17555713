// dllist: the ring of Jval values through a self-linked sentinel.
#include "containers/dllist.hpp"

#include <cstdlib>

#include "memory/memory.hpp"

// ---- Creation and release ------------------------------------------------------------------

Dllist* new_dllist() {
    Dllist* list = static_cast<Dllist*>(mem_alloc(sizeof(Dllist)));
    list->next = list;
    list->prev = list;
    // The sentinel's val stays unset: no operation reads it (dllist.hpp).
    return list;
}

void free_dllist(Dllist* list) {
    // The front node is read afresh after each removal: a released node's links are gone.
    while (list->next != list)
        dll_delete_node(list->next);
    mem_free(list);
}
