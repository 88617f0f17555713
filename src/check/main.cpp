// busroute-check: finds the mistakes in a pair of route files before busroute meets them, and
// draws the network.
#include <cstdio>
#include <cstring>
#include <new>

#include "check/route_check.hpp"
#include "containers/memory.hpp"

namespace {

const char kUsage[] =
    "usage: busroute-check [--dot FILE] [--werror] OUTBOUND_FILE RETURN_FILE\n"
    "\n"
    "Checks two route files as busroute reads them and prints one line per finding,\n"
    "FILE:LINE:COLUMN: error|warning|note: message, then a summary line.\n"
    "\n"
    "  --dot FILE   write the station graph to FILE in Graphviz DOT (draw it with dot -Tsvg)\n"
    "  --werror     treat warnings as errors\n"
    "  --help       show this text\n"
    "\n"
    "Exit status: 0 when there is no error, 1 when there is one, 2 for a wrong command line.\n";

int usageError(const char* what, const char* argument) {
    std::fprintf(stderr, "busroute-check: %s%s\n%s", what, argument, kUsage);
    return 2;
}

// Output that cannot be written is a failure, whatever the run found.
int endWith(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("busroute-check: cannot write the output\n", stderr);
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Out of memory ends the checker as it ends busroute, instead of throwing.
    std::set_new_handler(mem_out_of_memory);
    CheckRequest request{nullptr, nullptr, nullptr, false};
    const char* files[2] = {nullptr, nullptr};
    int fileCount = 0;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (options && std::strcmp(arg, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return endWith(0);
        } else if (options && std::strcmp(arg, "--werror") == 0) {
            request.werror = true;
        } else if (options && std::strcmp(arg, "--dot") == 0) {
            if (i + 1 == argc) return usageError("--dot needs a file name", "");
            request.dotPath = argv[++i];
        } else if (options && std::strncmp(arg, "--dot=", 6) == 0) {
            request.dotPath = arg + 6;
        } else if (options && arg[0] == '-' && arg[1] != '\0') {
            return usageError("unknown option ", arg);
        } else if (fileCount == 2) {
            return usageError("too many files: ", arg);
        } else {
            files[fileCount++] = arg;
        }
    }
    if (fileCount < 2) return usageError("two route files are needed", "");
    request.outboundPath = files[0];
    request.returnPath = files[1];

    if (const char* routeFile = routeFileAtDot(request)) {
        std::fprintf(stderr, "busroute-check: the drawing %s would replace the route file %s\n",
                     request.dotPath, routeFile);
        return 2;
    }
    return endWith(checkRouteFiles(request, stdout));
}
