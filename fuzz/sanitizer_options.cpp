// sanitizer_options: the AddressSanitizer settings every fuzz target starts with.
//
// A fuzz target allocates and frees thousands of blocks per input, and what AddressSanitizer
// does around each of them is most of an execution's time. Two settings cut that without
// missing a fault: no stack is recorded per allocation (a report still shows where the bad
// access happened; replay the input with ASAN_OPTIONS=malloc_context_size=30 to see where the
// block was allocated and freed), and the quarantine of freed blocks is 16 MiB instead of
// 256 MiB: one input frees far less than that, so every block freed during an input, and
// during the one before it, still faults when touched. ASAN_OPTIONS overrides both.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=0:quarantine_size_mb=16";
}
