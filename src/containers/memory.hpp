// memory: the one checked allocation path of the program.
//
// Contract: every allocation of the program ends here. mem_alloc, mem_realloc and mem_strdup
// return memory the caller owns and releases with std::free; operator new reaches the same end
// through mem_out_of_memory as its new-handler (the program's entry installs it). None of them
// returns null: when the heap is exhausted they print "Out of memory" and a line end on
// standard error and end the program with exit status 1, so callers never test the result.
// Nothing here throws.
//
// A build with BUSROUTE_ALLOC_FAULTS defined (a test-only variant of the program, never the
// shipped one) also sends operator new and delete through mem_alloc and std::free, and makes
// the k-th allocation fail as if the heap were exhausted, k read once from the environment
// variable BUSROUTE_FAIL_ALLOC (unset or 0: none fails).
#pragma once

#include <cstddef>

// Allocates size bytes (at least one). Cannot fail.
void* mem_alloc(std::size_t size);

// Resizes a block from mem_alloc or mem_realloc (or null) to size bytes. Cannot fail.
void* mem_realloc(void* block, std::size_t size);

// A heap copy of the NUL-terminated text. Cannot fail.
char* mem_strdup(const char* text);

// What every failed allocation does: "Out of memory" on standard error, exit status 1.
[[noreturn]] void mem_out_of_memory();
