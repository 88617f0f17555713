// network_builder: turns the route tables into the station graph and the bus table.
//
// Contract: dataProcess walks every route pair in file order under the index of its bus. It
// cuts the outbound and then the return line of the pair in place at runs of hyphens (hyphens
// at either end give no names), trims each piece in place, registers every piece as a station
// (ids 0, 1, 2, ... in order of first appearance over the whole run), and only then records the
// bus on the hop between each two neighbours of the pair's whole station sequence, the pair of
// the last outbound and the first return name included. A route pair may hold any number of
// names. The graph keeps pointers to the pieces, so the route lines must stay in place and
// unchanged for as long as the graph lives. A line is cut as text: bytes after a NUL are never
// looked at. Where pairs is given, it receives every route pair's bus and station ids in
// riding order, one entry per pair in file order, as the hops were recorded.
// Preconditions: readFile gave Ok, the listing copies are taken, makeBusTable has entered every
// bus, and graph and table hold nothing else yet. Run it once; adjustBusVal follows.
//
// trim removes, in place, the trailing white space of the POSIX class (bytes 0x09 to 0x0D and
// 0x20) and the leading spaces, tabs, line feeds and vertical tabs; a leading form feed or
// carriage return stays, and a byte of 0x80 or above is never white space. A name of white
// space only becomes the empty name.
//
// A Model is what one run builds from its route tables: the graph, the bus table and the
// listing copies that option 1 prints, and, where the run asks for them (withRoutePairs), the
// route pairs as station ids, which the rides of a route follow; the menu and busroute-check
// need no rides and keep no copy of them. buildModel runs the steps in the order each needs: the
// copies before dataProcess cuts the lines, the per-bus entries before any label is joined from
// them, and the trailing separators cut only once every label is built. releaseModel releases
// everything the model holds (the route tables stay: freeRouteTables releases them).
#pragma once

#include <vector>

#include "containers/jrb.hpp"
#include "network/graph.hpp"
#include "network/journeys.hpp"

struct Model {
    Graph graph;
    Jrb* busTable;
    std::vector<char*> busCopies;  // the listing copies, whole as the files hold them
    std::vector<char*> outboundCopies;
    std::vector<char*> returnCopies;
    std::vector<RoutePairStops> routePairs;  // every route pair's stations, or none (see above)
};

// An empty graph and an empty bus table, and no copies yet.
Model createModel();
// Precondition: readFile gave Ok and the model is as createModel made it.
void buildModel(Model& model, bool withRoutePairs = false);
// Works on a model built or only created.
void releaseModel(Model& model);

// Cuts every route pair into stations and records its bus on each hop, as described above.
void dataProcess(Graph g, Jrb* table, std::vector<RoutePairStops>* pairs = nullptr);

// Trims name in place, as described above.
void trim(char* name);
