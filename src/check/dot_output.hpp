// dot_output: the station graph in Graphviz's DOT language, for `dot -Tsvg` or `sfdp -Tsvg`.
//
// Contract: writeDot writes one digraph: every station as a node named by its id and labelled
// "ID: NAME", every hop as an edge labelled with the bus names that the bus table holds for the
// hop's label (joined by "/", as routes print them). A hop that one bus runs is drawn in that
// bus's colour, the same for every hop of the bus, and different buses get different colours;
// a hop of several buses is black. Names are written as DOT strings: quotes and backslashes
// escaped, control bytes and bytes that are no UTF-8 shown as "\xNN" so that the drawing shows
// what the file holds. Reads graph and table, changes neither. Gives false when a write fails.
#pragma once

#include <cstdio>

#include "containers/jrb.hpp"
#include "network/graph.hpp"

// Precondition: the network is built (the bus table's values without their trailing "/").
bool writeDot(Graph g, Jrb* busTable, int stationCount, std::FILE* out);
