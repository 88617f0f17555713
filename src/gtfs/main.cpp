// busroute-gtfs: turns a GTFS feed into the two route files that busroute reads.
#include <new>

#include "gtfs/gtfs_program.hpp"
#include "gtfs/out_of_memory.hpp"

int main(int argc, char** argv) {
    // Out of memory has no sensible recovery here, so operator new never throws.
    std::set_new_handler(exitOutOfMemory);
    return runGtfsImport(argc, argv);
}
