// busroute-gtfs: turns a GTFS feed into the two route files that busroute reads.
#include <new>

#include "gtfs/gtfs_program.hpp"
#include "memory/memory.hpp"

int main(int argc, char** argv) {
    // Out of memory has no sensible recovery here, so operator new never throws; the message
    // names the tool, since its standard error may be read beside others'.
    mem_name_program("busroute-gtfs");
    std::set_new_handler(mem_out_of_memory);
    return runGtfsImport(argc, argv);
}
