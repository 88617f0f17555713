// program: start-up, the menu loop and the release of one run.
#include "app/program.hpp"

#include <vector>

#include "app/console_input.hpp"
#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "app/route_query.hpp"
#include "network/bus_table.hpp"
#include "network/graph.hpp"

namespace {

// Everything a run owns besides the route tables.
struct Run {
    std::FILE* input;
    Model model;
    std::vector<int> path;  // the route last found, destination first
    int pathCount;
};

// ---- Start-up ------------------------------------------------------------------------------
// Opens and reads both route files into the route tables. Prints the failure message and
// gives false when the run cannot go on.
bool loadRouteFiles(int argc, char** argv) {
    std::FILE* outbound = argc > 1 ? std::fopen(argv[1], "r") : nullptr;
    std::FILE* returnFile = argc > 2 ? std::fopen(argv[2], "r") : nullptr;
    ReadResult result = ReadResult::Unreadable;
    if (outbound != nullptr && returnFile != nullptr) result = readFile(outbound, returnFile);
    if (outbound != nullptr) std::fclose(outbound);
    if (returnFile != nullptr) std::fclose(returnFile);

    switch (result) {
        case ReadResult::Ok:
            return true;
        case ReadResult::Unreadable:
            std::puts("Cant read the file");
            return false;
        case ReadResult::TooManyBuses:
            std::printf("Too many buses in the route file (at most %d)\n", kMaxBuses);
            return false;
        case ReadResult::TooFewReturnLines:
            std::puts("The return file has fewer route lines than the outbound file");
            return false;
    }
    return false;
}

// ---- The menu ------------------------------------------------------------------------------
void printMenu() {
    std::fputs("\n----KARVEN BUS LINE----\n\n", stdout);
    std::puts("1) Print all the buses and lines containing different stations.");
    std::puts("2) Type your current location, and your destination to find the shortest path.");
    std::puts("3) Exit.");
    std::fputs("Choose one: ", stdout);
}

// Runs until option 3 or the end of the input, which can never bring option 3 and so ends the
// dialogue the same way. Gives the run's exit status: 0 after "Bye!", 1 after a guard stop of
// the route output.
int runMenu(Run& run) {
    for (;;) {
        printMenu();
        NumberRead choice = readNumber(run.input);
        if (choice.status == NumberStatus::EndOfInput) break;
        // The rest of a line that is no number would otherwise come back as the next choice.
        if (choice.status == NumberStatus::NotNumber) discardLine(run.input);
        int option = choice.status == NumberStatus::Number ? choice.value : 0;

        if (option == 1) {
            printFileData(run.model.busCopies, run.model.outboundCopies, run.model.returnCopies);
            printBuses(run.model.busTable);
        } else if (option == 2) {
            QueryEnd end =
                routeQuery(run.model.graph, run.model.busTable, run.input, run.path, run.pathCount);
            if (end == QueryEnd::Stop) return 1;
            if (end == QueryEnd::EndOfInput) break;
        } else if (option == 3) {
            break;
        } else {
            std::fputs("Pls choose between 1 & 3 only", stdout);
        }
    }
    std::puts("Bye!");
    return 0;
}

}  // namespace

int runBusroute(int argc, char** argv, std::FILE* input) {
    // An earlier run in this process released its tables; this makes sure of it.
    freeRouteTables();
    std::clearerr(stdout);
    // The model exists, empty, before any file is read, so that every path below releases it.
    Run run{input, createModel(), {}, 0};

    int status = 1;
    if (loadRouteFiles(argc, argv)) {
        buildModel(run.model);
        status = runMenu(run);
    }

    // The graph's station names are pieces of the route lines, so the model goes first.
    releaseModel(run.model);
    freeRouteTables();
    // Output lost on the way (a full disk, a closed terminal) must not end as a run that went
    // well; standard error is the only place left to say so.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("Cannot write the output\n", stderr);
        status = 1;
    }
    return status;
}

int runBusroute(int argc, char** argv) {
    return runBusroute(argc, argv, stdin);
}
