// route_generator: a seeded generator of realistic route files for the benchmarks.
//
// Contract: generateNetwork writes the text of an outbound route file and of its return file
// for the given number of route pairs; the same pair count and seed always give the same bytes,
// on every platform (the generator carries its own random source and distributions). The
// network looks like a city's: up to 100 buses (one route pair each up to 100 pairs, then
// many), every route pair at most 98 station names (49 per direction), a few hubs that many
// lines pass, corridors that several lines share for a stretch, and return lines that are
// mostly the reverse of their outbound line, sometimes a variant (a one-way detour, an express
// skip, another terminus). Bus names and station names hold no hyphen and no white space at
// either end; route lines join names with " - ". Both texts end every line with a line feed and
// hold no empty line. The return file's first line and name lines repeat the bus names.
// A pair count below 1 gives a single bus without route lines.
#pragma once

#include <string>

// Replaces the content of outbound and ret.
void generateNetwork(int routePairs, unsigned seed, std::string& outbound, std::string& ret);
