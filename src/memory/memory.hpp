// memory: the one checked allocation path of the program and of its two companion tools.
//
// Contract: every allocation of the program ends here. mem_alloc, mem_realloc and mem_strdup
// return memory the caller owns and releases with mem_free, the one release path. This module
// also defines every form of operator new and delete (plain, array, sized, nothrow,
// over-aligned) on the same two paths, so they replace those of any linked allocator or
// library. None of them returns null: when the heap is exhausted they print "Out of memory"
// (after the tool's name, where mem_name_program gave one) and a line end on standard error and
// end the program with exit status 1, so callers never test the result. Nothing here throws.
// Under AddressSanitizer the sanitizer's operators stay instead (it checks that each block is
// released by the form that matches its allocation); the program's entry still installs
// mem_out_of_memory as the new-handler for any operator new that asks it. A block that a
// library allocated itself with malloc (utf8proc_map's result, realpath's) is no block of this
// path: it goes back with std::free, where its call says so.
//
// A build with BUSROUTE_ALLOC_FAULTS defined (a test-only variant of the program, never the
// shipped one) sends operator new and delete through mem_alloc and mem_free under a sanitizer
// too, makes the k-th allocation fail as if the heap were exhausted, k read once from the
// environment variable BUSROUTE_FAIL_ALLOC (unset or 0: none fails), and counts the blocks
// allocated and not yet released (mem_live_blocks), so that a test can tell a release that
// leaves blocks behind.
#pragma once

#include <cstddef>
#include <cstdlib>

// What every failed allocation does: "Out of memory" on standard error, exit status 1. A
// library that reports its own allocation failures (libcsv, say) ends the run here too.
[[noreturn]] void mem_out_of_memory();

// True only in the fault-injecting variant, whose every allocation takes mem_alloc_counted
// and every release mem_free_counted.
extern const bool mem_counts_allocations;
void* mem_alloc_counted(std::size_t size);
void mem_free_counted(void* block);

// Allocates size bytes (at least one). Cannot fail. Inline, since the containers allocate
// every node on their own: a call of its own would cost each node a tenth of its making.
inline void* mem_alloc(std::size_t size) {
    if (mem_counts_allocations) [[unlikely]]
        return mem_alloc_counted(size);
    // malloc(0) may legally return null; one byte keeps "never null" true for every size.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) [[unlikely]]
        mem_out_of_memory();
    return block;
}

// Releases a block of this path (or nothing, for null). Inline, beside mem_alloc.
inline void mem_free(void* block) {
    if (mem_counts_allocations) [[unlikely]] {
        mem_free_counted(block);
        return;
    }
    std::free(block);  // NOLINT(cppcoreguidelines-no-malloc): the one release path
}

// The blocks of this path allocated and not yet released, in the fault-injecting variant; 0
// in every other build.
long long mem_live_blocks();

// Resizes a block from mem_alloc or mem_realloc (or null) to size bytes. Cannot fail.
void* mem_realloc(void* block, std::size_t size);

// A heap copy of the NUL-terminated text. Cannot fail.
char* mem_strdup(const char* text);

// Puts "NAME: " ahead of the message from now on (busroute-gtfs names itself; busroute and
// busroute-check print the message alone). name must stay valid for the run.
void mem_name_program(const char* name);
