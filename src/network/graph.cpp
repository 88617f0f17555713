// graph: the station graph on three int-keyed trees, its stations, hops and name index.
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

// The index entry of name, or null when no station bears it. Its value holds two ids: the
// lowest station bearing the name (what a scan in ascending id that stops at the first match
// finds) and the highest (what a scan that keeps the last match finds).
static Jrb* nameEntry(Graph g, const char* name) {
    return jrb_find_str(g.names, name);
}

static int lowestId(Jrb* indexed) {
    return jval_iarray(indexed->val)[0];
}

static int highestId(Jrb* indexed) {
    return jval_iarray(indexed->val)[1];
}

// Enters a new station; indexed is the name's index entry, null when the name is new.
static void enterVertex(Graph g, int id, char* name, Jrb* indexed) {
    jrb_insert_int(g.vertices, id, new_jval_s(name));
    if (indexed == nullptr) {
        jrb_insert_str(g.names, name, new_jval_iarray(id, id));
    } else {
        int* ids = jval_iarray(indexed->val);
        if (id < ids[0]) ids[0] = id;
        if (id > ids[1]) ids[1] = id;
    }
}

void addVertex(Graph g, int id, char* name) {
    // A refused name is entered nowhere, so no lookup can answer with it.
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
    // Each name is looked up on its own, so two equal names yield equal ids. The scan this
    // answers for runs over every station and keeps its last match, the highest id.
    if (Jrb* e = nameEntry(g, name1)) *id1 = highestId(e);
    if (Jrb* e = nameEntry(g, name2)) *id2 = highestId(e);
}

int checkStationName(Graph g, const char* name) {
    Jrb* e = nameEntry(g, name);
    return e == nullptr ? -1 : lowestId(e);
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
