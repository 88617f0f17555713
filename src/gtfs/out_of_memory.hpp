// out_of_memory: the one way busroute-gtfs ends when memory runs out.
//
// Contract: exitOutOfMemory prints "busroute-gtfs: Out of memory" on standard error and ends
// the process with status 1. It allocates nothing, so it works when nothing more can be had.
#pragma once

[[noreturn]] void exitOutOfMemory();
