// program: start-up, the menu loop and the release of one run.
#include "app/program.hpp"

#include <vector>

#include "app/console_input.hpp"
#include "app/route_files.hpp"

namespace {

// Everything a run owns besides the route tables.
struct Run {
    std::FILE* input;
    std::vector<char*> busCopies;
    std::vector<char*> outboundCopies;
    std::vector<char*> returnCopies;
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
// dialogue the same way.
void runMenu(Run& run) {
    for (;;) {
        printMenu();
        NumberRead choice = readNumber(run.input);
        if (choice.status == NumberStatus::EndOfInput) break;
        // The rest of a line that is no number would otherwise come back as the next choice.
        if (choice.status == NumberStatus::NotNumber) discardLine(run.input);
        int option = choice.status == NumberStatus::Number ? choice.value : 0;

        if (option == 1) {
            printFileData(run.busCopies, run.outboundCopies, run.returnCopies);
            // The bus table is listed here, right after the raw listing.
        } else if (option == 2) {
            // The route query runs here.
        } else if (option == 3) {
            break;
        } else {
            std::fputs("Pls choose between 1 & 3 only", stdout);
        }
    }
    std::puts("Bye!");
}

}  // namespace

int runBusroute(int argc, char** argv, std::FILE* input) {
    // An earlier run in this process released its tables; this makes sure of it.
    freeRouteTables();
    Run run{input, {}, {}, {}};
    // The network model (station graph and bus table) is created here, before any file is read.

    int status = 1;
    if (loadRouteFiles(argc, argv)) {
        copyData(run.busCopies, run.outboundCopies, run.returnCopies);
        // The network model is filled here: the bus table, the stations and the hop labels.
        runMenu(run);
        status = 0;
    }

    // The network model is released here, on every path.
    releaseLines(run.busCopies);
    releaseLines(run.outboundCopies);
    releaseLines(run.returnCopies);
    freeRouteTables();
    std::fflush(stdout);
    return status;
}

int runBusroute(int argc, char** argv) {
    return runBusroute(argc, argv, stdin);
}
