// busroute-check: finds the mistakes in a pair of route files before busroute meets them, and
// draws the network.
#include <cstdio>
#include <new>

#include "check/command_line.hpp"
#include "check/route_check.hpp"
#include "memory/memory.hpp"

namespace {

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
    CheckCommandLine line = parseCheckCommandLine(argc, argv);
    switch (line.action) {
        case CheckAction::Wrong:
            std::fprintf(stderr, "busroute-check: %s\n%s", line.error.c_str(), kCheckUsage);
            return 2;
        case CheckAction::Help:
            std::fputs(kCheckHelp, stdout);
            return endWith(0);
        case CheckAction::Version:
            std::fputs(kCheckVersion, stdout);
            return endWith(0);
        case CheckAction::Check:
            break;
    }
    const CheckRequest& request = line.request;
    if (const char* routeFile = routeFileAtDot(request)) {
        std::fprintf(stderr, "busroute-check: the drawing %s would replace the route file %s\n",
                     request.dotPath, routeFile);
        return 2;
    }
    return endWith(checkRouteFiles(request, stdout));
}
