// route_query: menu option 2, the station list, the two id prompts and the route output.
//
// Contract: routeQuery lists every station, reads the source id and then the destination id
// from input, checks each (a number, a station, then the two differ) and prints the route with
// the fewest stops twice: as ids from source to destination, then by names with the buses of
// every hop. A refused entry prints its message and ends the query; an entry that is no number
// also drops the rest of its input line. The path holds the ids of the route last found,
// destination first, and pathCount their number (0 when the last search found nothing); the
// path grows to any length. Nothing here changes the graph or the bus table, and nothing ends
// the process: a guard stop (a route station without a name, a hop without a label, a label the
// bus table lacks) prints its message and a line end and reports QueryEnd::Stop, after which the
// run must end with status 1. Output goes to standard output; texts of any length are written
// whole, and a listing stops at its first failed write (the check before the next read then
// ends the run).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "containers/jrb.hpp"
#include "network/graph.hpp"

enum class QueryEnd {
    Menu,        // the query is over, answered or refused; the menu comes again
    EndOfInput,  // the input ended at a prompt; the run ends as after option 3
    Stop,        // a guard stop printed its message; the run ends with status 1
    OutputLost,  // standard output cannot be written; the run ends with status 1
};

// The whole dialogue of option 2, reading from input.
QueryEnd routeQuery(Graph g, Jrb* table, std::FILE* input, std::vector<int>& path, int& pathCount);
// The same, with the station list written from stationList: the caller keeps it for a run whose
// graph no longer changes, empty before the first query, which formats it (the list is the same
// for every query, so it is formatted once instead of on every query).
QueryEnd routeQuery(Graph g, Jrb* table, std::FILE* input, std::vector<int>& path, int& pathCount,
                    std::string& stationList);

// Prints every station as "%d - %s\n", in ascending id.
void printVertices(Graph g);
// Appends to list what printVertices prints.
void formatVertices(Graph g, std::string& list);

// Searches the route from source to destination (two distinct stations), stores it in path and
// pathCount and prints its ids, each followed by a blank, then a line end; prints the
// not-connected message instead when there is none, leaving pathCount 0.
void printShortestPath(Graph g, int source, int destination, int& pathCount,
                       std::vector<int>& path);

// Prints the route of path by station names, each followed by its hop's bus names and an arrow,
// then the destination's name and a line end; prints nothing when pathCount is 0 or less. Gives
// false after a guard stop message.
bool printPath(Graph g, Jrb* table, int& pathCount, const std::vector<int>& path);

// Prints the label of every hop on a line of its own, by from id and then to id, ascending.
void printEdges(Graph g);
