// dot_output: the station graph in Graphviz's DOT language, for `dot -Tsvg`, or, with places
// from a positions file, for `neato -n2 -Tsvg`, which draws the network as the city lies.
//
// Contract: planDrawing decides what one drawing shows, from the request and the built
// network, and writeDot writes it as one digraph. Every drawn station is a node named by its
// id and labelled "ID: NAME"; every drawn hop an edge labelled with the bus names that the bus
// table holds for the hop's label (joined by "/", as routes print them). A hop that one bus
// runs has that bus's colour and line style, a hop of several buses is black; a pair of hops
// of one label both ways is one edge with arrows at both ends. The graph's label is the
// legend: one row per bus of the drawing with its colour and style. Colours come from a
// qualitative palette in the order of the drawing's buses; with more buses than colours the
// colours repeat with another line style, and the legend says so. Labels show names as the
// files hold them: Graphviz reads no entity, tag or escape in them, control bytes and bytes
// that are no UTF-8 show as "\xNN", and the bidirectional controls U+202A to U+202E and
// U+2066 to U+2069 as "\u202E" and the like, so that no label reverses or expands.
// With --bus, each chosen bus has its colour and an edge of its own on every hop it runs. A
// drawing with places is a city's: stations are dots, only the ends of lines and the stations
// where buses meet are named, by pinned label nodes that cover no other (placed greedily,
// quadratic in the names placed), hops of one bus carry no label and hops of several each bus's
// short label (the first words of the names where they tell the buses apart, else the legend's
// numbers; at most 12 characters), and the legend is a node beside the drawing, in the names'
// size.
// Neither function changes graph or table. planDrawing reports what it cannot honour as
// findings (an unknown bus or station: an error, and nothing is to be drawn; a line of the
// positions file that places no station: a warning); writeDot gives false when a write fails.
#pragma once

#include <cstdio>
#include <vector>

#include "check/diagnostics.hpp"
#include "containers/jrb.hpp"
#include "network/graph.hpp"

// What the user asked the drawing to show.
struct DrawingRequest {
    std::vector<const char*> buses;       // draw only the hops these buses run; empty: every hop
    const char* around = nullptr;         // a station's name or id; null: every station
    int depth = 1;                        // with around: stations within this many hops of it
    const char* positionsPath = nullptr;  // lines NAME<TAB>LATITUDE<TAB>LONGITUDE; null: none
};

// Where a node stands on the drawing, in points.
struct Place {
    double x = 0;
    double y = 0;
    bool pinned = false;  // placed by the positions file; otherwise set beside its neighbours
};

// What one drawing holds, by station id and bus index.
struct Drawing {
    std::vector<char> stations;   // per station id: 1 when drawn
    std::vector<int> busSlots;    // per bus index: its place among the drawing's buses, or -1
    std::vector<char> selected;   // per bus index: 1 when its hops are drawn
    bool everyBus = true;         // no bus chosen: every hop is drawn
    int drawnBuses = 0;           // buses with a slot
    bool severalBusHops = false;  // some drawn hop is run by several buses
    std::vector<Place> places;    // per station id; empty without a positions file
};

// Where planDrawing puts its findings: the diagnostics and the indices of the drawing's file
// and of the positions file among their files.
struct DrawingFindings {
    Diagnostics* diagnostics;
    int dotFile;
    int positionsFile;
};

// Precondition: the network is built (the bus table's values without their trailing "/"),
// with station ids 0 to stationCount - 1 and bus indices 0 to busCount - 1. Gives false, after
// an error finding, when the drawing cannot be made as asked; then nothing is to be written.
// Linear in the stations and hops, and in the positions file.
bool planDrawing(const DrawingRequest& request, Graph g, Jrb* busTable, int stationCount,
                 int busCount, const DrawingFindings& findings, Drawing& drawing);

// Writes the drawing that planDrawing made for the same network.
bool writeDot(const Drawing& drawing, Graph g, Jrb* busTable, std::FILE* out);
