// graph: the station graph on its trees, its stations, hops, name index and hop trees by slot.
#include "network/graph.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

// The ids that bear one name: the lowest (what a scan in ascending id that stops at its first
// match finds) and the highest (what a scan that keeps its last match finds).
struct NameIds {
    int lowest;
    int highest;
};

// What the graph keeps beside its trees. names holds every name that vertices holds (viewing
// the very texts). hopTrees has an entry for every slot (see HopSlots in graph.hpp), null ones
// past slotEnd included: ids in [0, denseEnd) are their own slots, farSlots gives the slot of
// every other id the graph holds, and farIds the id back. denseEnd grows with the highest id
// while no far id has come; the first far id fixes it for good, so no slot handed out moves.
struct GraphIndex {
    std::unordered_map<std::string_view, NameIds> names;
    std::vector<Jrb*> hopTrees;  // slot -> hop tree, null without one
    std::unordered_map<int, int> farSlots;
    std::vector<int> farIds;  // slot - denseEnd -> id
    int denseEnd = 0;
    long held = 0;  // stations plus hops, which bound how far denseEnd may reach
};

// The dense part keeps to ids below this many times the stations and hops held, plus a margin
// for small graphs, so that one stray id cannot make the arrays huge.
static constexpr long kDenseFactor = 4;
static constexpr long kDenseMargin = 1024;

// The slot of id, or -1 when the graph does not hold it.
static int slotOf(const GraphIndex& a, int id) {
    if (static_cast<unsigned>(id) < static_cast<unsigned>(a.denseEnd)) return id;
    if (a.farIds.empty()) return -1;
    auto found = a.farSlots.find(id);
    return found == a.farSlots.end() ? -1 : found->second;
}

// One past the highest slot handed out.
static int slotEnd(const GraphIndex& a) {
    return a.denseEnd + static_cast<int>(a.farIds.size());
}

// Gives the hop tree array room for slot, growing it by doubling, since the dense part grows by
// one id at a time as stations are registered.
static void makeRoom(GraphIndex& a, int slot) {
    auto size = static_cast<std::size_t>(slot) + 1;
    if (size > a.hopTrees.size()) a.hopTrees.resize(std::max(size, 2 * a.hopTrees.size()), nullptr);
}

// noteId for an id outside the dense part: it widens the dense part, or is a far id.
static int noteNewId(GraphIndex& a, int id) {
    if (a.farIds.empty() && id >= 0 && id < kDenseFactor * a.held + kDenseMargin) {
        a.denseEnd = id + 1;
        makeRoom(a, id);
        return id;
    }
    int slot = slotEnd(a);
    auto [entry, added] = a.farSlots.try_emplace(id, slot);
    if (!added) return entry->second;
    a.farIds.push_back(id);
    makeRoom(a, slot);
    return slot;
}

// Records that the graph holds id (as a station, or as the end of a hop), and gives its slot.
static int noteId(GraphIndex& a, int id) {
    if (static_cast<unsigned>(id) < static_cast<unsigned>(a.denseEnd)) return id;
    return noteNewId(a, id);
}

// The hop tree of a station, or null when it has no outgoing hop: one array read for an id in
// the dense part, one hash lookup otherwise.
static Jrb* hopTreeOf(Graph g, int from) {
    const GraphIndex& a = *g.index;
    int slot = slotOf(a, from);
    return slot < 0 ? nullptr : a.hopTrees[static_cast<std::size_t>(slot)];
}

HopSlots hopSlotsOf(Graph g) {
    const GraphIndex& a = *g.index;
    return HopSlots{a.hopTrees.data(), a.farIds.data(), &a, a.denseEnd, slotEnd(a)};
}

int farSlotOf(const HopSlots& view, int id) {
    return slotOf(*view.index, id);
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
    auto at = static_cast<std::size_t>(noteId(a, from));
    noteId(a, to);
    Jrb* hops = a.hopTrees[at];
    if (hops == nullptr) {
        hops = make_jrb();
        jrb_insert_int(g.edges, from, new_jval_v(hops));
        a.hopTrees[at] = hops;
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
