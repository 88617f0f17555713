// out_of_memory: a fixed message through write(2), which needs no buffer.
#include "gtfs/out_of_memory.hpp"

#include <unistd.h>

#include <cstdlib>

void exitOutOfMemory() {
    constexpr char kMessage[] = "busroute-gtfs: Out of memory\n";
    ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    static_cast<void>(written);  // nothing more can be done when standard error fails too
    std::_Exit(1);
}
