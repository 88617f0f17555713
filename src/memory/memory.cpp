// memory: checked heap allocation; running out of memory ends the program.
#include "memory/memory.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BUSROUTE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BUSROUTE_SANITIZED 1
#endif
#endif
#if defined(BUSROUTE_ALLOC_FAULTS) && defined(BUSROUTE_SANITIZED)
#define BUSROUTE_LEAK_CHECK 1
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#ifdef BUSROUTE_ALLOC_FAULTS
// Counts the allocations and tells whether this one is the one that must fail. The variable
// is read at the first allocation, before anything could change the environment.
bool injectedFailure() {
    static unsigned long long failAt = [] {
        const char* text = std::getenv("BUSROUTE_FAIL_ALLOC");
        return text == nullptr ? 0ULL : std::strtoull(text, nullptr, 10);
    }();
    static unsigned long long count = 0;
    return ++count == failAt;
}
#else
bool injectedFailure() {
    return false;
}
#endif

// The blocks held, counted only in the fault-injecting variant. One thread allocates.
long long liveBlocks = 0;

void countBlock(long long change) {
    if (mem_counts_allocations) liveBlocks += change;
}

// The program's name ahead of the message, when a tool gave one.
const char* programName = nullptr;

}  // namespace

void mem_name_program(const char* name) {
    programName = name;
}

void mem_out_of_memory() {
    // Standard error is unbuffered, so the message needs no memory of its own.
    if (programName != nullptr) {
        std::fputs(programName, stderr);
        std::fputs(": ", stderr);
    }
    std::fputs("Out of memory\n", stderr);
#ifdef BUSROUTE_LEAK_CHECK
    // Everything allocated so far must still be reachable from the run's live state when the
    // heap gives out. The check runs now, while the run's frames and tables still hold it;
    // exit's destructors would free table storage and orphan what it points to.
    __lsan_do_leak_check();
#endif
    std::exit(1);
}

#ifdef BUSROUTE_ALLOC_FAULTS
extern const bool mem_counts_allocations = true;
#else
extern const bool mem_counts_allocations = false;
#endif

void* mem_alloc_counted(std::size_t size) {
    if (injectedFailure()) mem_out_of_memory();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) mem_out_of_memory();
    countBlock(1);
    return block;
}

void mem_free_counted(void* block) {
    if (block != nullptr) countBlock(-1);
    std::free(block);  // NOLINT(cppcoreguidelines-no-malloc): the release path itself
}

long long mem_live_blocks() {
    return liveBlocks;
}

void* mem_realloc(void* block, std::size_t size) {
    if (injectedFailure()) mem_out_of_memory();
    void* resized = std::realloc(block, size == 0 ? 1 : size);
    if (resized == nullptr) mem_out_of_memory();
    if (block == nullptr) countBlock(1);
    return resized;
}

char* mem_strdup(const char* text) {
    std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(mem_alloc(size));
    std::memcpy(copy, text, size);
    return copy;
}

// operator new and delete. A linked allocator may bring operators of its own that give up by
// aborting when the heap is exhausted, without asking the new-handler; the program's own
// definitions take precedence over any library's, so a failed C++ allocation ends in
// mem_out_of_memory like every other. Under a sanitizer its own operators stay, for its
// new/delete mismatch reports, unless the fault-injecting variant needs every allocation here.
#if defined(BUSROUTE_ALLOC_FAULTS) || !defined(BUSROUTE_SANITIZED)
// The sanitizers define their own forms of whatever is not replaced here, and a block that
// crossed from one allocator to the other would be reported as a mismatch; under them the
// variant replaces the forms the program calls, plain and sized.
void* operator new(std::size_t size) {
    return mem_alloc(size);
}
void* operator new[](std::size_t size) {
    return mem_alloc(size);
}
void operator delete(void* block) noexcept {
    mem_free(block);
}
void operator delete[](void* block) noexcept {
    mem_free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    mem_free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    mem_free(block);
}
#endif

#ifndef BUSROUTE_SANITIZED
namespace {

// A block of at least size bytes at a multiple of alignment, a power of two. aligned_alloc
// wants a size that is a multiple of the alignment.
void* alignedBlock(std::size_t size, std::align_val_t alignment) {
    auto align = static_cast<std::size_t>(alignment);
    if (injectedFailure()) mem_out_of_memory();
    std::size_t rounded = size == 0 ? align : (size + align - 1) & ~(align - 1);
    void* block = rounded < size ? nullptr : std::aligned_alloc(align, rounded);
    if (block == nullptr) mem_out_of_memory();
    countBlock(1);
    return block;
}

}  // namespace

// The nothrow forms: a null result would let a caller go on with less (a sort's buffer, say),
// but the program has one answer to an exhausted heap wherever it happens, and the C++
// library's own nothrow forms reach operator new above anyway.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return mem_alloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return mem_alloc(size);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    mem_free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    mem_free(block);
}

// Over-aligned types.
void* operator new(std::size_t size, std::align_val_t alignment) {
    return alignedBlock(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return alignedBlock(size, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept {
    mem_free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    mem_free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    mem_free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    mem_free(block);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return alignedBlock(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return alignedBlock(size, alignment);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    mem_free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    mem_free(block);
}
#endif
