// memory: checked heap allocation shared by every layer.
//
// Contract: each function returns memory the caller owns and releases with std::free.
// None of them returns null: when the heap is exhausted they print "Out of memory" and a
// line end on standard error and end the program with exit status 1, so callers never
// test the result. Nothing here throws.
#pragma once

#include <cstddef>

// Allocates size bytes (at least one). Cannot fail.
void* mem_alloc(std::size_t size);

// Resizes a block from mem_alloc or mem_realloc (or null) to size bytes. Cannot fail.
void* mem_realloc(void* block, std::size_t size);

// A heap copy of the NUL-terminated text. Cannot fail.
char* mem_strdup(const char* text);
