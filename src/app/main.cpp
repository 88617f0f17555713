// busroute: answers fewest-stops route questions about a city's bus network.
#include <new>

#include "app/program.hpp"
#include "memory/memory.hpp"

int main(int argc, char** argv) {
    // Out of memory has no sensible recovery here. The program's own operator new ends the
    // program the way every other allocation does; any other operator new (a sanitizer's) that
    // asks the new-handler does the same instead of throwing.
    std::set_new_handler(mem_out_of_memory);
    return runBusroute(argc, argv);
}
