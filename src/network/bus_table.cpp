// bus_table: bus codes, the per-bus entries, the hop labels joined from them, and the listing.
#include "network/bus_table.hpp"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "memory/memory.hpp"
#include "route_format/route_format.hpp"

// ---- Creation and filling ------------------------------------------------------------------

Jrb* createBusTable() {
    return make_jrb();
}

void makeBusTable(Jrb* table, int n, char** names) {
    for (int i = 0; i < n; ++i) {
        const char code[2] = {busCode(i), '\0'};
        if (jrb_find_str(table, code) != nullptr) continue;
        std::size_t length = std::strlen(names[i]);
        char* value = static_cast<char*>(mem_alloc(length + 2));
        std::memcpy(value, names[i], length);
        value[length] = '/';
        value[length + 1] = '\0';
        jrb_insert_str(table, mem_strdup(code), new_jval_s(value));
    }
}

void addEdges(Graph g, Jrb* table, const char* from, const char* to, int busIndex) {
    int fromId = 0;
    int toId = 0;
    getVertexID(g, &fromId, &toId, from, to);
    recordHop(g, table, fromId, toId, busIndex, false);
}

bool busCodeIsKey(Jrb* table, int busIndex) {
    const char code[2] = {busCode(busIndex), '\0'};
    return jrb_find_str(table, code) != nullptr;
}

const char* busNameOf(Jrb* table, int busIndex) {
    const char code[2] = {busCode(busIndex), '\0'};
    Jrb* entry = jrb_find_str(table, code);
    return entry != nullptr ? jval_s(entry->val) : "";
}

void recordHop(Graph g, Jrb* table, int fromId, int toId, int busIndex, bool codeIsKey) {
    assert((!codeIsKey || busCodeIsKey(table, busIndex)) && "a code said to be a key is one");
    // Two equal consecutive names (a line that ends where its return line starts) are no hop.
    if (fromId == toId) return;
    char code = busCode(busIndex);

    char* label = getEdgeValue(g, fromId, toId);
    char* newLabel = nullptr;
    if (label != nullptr) {
        std::size_t length = std::strlen(label);
        for (std::size_t k = 0; k < length; k += 2) {
            if (label[k] == code) return;  // a bus passing a hop again changes nothing
        }
        newLabel = static_cast<char*>(mem_alloc(length + 3));
        std::memcpy(newLabel, label, length);
        newLabel[length] = '-';
        newLabel[length + 1] = code;
        newLabel[length + 2] = '\0';
        setEdgeValue(g, fromId, toId, newLabel);
        // The table keeps copies of its keys, so nothing refers to the old label any more.
        mem_free(label);
    } else {
        newLabel = static_cast<char*>(mem_alloc(2));
        newLabel[0] = code;
        newLabel[1] = '\0';
        addEdge(g, fromId, toId, newLabel);
        // setBus would find the code and change nothing.
        if (codeIsKey) return;
    }
    setBus(table, newLabel);
}

void setBus(Jrb* table, const char* label) {
    if (jrb_find_str(table, label) != nullptr) return;
    // The per-bus values still end with "/", so appending them one after the other separates
    // the names.
    std::string names;
    std::size_t length = std::strlen(label);
    for (std::size_t k = 0; k < length; k += 2) {
        const char code[2] = {label[k], '\0'};
        Jrb* entry = jrb_find_str(table, code);
        if (entry == nullptr) {
            std::fputs("error\n", stdout);
            break;
        }
        names += jval_s(entry->val);
    }
    jrb_insert_str(table, mem_strdup(label), new_jval_s(mem_strdup(names.c_str())));
}

void adjustBusVal(Jrb* table) {
    // The values are the table's own texts, so the separator is cut off in place.
    for (Jrb* e = table->next; e != table; e = e->next) {
        char* value = jval_s(e->val);
        std::size_t length = std::strlen(value);
        if (length > 0) value[length - 1] = '\0';
    }
}

// ---- Output --------------------------------------------------------------------------------

void printBuses(Jrb* table) {
    // Bus names have no length limit, and a formatted print fails past INT_MAX bytes without
    // setting the stream's error flag; fputs has no such limit. The listing stops at its first
    // failed write, which leaves the error flag set for the caller to see.
    for (Jrb* e = table->next; e != table; e = e->next) {
        if (std::fputs(jval_s(e->key), stdout) == EOF || std::fputs(" - ", stdout) == EOF ||
            std::fputs(jval_s(e->val), stdout) == EOF || std::fputc('\n', stdout) == EOF) {
            return;
        }
    }
}

// ---- Release -------------------------------------------------------------------------------

void freeBusTable(Jrb* table) {
    // A key must stay valid while its entry is in the tree, so the texts go after the tree.
    std::vector<char*> texts;
    for (Jrb* e = table->next; e != table; e = e->next) {
        texts.push_back(jval_s(e->key));
        texts.push_back(jval_s(e->val));
    }
    jrb_free_tree(table);
    for (char* text : texts) {
        mem_free(text);
    }
}

void freeHopLabels(Graph g) {
    for (Jrb* e = g.edges->next; e != g.edges; e = e->next) {
        Jrb* hops = static_cast<Jrb*>(jval_v(e->val));
        for (Jrb* hop = hops->next; hop != hops; hop = hop->next) {
            mem_free(jval_s(hop->val));
            hop->val = JNULL;
        }
    }
}
