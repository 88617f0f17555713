// graph: the station graph on its trees, its stations, hops, name index and arrays by id.
#include "network/graph.hpp"

#include <cstdio>
#include <cstring>

// The arrays keep to ids below this many times the stations and hops held, plus a margin for
// small graphs, so that one stray id cannot make them huge.
static constexpr long kDenseFactor = 4;
static constexpr long kDenseMargin = 1024;

// Records that the graph holds id (as a station, or as the end of a hop).
static void noteId(GraphIndex& a, int id) {
    if (!a.dense) return;
    if (id < 0 || id >= kDenseFactor * a.held + kDenseMargin) {
        a.dense = false;
        a.hopTrees = std::vector<Jrb*>();
        return;
    }
    if (id >= a.idEnd) a.idEnd = id + 1;
}

Jrb* hopTreeOf(Graph g, int from) {
    const GraphIndex& a = *g.index;
    if (a.dense) {
        if (from < 0 || static_cast<std::size_t>(from) >= a.hopTrees.size()) return nullptr;
        return a.hopTrees[static_cast<std::size_t>(from)];
    }
    Jrb* entry = jrb_find_int(g.edges, from);
    return entry == nullptr ? nullptr : static_cast<Jrb*>(jval_v(entry->val));
}

// ---- Creation and release ------------------------------------------------------------------

Graph createGraph() {
    return Graph{make_jrb(), make_jrb(), new GraphIndex()};
}

void freeGraph(Graph g) {
    for (Jrb* e = g.edges->next; e != g.edges; e = e->next) {
        jrb_free_tree(static_cast<Jrb*>(jval_v(e->val)));
    }
    jrb_free_tree(g.edges);
    jrb_free_tree(g.vertices);
    delete g.index;
}

// ---- Stations ------------------------------------------------------------------------------

// The ids bearing name, or null when no station bears it.
static NameIds* nameEntry(Graph g, std::string_view name) {
    auto found = g.index->names.find(name);
    return found == g.index->names.end() ? nullptr : &found->second;
}

// Enters a new station; indexed is the name's ids, null when the name is new.
static void enterVertex(Graph g, int id, char* name, NameIds* indexed) {
    jrb_insert_int(g.vertices, id, new_jval_s(name));
    GraphIndex& index = *g.index;
    ++index.held;
    noteId(index, id);
    if (indexed == nullptr) {
        index.names.emplace(name, NameIds{id, id});
    } else {
        if (id < indexed->lowest) indexed->lowest = id;
        if (id > indexed->highest) indexed->highest = id;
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
    // One probe of the index both tells a known name and enters a new one.
    GraphIndex& index = *g.index;
    int id = *counter;
    auto [entry, added] = index.names.try_emplace(name, NameIds{id, id});
    if (!added) return entry->second.highest;
    ++*counter;
    // As in addVertex, an id that is a station already keeps its name, and the name then is none.
    if (jrb_find_int(g.vertices, id) != nullptr) {
        index.names.erase(entry);
        return -1;
    }
    jrb_insert_int(g.vertices, id, new_jval_s(name));
    ++index.held;
    noteId(index, id);
    return id;
}

void getVertexID(Graph g, int* id1, int* id2, const char* name1, const char* name2) {
    // Each name is looked up on its own, so two equal names yield equal ids. The scan this
    // answers for runs over every station and keeps its last match, the highest id.
    if (NameIds* ids = nameEntry(g, name1)) *id1 = ids->highest;
    if (NameIds* ids = nameEntry(g, name2)) *id2 = ids->highest;
}

int checkStationName(Graph g, const char* name) {
    NameIds* ids = nameEntry(g, name);
    return ids == nullptr ? -1 : ids->lowest;
}

void printVertex(int id) {
    std::printf("%4d ", id);
}

// ---- Hops ----------------------------------------------------------------------------------

void addEdge(Graph g, int from, int to, char* label) {
    GraphIndex& a = *g.index;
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
