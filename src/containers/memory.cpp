// memory: checked heap allocation; running out of memory ends the program.
#include "containers/memory.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Nothing can be done without memory, and no caller is prepared for a null block.
[[noreturn]] void out_of_memory() {
    std::fputs("Out of memory\n", stderr);
    std::exit(1);
}

}  // namespace

void* mem_alloc(std::size_t size) {
    // malloc(0) may legally return null; one byte keeps "never null" true for every size.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) out_of_memory();
    return block;
}

void* mem_realloc(void* block, std::size_t size) {
    void* resized = std::realloc(block, size == 0 ? 1 : size);
    if (resized == nullptr) out_of_memory();
    return resized;
}

char* mem_strdup(const char* text) {
    std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(mem_alloc(size));
    std::memcpy(copy, text, size);
    return copy;
}
