// serve_program: the command line, the load of the network and the server, in that order.
#include "serve/serve_program.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/network_builder.hpp"
#include "app/program.hpp"
#include "app/route_files.hpp"
#include "serve/api.hpp"
#include "serve/command_line.hpp"
#include "serve/positions.hpp"
#include "serve/server.hpp"

namespace {

constexpr int kMostDefaultThreads = 4;

// Returns 1 as soon as a file fails, before the server opens its socket. The model belongs to
// runServe, which releases it on either way out; data and search are local and are gone by then.
int serve(const ServeCommandLine& line, Model& model) {
    if (!loadRouteFilesFor("busroute-serve", line.outbound, line.back)) return 1;
    buildModel(model, true);
    std::vector<Place> places;
    if (line.positions != nullptr) {
        std::string error;
        if (!readPositions(model.graph, line.positions, places, error)) {
            std::fprintf(stderr, "busroute-serve: %s: %s\n", line.positions, error.c_str());
            return 1;
        }
    }
    ServeData data = makeServeData(model, std::move(places), line.tiles);
    SearchState search = makeSearchState(model);
    ServerSettings settings;
    settings.address = line.address;
    settings.port = line.port;
    // hardware_concurrency may give 0 when the count is unknown, which the clamp raises to 1; 16
    // cores give 4. A number from --threads bypasses the clamp and may go up to 64.
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    settings.threads = line.threads > 0 ? line.threads : std::clamp(cores, 1, kMostDefaultThreads);
    settings.tiles = line.tiles;
    settings.allowOrigin = line.allowOrigin;
    return runServer(data, search, settings);
}

}  // namespace

int runServe(int argc, char** argv) {
    ServeCommandLine line = parseServeCommandLine(argc, argv);
    switch (line.action) {
        case ServeAction::Help:
            std::fputs(kServeHelp, stdout);
            // Output may sit in the buffer until the flush, so a full disk or a closed pipe shows
            // here and turns the status into 1.
            return std::fflush(stdout) == 0 ? 0 : 1;
        case ServeAction::Version:
            std::fputs(kServeVersion, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case ServeAction::Wrong:
            std::fprintf(stderr, "busroute-serve: %s\n%s", line.error.c_str(), kServeUsage);
            return 2;
        case ServeAction::Serve:
            break;
    }
    Model model = createModel();
    int status = serve(line, model);
    // Reached after a failed load as well as after a served run, because serve returns its status
    // instead of exiting.
    releaseModel(model);
    freeRouteTables();
    return status;
}
