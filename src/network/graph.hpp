// graph: the station graph, stations with small integer ids and directed hops between them,
// each hop carrying a text label.
//
// Contract: a Graph is a record of tree handles and its index, passed by value; copies share
// the same trees and index, and no operation changes the record. vertices maps a station id
// (int) to its name (s); edges maps a from-station id (int) to that station's hop tree (v),
// which maps a to-station id (int) to the hop's label (s). A station without outgoing hops has
// no edges entry. Every walk is in ascending id, so stations and out-neighbours always come in
// ascending id.
// Trees and index: this module's operations fill the trees and the index together, and only
// they keep the two in step; a tree changed from outside is not seen through the index. Walks,
// getVertex and the hops' labels read the trees, but a station's hop tree is found through the
// index (one array read), and every lookup by name consults only the index, a hash table from
// name to ids, never vertices. Station names are unique when stations come through
// addStations; should addVertex give one name to several ids, each lookup answers as a scan in
// ascending id would: checkStationName and addStations stop at the first match (the lowest
// id), getVertexID keeps the last (the highest). A name that addVertex refused (its id was a
// station already) is in no answer.
// Ownership: the graph copies nothing. Station names and hop labels are kept as passed. A name
// must stay valid and its bytes unchanged for the graph's life: the index hashes the very text,
// so a name changed in place is found neither by its old bytes nor, in general, by its new ones. A
// label must stay valid while it is on the graph. freeGraph releases the trees and the index only.
// (The bus table, which allocates the labels, releases them: see freeHopLabels in bus_table.hpp.)
// Misuse is not detected: addEdge on an existing hop adds a second entry, setEdgeValue on a
// missing hop does nothing, and a Graph used after freeGraph is a dangling record.
#pragma once

#include "containers/jrb.hpp"

// What the graph keeps beside its trees: the name index and the hop trees by slot (graph.cpp).
struct GraphIndex;

struct Graph {
    Jrb* edges;         // from id -> hop tree (to id -> label)
    Jrb* vertices;      // station id -> station name
    GraphIndex* index;  // names and hop trees, filled beside the trees; the graph's own business
};

// ---- The hops by slot, for a search --------------------------------------------------------
// Every id the graph holds (a station, or either end of a hop) has a slot, an index below
// slotEnd that no other id shares, so that a search can keep its state per station in arrays.
// An id in [0, denseEnd), the dense id bound, is its own slot. The graph takes a new id into
// the dense part while its ids stay within a small multiple of its stations and hops; an id
// beyond that (negative, or far past the others) is a far id, and the far ids get the slots
// from denseEnd up, in the order the graph met them. Rules a search may rely on:
// - while slotEnd == denseEnd (no far id), every hop's ids lie in [0, denseEnd), so slots in
//   ascending order are ids in ascending order;
// - every id a hop names has a slot (slotOfId is never -1 for it).
// A view stays valid until the graph is next changed.
struct HopSlots {
    Jrb* const* hopTrees;     // slot -> the hop tree of its id, null without one; slotEnd entries
    const int* farIds;        // slot - denseEnd -> its far id, for the slots from denseEnd up
    const GraphIndex* index;  // where farSlotOf finds the slots of far ids
    int denseEnd;             // the dense id bound
    int slotEnd;              // one past the highest slot
};

// The graph's hops by slot, read in constant time.
HopSlots hopSlotsOf(Graph g);
// The slot of a far id (outside [0, view.denseEnd)), or -1 when the graph holds no such id.
int farSlotOf(const HopSlots& view, int id);

// The slot of any id, or -1 for an id the graph does not hold (only an id outside the dense
// part can be unknown: every id below denseEnd has its slot, whether or not the graph holds it).
inline int slotOfId(const HopSlots& view, int id) {
    if (static_cast<unsigned>(id) < static_cast<unsigned>(view.denseEnd)) return id;
    return view.slotEnd == view.denseEnd ? -1 : farSlotOf(view, id);
}

// The id whose slot is slot (below view.slotEnd).
inline int idOfSlot(const HopSlots& view, int slot) {
    return slot < view.denseEnd ? slot : view.farIds[slot - view.denseEnd];
}

// ---- Creation and release ------------------------------------------------------------------
Graph createGraph();
// Releases every hop tree, then edges, vertices and the index; the texts of names and labels
// stay allocated.
void freeGraph(Graph g);

// ---- Stations ------------------------------------------------------------------------------
// Enters id -> name (and indexes the name) unless the id is a station already; then the
// stored name stays.
void addVertex(Graph g, int id, char* name);
// The station's name, or null for an id that is no station.
char* getVertex(Graph g, int id);
// Registers name as station *counter and advances the counter, unless a station bears the
// name already (exact bytes); then nothing changes.
void addStations(Graph g, char* name, int* counter);
// addStations, giving the id that getVertexID finds for the name afterwards, or -1 when the name
// is no station then (its new id was a station already, entered by addVertex).
int registerStation(Graph g, char* name, int* counter);
// Stores the id of the station named name1 into *id1 and of name2 into *id2 (the highest, should
// several bear a name); a name that no station bears leaves its out-value as the caller set it.
void getVertexID(Graph g, int* id1, int* id2, const char* name1, const char* name2);
// The id of the station named name (the lowest, should several bear it), or -1.
int checkStationName(Graph g, const char* name);
// Prints the id as "%4d " to standard output.
void printVertex(int id);

// ---- Hops ----------------------------------------------------------------------------------
// Adds the hop from -> to with the label. Precondition: the hop does not exist yet.
void addEdge(Graph g, int from, int to, char* label);
// -1 when from has no outgoing hop, 0 when it has some but none to to, 1 when the hop exists.
int hasEdge(Graph g, int from, int to);
// The hop's label, or null when there is no such hop.
char* getEdgeValue(Graph g, int from, int to);
// Replaces the hop's label; the old label is not released (its owner does that).
void setEdgeValue(Graph g, int from, int to, char* label);
// Writes the to ids of id's hops into out, ascending, and returns their number (0 and nothing
// written when id has no outgoing hop). out must have room for all of them.
int outdegree(Graph g, int id, int* out);
// Writes, ascending, every from id that has a hop to id, and returns their number.
int indegree(Graph g, int id, int* out);
