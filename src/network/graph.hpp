// graph: the station graph, stations with small integer ids and directed hops between them,
// each hop carrying a text label.
//
// Contract: a Graph is a record of tree handles and its index, passed by value; copies share
// the same trees and index, and no operation changes the record. vertices maps a station id
// (int) to its name (s); edges maps a from-station id (int) to that station's hop tree (v),
// which maps a to-station id (int) to the hop's label (s). A station without outgoing hops has
// no edges entry. Every walk is in ascending id, so stations and out-neighbours always come in
// ascending id. Beside the trees, which stay the truth, the index keeps what makes lookups
// cheap (see GraphIndex): the names, so that a lookup by name costs one hash lookup instead of
// a scan over all stations, and the hop trees by id. Station names are unique when stations
// come through addStations; should addVertex give one name to several ids, each lookup answers
// as a scan in ascending id would: checkStationName and addStations stop at the first match
// (the lowest id), getVertexID keeps the last (the highest). A name that addVertex refused (its
// id was a station already) is in no answer.
// Ownership: the graph copies nothing. Station names and hop labels are kept as passed and must
// stay valid for the graph's life; freeGraph releases the trees only. (The bus table, which
// allocates the labels, releases them: see freeHopLabels in bus_table.hpp.)
// Misuse is not detected: addEdge on an existing hop adds a second entry, setEdgeValue on a
// missing hop does nothing, and a Graph used after freeGraph is a dangling record.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "containers/jrb.hpp"

// The ids that bear one name: the lowest (what a scan in ascending id that stops at its first
// match finds) and the highest (what a scan that keeps its last match finds).
struct NameIds {
    int lowest;
    int highest;
};

// What the graph keeps beside its trees. names holds every name that vertices holds (viewing
// the very texts). The array from station id to hop tree serves while every id the graph holds
// (station, from or to id) lies in [0, idEnd) and idEnd stays within a small multiple of the
// number of stations and hops; once an id breaks that (a negative id, or one far beyond the
// others), dense turns false for good, the array is dropped and lookups go to the trees.
struct GraphIndex {
    std::unordered_map<std::string_view, NameIds> names;
    std::vector<Jrb*> hopTrees;  // id -> hop tree, null without one; ids beyond its end have none
    int idEnd = 0;               // one past the highest id the graph holds
    long held = 0;               // stations plus hops, which bound how far idEnd may reach
    bool dense = true;
};

struct Graph {
    Jrb* edges;         // from id -> hop tree (to id -> label)
    Jrb* vertices;      // station id -> station name
    GraphIndex* index;  // names and hop trees, filled beside the trees
};

// The hop tree of a station, or null when it has no outgoing hop: one array read while the
// arrays are dense, one tree search otherwise.
Jrb* hopTreeOf(Graph g, int from);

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
