// graph: the station graph on its trees, its stations, hops, name index and arrays by id.
#include "network/graph.hpp"

#include <cstdio>
#include <cstring>

// The arrays keep to ids below this many times the stations and hops held, plus a margin for
// small graphs, so that one stray id cannot make them huge.
static constexpr long kDenseFactor = 4;
static constexpr long kDenseMargin = 1024;

// Records that the graph holds id (as a station, or as the end of a hop).
static void noteId(StationArrays& a, int id) {
    if (!a.dense) return;
    if (id < 0 || id >= kDenseFactor * a.held + kDenseMargin) {
        a.dense = false;
        a.hopTrees = std::vector<Jrb*>();
        return;
    }
    if (id >= a.idEnd) a.idEnd = id + 1;
}

Jrb* hopTreeOf(Graph g, int from) {
    const StationArrays& a = *g.byId;
    if (a.dense) {
        if (from < 0 || static_cast<std::size_t>(from) >= a.hopTrees.size()) return nullptr;
        return a.hopTrees[static_cast<std::size_t>(from)];
    }
    Jrb* entry = jrb_find_int(g.edges, from);
    return entry == nullptr ? nullptr : static_cast<Jrb*>(jval_v(entry->val));
}

// ---- Creation and release ------------------------------------------------------------------

Graph createGraph() {
    return Graph{make_jrb(), make_jrb(), make_jrb(), new StationArrays()};
}

void freeGraph(Graph g) {
    for (Jrb* e = g.edges->next; e != g.edges; e = e->next) {
        jrb_free_tree(static_cast<Jrb*>(jval_v(e->val)));
    }
    jrb_free_tree(g.edges);
    jrb_free_tree(g.vertices);
    jrb_free_tree(g.names);
    delete g.byId;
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
    ++g.byId->held;
    noteId(*g.byId, id);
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
    registerStation(g, name, counter);
}

int registerStation(Graph g, char* name, int* counter) {
    if (Jrb* known = nameEntry(g, name)) return highestId(known);
    // The name was just looked up and is new, so the index is not searched a second time. As
    // in addVertex, an id that is a station already keeps its name, and the name then is none.
    int id = *counter;
    ++*counter;
    if (jrb_find_int(g.vertices, id) != nullptr) return -1;
    enterVertex(g, id, name, nullptr);
    return id;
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
    StationArrays& a = *g.byId;
    ++a.held;
    noteId(a, from);
    noteId(a, to);
    Jrb* hops = hopTreeOf(g, from);
    if (hops == nullptr) {
        hops = make_jrb();
        jrb_insert_int(g.edges, from, new_jval_v(hops));
        if (a.dense) {
            auto at = static_cast<std::size_t>(from);
            if (at >= a.hopTrees.size()) a.hopTrees.resize(at + 1, nullptr);
            a.hopTrees[at] = hops;
        }
    }
    jrb_insert_int(hops, to, new_jval_s(label));
}

int hasEdge(Graph g, int from, int to) {
    Jrb* hops = hopTreeOf(g, from);
    if (hops == nullptr) return -1;
    return jrb_find_int(hops, to) == nullptr ? 0 : 1;
}

char* getEdgeValue(Graph g, int from, int to) {
    Jrb* hops = hopTreeOf(g, from);
    if (hops == nullptr) return nullptr;
    Jrb* hop = jrb_find_int(hops, to);
    return hop == nullptr ? nullptr : jval_s(hop->val);
}

void setEdgeValue(Graph g, int from, int to, char* label) {
    Jrb* hops = hopTreeOf(g, from);
    if (hops == nullptr) return;
    Jrb* hop = jrb_find_int(hops, to);
    if (hop != nullptr) hop->val = new_jval_s(label);
}

int outdegree(Graph g, int id, int* out) {
    Jrb* hops = hopTreeOf(g, id);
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
