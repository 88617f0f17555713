// check_program: the command line, the drawing's target, the check, the exit status.
#include "check/check_program.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "check/command_line.hpp"
#include "check/route_check.hpp"
#include "safe_files/safe_writer.hpp"

namespace {

// Output that cannot be written is a failure, whatever the run found.
int endWith(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("busroute-check: cannot write the output\n", stderr);
        return 1;
    }
    return status;
}

// The drawing must never replace a file the run reads, nor the file its findings go to; true
// when it would, with the reason told.
bool wrongDrawingTarget(const CheckRequest& request) {
    if (request.dotPath == nullptr) return false;
    std::vector<std::string> inputs = inputsOf(request);
    TargetSet set;
    TargetCheck check = checkTargets({request.dotPath}, inputs, set);
    if (check.refusal == Refusal::Empty) {
        std::fprintf(stderr, "busroute-check: --dot needs a file name\n%s", kCheckUsage);
        return true;
    }
    if (check.refusal == Refusal::SameAsInput) {
        std::fprintf(stderr, "busroute-check: the drawing %s would replace the %s file %s\n",
                     request.dotPath, check.other < 2 ? "route" : "positions",
                     inputs[check.other].c_str());
        return true;
    }
    if (check.refusal == Refusal::SameAsOutput) {
        std::fprintf(stderr,
                     "busroute-check: the drawing %s would replace the file that standard %s "
                     "writes to\n",
                     request.dotPath, check.other == 1 ? "output" : "error");
        return true;
    }
    // A target that cannot be written is a finding, told with the others; one target never
    // names the same file as another.
    return false;
}

}  // namespace

int runCheckProgram(int argc, char** argv) {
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
    if (wrongDrawingTarget(line.request)) return 2;
    return endWith(checkRouteFiles(line.request, stdout));
}
