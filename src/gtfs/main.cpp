// busroute-gtfs: turns a GTFS feed into the two route files that busroute reads.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "gtfs/gtfs_program.hpp"

namespace {

// Out of memory has no sensible recovery here, so operator new never throws.
void outOfMemory() {
    std::fputs("Out of memory\n", stderr);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    return runGtfsImport(argc, argv);
}
