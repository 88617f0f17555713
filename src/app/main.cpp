// busroute: answers fewest-stops route questions about a city's bus network.
#include <new>

#include "app/program.hpp"
#include "containers/memory.hpp"

int main(int argc, char** argv) {
    // Out of memory has no sensible recovery here, so operator new ends the program the way
    // every other allocation does instead of throwing.
    std::set_new_handler(mem_out_of_memory);
    return runBusroute(argc, argv);
}
