// program: start-up, the menu loop and the release of one run.
#include "app/program.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/console_input.hpp"
#include "app/network_builder.hpp"
#include "app/one_shot.hpp"
#include "app/route_files.hpp"
#include "app/route_query.hpp"
#include "app/text_output.hpp"
#include "network/bus_table.hpp"
#include "network/graph.hpp"
#include "text/message_text.hpp"

namespace {

// Everything a run owns besides the route tables.
struct Run {
    std::FILE* input;
    Model model;
    std::vector<int> path;  // the route last found, destination first
    int pathCount;
    std::string stationList;  // formatted at the first route query; the graph never changes
};

// ---- Start-up ------------------------------------------------------------------------------
// Where the failures of start-up are told. The menu's messages belong to its dialogue on
// standard output; a one-shot run keeps standard output for its answer, so that a script
// reading it never reads a message, and tells them all on standard error.
struct Reporting {
    bool dialogue;                  // the menu's run
    const char* tool = "busroute";  // the name ahead of a path's reason
};

void reportMessage(Reporting how, const char* message) {
    std::fputs(message, how.dialogue ? stdout : stderr);
}

// The dialogue's message, then the path and the system's reason on standard error.
void reportUnreadable(Reporting how, const char* path, int error) {
    if (how.dialogue) std::fputs("Cant read the file\n", stdout);
    writeTexts(stderr, {how.tool, ": ", path, ": ", std::strerror(error), "\n"});
}

// Opens a route file for reading. A directory is refused here, before anything else is
// opened: reading would only fail later, after the next file was opened (which, for a FIFO,
// waits for a writer that may never come).
std::FILE* openRouteFile(Reporting how, const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        reportUnreadable(how, path, errno);
        return nullptr;
    }
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        reportUnreadable(how, path, EISDIR);
        return nullptr;
    }
    return file;
}

// Opens and reads both route files into the route tables, the outbound file first, and the
// return file only once the outbound file has opened. Prints the failure message and gives
// false when the run cannot go on.
bool loadRouteFiles(Reporting how, const char* outboundPath, const char* returnPath) {
    if (outboundPath == nullptr || returnPath == nullptr) {
        std::fputs("Cant read the file\n", stdout);
        std::fputs(kBusrouteMenuUsage, stderr);
        std::fputs(
            "busroute: OUTBOUND_FILE lists every bus and its routes, RETURN_FILE the same "
            "routes in the return direction; busroute(1) describes their format\n",
            stderr);
        return false;
    }
    std::FILE* outbound = openRouteFile(how, outboundPath);
    if (outbound == nullptr) return false;
    std::FILE* returnFile = openRouteFile(how, returnPath);
    if (returnFile == nullptr) {
        std::fclose(outbound);
        return false;
    }
    errno = 0;
    ReadResult result = readFile(outbound, returnFile);
    // A read error leaves errno as the failed read set it and the error flag on its stream.
    int error = errno != 0 ? errno : EIO;
    const char* failed = std::ferror(outbound) ? outboundPath : returnPath;
    std::fclose(outbound);
    std::fclose(returnFile);

    switch (result) {
        case ReadResult::Ok:
            return true;
        case ReadResult::Unreadable:
            reportUnreadable(how, failed, error);
            return false;
        case ReadResult::TooManyBuses: {
            std::string message =
                "Too many buses in the route file (at most " + std::to_string(kMaxBuses) + ")\n";
            reportMessage(how, message.c_str());
            return false;
        }
        case ReadResult::TooFewReturnLines:
            reportMessage(how, "The return file has fewer route lines than the outbound file\n");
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
// the route output or once the output cannot be written (the run's last check reports that).
int runMenu(Run& run) {
    for (;;) {
        printMenu();
        NumberRead choice = readNumber(run.input);
        if (choice.status == NumberStatus::EndOfInput) break;
        if (choice.status == NumberStatus::OutputLost) return 1;
        // The rest of a line that is no number would otherwise come back as the next choice.
        if (choice.status == NumberStatus::NotNumber) discardLine(run.input);
        int option = choice.status == NumberStatus::Number ? choice.value : 0;

        if (option == 1) {
            printFileData(run.model.busCopies, run.model.outboundCopies, run.model.returnCopies);
            printBuses(run.model.busTable);
        } else if (option == 2) {
            QueryEnd end = routeQuery(run.model.graph, run.model.busTable, run.input, run.path,
                                      run.pathCount, run.stationList);
            if (end == QueryEnd::Stop || end == QueryEnd::OutputLost) return 1;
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

bool loadRouteFilesFor(const char* tool, const char* outboundPath, const char* returnPath) {
    freeRouteTables();
    return loadRouteFiles(Reporting{false, tool}, outboundPath, returnPath);
}

int runBusroute(int argc, char** argv, std::FILE* input) {
    // An earlier run in this process released its tables; this makes sure of it.
    freeRouteTables();
    std::clearerr(stdout);
    // The model exists, empty, before any file is read, so that every path below releases it.
    Run run{input, createModel(), {}, 0, {}};

    int status = 1;
    CommandLine line = parseCommandLine(argc, argv);
    if (line.mode == Mode::Help) {
        std::fputs(kBusrouteHelp, stdout);
        status = 0;
    } else if (line.mode == Mode::Version) {
        std::fputs("busroute " BUSROUTE_VERSION "\n", stdout);
        status = 0;
    } else if (line.mode == Mode::Usage) {
        writeTexts(stderr, {"busroute: ", line.reason, "\n", kBusrouteUsage});
        status = 2;
    } else {
        // The menu's run ignores what follows its two paths, as it always has; an option there
        // was surely meant for it, so the user learns where options go.
        for (const char* argument : line.ignored)
            writeTexts(stderr, {"busroute: ", quotedName(argument),
                                " is ignored: the options go before the paths\n"});
        if (loadRouteFiles(Reporting{line.mode == Mode::Menu}, line.outbound, line.back)) {
            buildModel(run.model, line.mode == Mode::Route);
            if (line.mode == Mode::Menu)
                status = runMenu(run);
            else if (line.mode == Mode::Route)
                status = answerRoute(run.model, line);
            else
                status = answerStations(run.model, line);
        }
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
