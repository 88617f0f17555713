// dot_reader: reads a text as Graphviz's DOT language, for the tests and the fuzz target that
// check that every drawing busroute-check writes can be read back.
//
// Contract: readDot accepts exactly the texts that are one graph in the DOT grammar: an
// optional "strict", "graph" or "digraph", an optional name, and a braced list of statements
// (node, edge, attribute and ID=ID statements, and subgraphs, nested to any depth), with IDs
// that are names, numerals, double-quoted strings (joined by "+" too) or HTML-like strings in
// balanced angle brackets; comments (//, /* */ and lines that start with #) are skipped.
// Edges are "->" in a digraph and "--" in a graph. Every quoted and HTML-like string must be
// well-formed UTF-8, as Graphviz reads its input. On a text it refuses it gives false and
// says where and why in error; it never reads past the text.
#pragma once

#include <string>
#include <string_view>

struct DotGraph {
    bool directed = false;
    std::size_t nodes = 0;  // node statements, those inside subgraphs included
    std::size_t edges = 0;  // edges, each hop of a chain counted
};

bool readDot(std::string_view text, DotGraph& graph, std::string& error);
