// memory: checked heap allocation; running out of memory ends the program.
#include "containers/memory.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef BUSROUTE_ALLOC_FAULTS
#if defined(__SANITIZE_ADDRESS__)
#define BUSROUTE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BUSROUTE_LEAK_CHECK 1
#endif
#endif
#ifdef BUSROUTE_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif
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

}  // namespace

void mem_out_of_memory() {
    std::fputs("Out of memory\n", stderr);
#ifdef BUSROUTE_LEAK_CHECK
    // Everything allocated so far must still be reachable from the run's live state when the
    // heap gives out. The check runs now, while the run's frames and tables still hold it;
    // exit's destructors would free table storage and orphan what it points to.
    __lsan_do_leak_check();
#endif
    std::exit(1);
}

void* mem_alloc(std::size_t size) {
    if (injectedFailure()) mem_out_of_memory();
    // malloc(0) may legally return null; one byte keeps "never null" true for every size.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) mem_out_of_memory();
    return block;
}

void* mem_realloc(void* block, std::size_t size) {
    if (injectedFailure()) mem_out_of_memory();
    void* resized = std::realloc(block, size == 0 ? 1 : size);
    if (resized == nullptr) mem_out_of_memory();
    return resized;
}

char* mem_strdup(const char* text) {
    std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(mem_alloc(size));
    std::memcpy(copy, text, size);
    return copy;
}

#ifdef BUSROUTE_ALLOC_FAULTS
// The forms the program calls, plain and sized. The sanitizers define their own forms of
// whatever is not replaced here, and a block that crossed from one allocator to the other
// would be reported as a mismatch; nothing in the program uses the nothrow forms.
void* operator new(std::size_t size) {
    return mem_alloc(size);
}
void* operator new[](std::size_t size) {
    return mem_alloc(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
#endif
