// command_line: the options of busroute-check, one after the other, and what they ask for.
#include "check/command_line.hpp"

#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

const char kCheckHelp[] =
    "usage: busroute-check [--dot FILE] [--werror] OUTBOUND_FILE RETURN_FILE\n"
    "       busroute-check --help | --version\n"
    "\n"
    "Checks two route files as busroute reads them and prints one line per finding,\n"
    "FILE:LINE:COLUMN: error|warning|note: message, then a summary line.\n"
    "\n"
    "  --dot FILE   write the station graph to FILE in Graphviz DOT (draw it with dot -Tsvg)\n"
    "  --werror     treat warnings as errors\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the name and version and exit\n"
    "\n"
    "What the drawing shows (with --dot):\n"
    "  --bus NAME          only the stations and hops of this bus; may be given again\n"
    "  --around STATION    only the stations near this one, given by name or id\n"
    "  --depth N           with --around: the stations within N hops of it (1 unless given)\n"
    "  --positions FILE    stations placed as FILE says, lines NAME<TAB>LATITUDE<TAB>LONGITUDE\n"
    "                      (draw it with neato -n2 -Tsvg)\n"
    "\n"
    "Exit status: 0 when there is no error, 1 when there is one, 2 for a wrong command line.\n";

const char kCheckVersion[] = "busroute-check " BUSROUTE_VERSION "\n";

namespace {

// When argv[i] is the option name, as "NAME VALUE" or "NAME=VALUE", gives its value and steps i
// past it; gives null otherwise, and sets missing when the name stands last without a value.
const char* optionValue(const char* name, int argc, const char* const* argv, int& i,
                        bool& missing) {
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

CheckCommandLine wrong(std::string error) {
    CheckCommandLine line;
    line.error = std::move(error);
    return line;
}

// Takes an option that gives the drawing file or chooses what the drawing shows; gives true
// when argv[i] was one, with error set when its value is wrong or missing.
bool valueOption(int argc, const char* const* argv, int& i, CheckRequest& request, bool& depthGiven,
                 std::string& error) {
    DrawingRequest& drawing = request.drawing;
    bool missing = false;
    const char* value = nullptr;
    if ((value = optionValue("--dot", argc, argv, i, missing)) != nullptr) {
        request.dotPath = value;
    } else if (missing && std::strcmp(argv[i], "--dot") == 0) {
        error = "--dot needs a file name";
    } else if ((value = optionValue("--bus", argc, argv, i, missing)) != nullptr) {
        drawing.buses.push_back(value);
    } else if ((value = optionValue("--around", argc, argv, i, missing)) != nullptr) {
        drawing.around = value;
    } else if ((value = optionValue("--positions", argc, argv, i, missing)) != nullptr) {
        drawing.positionsPath = value;
    } else if ((value = optionValue("--depth", argc, argv, i, missing)) != nullptr) {
        const char* end = value + std::strlen(value);
        auto [rest, failure] = std::from_chars(value, end, drawing.depth);
        if (failure != std::errc() || rest != end || value[0] == '-')
            error = std::string("--depth needs a whole number of hops: ") + value;
        depthGiven = true;
    } else if (missing) {
        error = std::string("a drawing option needs a value: ") + argv[i];
    } else {
        return false;
    }
    return true;
}

}  // namespace

CheckCommandLine parseCheckCommandLine(int argc, const char* const* argv) {
    CheckCommandLine line;
    CheckRequest& request = line.request;
    const char* files[2] = {nullptr, nullptr};
    int fileCount = 0;
    const char* extraFile = nullptr;
    bool options = true;
    bool depthGiven = false;
    // Help and the version are answered once the whole line is read, so that a wrong option
    // beside them is still reported, wherever it stands.
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        std::string error;
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
            help = true;
        } else if (options && std::strcmp(arg, "--version") == 0) {
            version = true;
        } else if (options && std::strcmp(arg, "--werror") == 0) {
            request.werror = true;
        } else if (options && valueOption(argc, argv, i, request, depthGiven, error)) {
            if (!error.empty()) return wrong(error);
        } else if (options && arg[0] == '-' && arg[1] != '\0') {
            return wrong(std::string("unknown option ") + arg);
        } else if (fileCount == 2) {
            if (extraFile == nullptr) extraFile = arg;
        } else {
            files[fileCount++] = arg;
        }
    }
    if (help || version) {
        line.action = help ? CheckAction::Help : CheckAction::Version;
        return line;
    }
    if (extraFile != nullptr) return wrong(std::string("too many files: ") + extraFile);
    if (fileCount < 2) return wrong("two route files are needed");
    const DrawingRequest& drawing = request.drawing;
    bool shaped = !drawing.buses.empty() || drawing.around != nullptr ||
                  drawing.positionsPath != nullptr || depthGiven;
    if (shaped && request.dotPath == nullptr)
        return wrong(
            "--bus, --around, --depth and --positions shape the drawing: give --dot FILE "
            "too");
    if (depthGiven && drawing.around == nullptr) return wrong("--depth needs --around");
    request.outboundPath = files[0];
    request.returnPath = files[1];
    line.action = CheckAction::Check;
    return line;
}
