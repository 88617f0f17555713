// bus_table: bus codes, hop labels and the table that turns them back into bus names.
//
// A bus code is the one byte that route_format gives the bus index (busCode); a hop label
// is the codes of the hop's buses joined by "-", in recording order, each once. The bus table is
// a text-keyed tree (keys in unsigned byte order) from each code, and from every label of two or
// more codes that some hop carried at some time, to the names of its buses: each name followed
// by "/" while the network is built, joined by "/" after adjustBusVal.
//
// Ownership: the table's keys and values are heap texts of its own, released by freeBusTable.
// The hop labels that addEdges gives the graph are heap texts too; a label is released by
// addEdges when it replaces it, and the labels still on the graph by freeHopLabels.
// Release at exit: freeBusTable(table), then freeHopLabels(g), then freeGraph(g).
#pragma once

#include "containers/jrb.hpp"
#include "network/graph.hpp"

// ---- Creation and filling ------------------------------------------------------------------
// A new, empty text-keyed tree.
Jrb* createBusTable();
// For every bus index i below n: enters code(i) -> names[i] followed by "/", unless the code
// has an entry already. The names are copied, not kept.
void makeBusTable(Jrb* table, int n, char** names);
// Records bus busIndex on the hop between the stations named from and to (both stations
// already): adds the hop or extends its label, unless the ids are equal or the bus is on the
// hop already, and gives a new label its table entry.
void addEdges(Graph g, Jrb* table, const char* from, const char* to, int busIndex);
// addEdges for a caller that has the two ids already, as getVertexID would give them. codeIsKey
// says that the bus's own code is a key of the table (see busCodeIsKey), so that a hop's first
// label, that code alone, need not be looked up in it; false always does the lookup.
// Precondition: codeIsKey only where busCodeIsKey(table, busIndex) holds (a code passed as a
// key that is none would leave a label without its entry); checked by an assertion in the debug
// and sanitizer builds.
void recordHop(Graph g, Jrb* table, int fromId, int toId, int busIndex, bool codeIsKey);
// Whether the code of bus busIndex is a key of the table; once it is, it stays one.
bool busCodeIsKey(Jrb* table, int busIndex);
// Enters label -> the gathered names of its codes unless the label is a key already. A code
// without an entry prints the line "error" and ends the gathering.
void setBus(Jrb* table, const char* label);
// Removes the last character (the trailing "/") of every value. Run it exactly once.
void adjustBusVal(Jrb* table);
// The name the table holds for a bus's own code, or "" where it holds none.
const char* busNameOf(Jrb* table, int busIndex);

// ---- Output --------------------------------------------------------------------------------
// Prints every entry as "%s - %s\n" (key, value), in key order, to standard output, texts of
// any length included; stops at the first write that fails (the stream's error flag is set).
void printBuses(Jrb* table);

// ---- Release -------------------------------------------------------------------------------
// Releases every key and value text of the table, then the tree.
void freeBusTable(Jrb* table);
// Releases every hop label still on the graph; the graph's trees stay (freeGraph releases them).
void freeHopLabels(Graph g);
