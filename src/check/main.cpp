// busroute-check: finds the mistakes in a pair of route files before busroute meets them, and
// draws the network.
#include <new>

#include "check/check_program.hpp"
#include "memory/memory.hpp"

int main(int argc, char** argv) {
    // Out of memory ends the checker as it ends busroute, instead of throwing.
    std::set_new_handler(mem_out_of_memory);
    return runCheckProgram(argc, argv);
}
