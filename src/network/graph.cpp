#include "network/graph.hpp"

#include <cstdio>
#include <cstring>

// The hop tree of a station, or null when it has no outgoing hop.
static Jrb* hopTree(Graph g, int from) {
    Jrb* entry = jrb_find_int(g.edges, from);
    return entry == nullptr ? nullptr : static_cast<Jrb*>(jval_v(entry->val));
}

// ---- Creation and release ------------------------------------------------------------------

Graph createGraph() {
    return Graph{make_jrb(), make_jrb(), make_jrb()};
}

void freeGraph(Graph g) {
    for (Jrb* e = g.edges->next; e != g.edges; e = e->next) {
        jrb_free_tree(static_cast<Jrb*>(jval_v(e->val)));
    }
    jrb_free_tree(g.edges);
    jrb_free_tree(g.vertices);
    jrb_free_tree(g.names);
}

// ---- Stations ------------------------------------------------------------------------------

// The id of the station named name, or null when no station bears it.
static Jrb* nameEntry(Graph g, const char* name) {
    return jrb_find_str(g.names, name);
}

// Enters a new station; indexed is the name's index entry, null when the name is new.
static void enterVertex(Graph g, int id, char* name, Jrb* indexed) {
    jrb_insert_int(g.vertices, id, new_jval_s(name));
    // The index keeps one entry per name, the lowest id, which is what a scan in ascending id
    // would meet first.
    if (indexed == nullptr) {
        jrb_insert_str(g.names, name, new_jval_i(id));
    } else if (id < jval_i(indexed->val)) {
        indexed->val = new_jval_i(id);
    }
}

void addVertex(Graph g, int id, char* name) {
    if (jrb_find_int(g.vertices, id) != nullptr) return;
    enterVertex(g, id, name, nameEntry(g, name));
}

char* getVertex(Graph g, int id) {
    Jrb* entry = jrb_find_int(g.vertices, id);
    return entry == nullptr ? nullptr : jval_s(entry->val);
}

void addStations(Graph g, char* name, int* counter) {
    if (nameEntry(g, name) != nullptr) return;
    // The name was just looked up and is new, so the index is not searched a second time. As
    // in addVertex, an id that is a station already keeps its name.
    if (jrb_find_int(g.vertices, *counter) == nullptr) enterVertex(g, *counter, name, nullptr);
    ++*counter;
}

void getVertexID(Graph g, int* id1, int* id2, const char* name1, const char* name2) {
    // Each name is looked up on its own, so two equal names yield equal ids.
    if (Jrb* e = nameEntry(g, name1)) *id1 = jval_i(e->val);
    if (Jrb* e = nameEntry(g, name2)) *id2 = jval_i(e->val);
}

int checkStationName(Graph g, const char* name) {
    Jrb* e = nameEntry(g, name);
    return e == nullptr ? -1 : jval_i(e->val);
}

void printVertex(int id) {
    std::printf("%4d ", id);
}

// ---- Hops ----------------------------------------------------------------------------------

void addEdge(Graph g, int from, int to, char* label) {
    Jrb* hops = hopTree(g, from);
    if (hops == nullptr) {
        hops = make_jrb();
        jrb_insert_int(g.edges, from, new_jval_v(hops));
    }
    jrb_insert_int(hops, to, new_jval_s(label));
}

int hasEdge(Graph g, int from, int to) {
    Jrb* hops = hopTree(g, from);
    if (hops == nullptr) return -1;
    return jrb_find_int(hops, to) == nullptr ? 0 : 1;
}

char* getEdgeValue(Graph g, int from, int to) {
    Jrb* hops = hopTree(g, from);
    if (hops == nullptr) return nullptr;
    Jrb* hop = jrb_find_int(hops, to);
    return hop == nullptr ? nullptr : jval_s(hop->val);
}

void setEdgeValue(Graph g, int from, int to, char* label) {
    Jrb* hops = hopTree(g, from);
    if (hops == nullptr) return;
    Jrb* hop = jrb_find_int(hops, to);
    if (hop != nullptr) hop->val = new_jval_s(label);
}

int outdegree(Graph g, int id, int* out) {
    Jrb* hops = hopTree(g, id);
    if (hops == nullptr) return 0;
    int count = 0;
    for (Jrb* e = hops->next; e != hops; e = e->next) {
        out[count++] = jval_i(e->key);
    }
    return count;
}

int indegree(Graph g, int id, int* out) {
    int count = 0;
    for (Jrb* e = g.edges->next; e != g.edges; e = e->next) {
        if (jrb_find_int(static_cast<Jrb*>(jval_v(e->val)), id) != nullptr) {
            out[count++] = jval_i(e->key);
        }
    }
    return count;
}
