// busroute-serve: a city's buses on a web page and a JSON API, served from one process.
#include <new>

#include "memory/memory.hpp"
#include "serve/serve_program.hpp"

int main(int argc, char** argv) {
    // Out of memory ends the server as it ends busroute, instead of throwing.
    mem_name_program("busroute-serve");
    std::set_new_handler(mem_out_of_memory);
    return runServe(argc, argv);
}
