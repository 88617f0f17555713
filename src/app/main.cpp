// busroute: answers fewest-stops route questions about a city's bus network.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/program.hpp"

namespace {

// Out of memory has no sensible recovery here, so operator new never throws.
void outOfMemory() {
    std::fputs("Out of memory\n", stderr);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    return runBusroute(argc, argv);
}
