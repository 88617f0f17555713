// route_files: the two route files, read once into the route tables, and the raw listing.
//
// Contract: readFile fills the global route tables below from the outbound and the return
// stream. A line is every byte up to a line feed (not included), kept exactly as read; reading
// a file stops at its first empty line or its end. A line holding a hyphen anywhere is a route
// line, any other a name line; the outbound file's first line always names bus 0 and the return
// file's first line is always dropped. Bus r owns the busLine[r] route lines that follow the runs
// of the buses before it, so the counts of busLine add up to sizeHolder, and return route line j
// is the return direction of outbound route line j.
// From a pipe, a FIFO, a terminal or a socket the reader takes no byte past the empty line that
// ends a file, and never waits for input beyond it: what follows stays for the stream's next
// reader (the menu, when a route file is its own input). Such a stream is made unbuffered; a
// regular file, or a stream without a descriptor, is read ahead in blocks.
//
// Ownership: every stored line is a heap buffer of its own (new[]), NUL-terminated, owned by its
// table until freeRouteTables. Each buffer stays at the same address for the whole run, so code
// may cut the route lines in place and keep pointers into them. A NUL byte inside a line is kept
// like any other byte; whoever reads the line as text sees it end there.
// The tables are empty before readFile and after freeRouteTables; a run that calls readFile
// again without freeRouteTables first adds to what is there (misuse).
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

// ---- The route tables ----------------------------------------------------------------------
extern std::vector<char*> buses;        // bus names in file order; the index is the bus index
extern int sizeBuses;                   // number of bus names; at least 1 after readFile
extern std::vector<char*> readHolder1;  // outbound route lines in file order
extern int sizeHolder;                  // number of outbound route lines
extern std::vector<char*> readHolder2;  // return route lines in file order (extras unused)
extern std::vector<int> busLine;        // busLine[r]: number of route lines of bus r
extern int row;                         // index of the last bus, sizeBuses - 1

// Bus codes stay distinct only up to this many buses.
constexpr int kMaxBuses = 100;

// ---- Reading -------------------------------------------------------------------------------
enum class ReadResult {
    Ok,
    Unreadable,         // a read error on either stream (a directory opened as a file, say)
    TooManyBuses,       // more than kMaxBuses bus names
    TooFewReturnLines,  // fewer return route lines than outbound route lines
};

// Whether a line as read (every byte up to its line feed) is a route line: it holds a hyphen.
bool isRouteLine(std::string_view line);

// Reads both files into the (empty) route tables. When several faults apply, the result is the
// first of the order in ReadResult. Whatever the result, the tables are consistent (the sizes
// match the vectors) and freeRouteTables releases them; only after Ok may the rest of the
// program use them. An empty outbound file, or one that begins with an empty line, gives one
// bus with the empty name and no route lines. Out of memory ends the program.
ReadResult readFile(std::FILE* outbound, std::FILE* returnFile);

// Releases every stored line and leaves the tables empty, with every count at 0. Safe to call
// on empty tables.
void freeRouteTables();

// ---- Listing copies ------------------------------------------------------------------------
// Replaces the contents of the three vectors with independent heap copies (new[]) of the bus
// names, of the first sizeHolder outbound route lines and of as many return route lines. Call it
// after readFile gave Ok and before anything cuts the route lines.
void copyData(std::vector<char*>& busCopies, std::vector<char*>& outboundCopies,
              std::vector<char*>& returnCopies);

// Prints every bus as "BUS: %s\n" followed, for each of its route lines, by the outbound copy
// as "CHIEU DI: %s\n\n" and the return copy as "CHIEU VE: %s\n\n", to standard output.
void printFileData(const std::vector<char*>& busCopies, const std::vector<char*>& outboundCopies,
                   const std::vector<char*>& returnCopies);

// Releases every line of the vector (each from new[]) and empties it.
void releaseLines(std::vector<char*>& lines);
