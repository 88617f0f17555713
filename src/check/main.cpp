// busroute-check: finds the mistakes in a pair of route files before busroute meets them, and
// draws the network.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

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
    "What the drawing shows (with --dot):\n"
    "  --bus NAME          only the stations and hops of this bus; may be given again\n"
    "  --around STATION    only the stations near this one, given by name or id\n"
    "  --depth N           with --around: the stations within N hops of it (1 unless given)\n"
    "  --positions FILE    stations placed as FILE says, lines NAME<TAB>LATITUDE<TAB>LONGITUDE\n"
    "                      (draw it with neato -n2 -Tsvg)\n"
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

// When argv[i] is the option name, as "NAME VALUE" or "NAME=VALUE", gives its value and steps i
// past it; gives null otherwise, and sets missing when the name stands last without a value.
const char* optionValue(const char* name, int argc, char** argv, int& i, bool& missing) {
    const char* arg = argv[i];
    std::size_t length = std::strlen(name);
    if (std::strncmp(arg, name, length) != 0) return nullptr;
    if (arg[length] == '=') return arg + length + 1;
    if (arg[length] != '\0') return nullptr;
    if (i + 1 == argc) {
        missing = true;
        return nullptr;
    }
    return argv[++i];
}

// Takes the options that choose what the drawing shows; gives true when argv[i] was one. A
// wrong value sets error to the usage message's first words and argument.
bool drawingOption(int argc, char** argv, int& i, DrawingRequest& drawing, bool& depthGiven,
                   const char*& error, const char*& argument) {
    bool missing = false;
    const char* value = nullptr;
    if ((value = optionValue("--bus", argc, argv, i, missing)) != nullptr) {
        drawing.buses.push_back(value);
    } else if ((value = optionValue("--around", argc, argv, i, missing)) != nullptr) {
        drawing.around = value;
    } else if ((value = optionValue("--positions", argc, argv, i, missing)) != nullptr) {
        drawing.positionsPath = value;
    } else if ((value = optionValue("--depth", argc, argv, i, missing)) != nullptr) {
        const char* end = value + std::strlen(value);
        auto [rest, failure] = std::from_chars(value, end, drawing.depth);
        if (failure != std::errc() || rest != end || value[0] == '-') {
            error = "--depth needs a whole number of hops: ";
            argument = value;
        }
        depthGiven = true;
    } else if (missing) {
        error = "a drawing option needs a value: ";
        argument = argv[i];
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Out of memory ends the checker as it ends busroute, instead of throwing.
    std::set_new_handler(mem_out_of_memory);
    CheckRequest request{nullptr, nullptr, nullptr, false};
    const char* files[2] = {nullptr, nullptr};
    int fileCount = 0;
    bool options = true;
    bool depthGiven = false;
    const char* error = nullptr;
    const char* argument = "";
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
        } else if (options &&
                   drawingOption(argc, argv, i, request.drawing, depthGiven, error, argument)) {
            if (error != nullptr) return usageError(error, argument);
        } else if (options && arg[0] == '-' && arg[1] != '\0') {
            return usageError("unknown option ", arg);
        } else if (fileCount == 2) {
            return usageError("too many files: ", arg);
        } else {
            files[fileCount++] = arg;
        }
    }
    if (fileCount < 2) return usageError("two route files are needed", "");
    const DrawingRequest& drawing = request.drawing;
    bool shaped = !drawing.buses.empty() || drawing.around != nullptr ||
                  drawing.positionsPath != nullptr || depthGiven;
    if (shaped && request.dotPath == nullptr)
        return usageError(
            "--bus, --around, --depth and --positions shape the drawing: give "
            "--dot FILE too",
            "");
    if (depthGiven && drawing.around == nullptr) return usageError("--depth needs --around", "");
    request.outboundPath = files[0];
    request.returnPath = files[1];

    return endWith(checkRouteFiles(request, stdout));
}
