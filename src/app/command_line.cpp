// command_line: the options before the route files' paths.
#include "app/command_line.hpp"

#include <string_view>
#include <vector>

#include "text/message_text.hpp"

const char kBusrouteUsage[] =
    "usage: busroute OUTBOUND_FILE RETURN_FILE\n"
    "       busroute --route FROM TO [--format text|json] OUTBOUND_FILE RETURN_FILE\n"
    "       busroute --stations [TEXT] [--format text|json] OUTBOUND_FILE RETURN_FILE\n"
    "       busroute --help | --version\n";

const char kBusrouteHelp[] =
    "usage: busroute OUTBOUND_FILE RETURN_FILE\n"
    "       busroute --route FROM TO [--format text|json] OUTBOUND_FILE RETURN_FILE\n"
    "       busroute --stations [TEXT] [--format text|json] OUTBOUND_FILE RETURN_FILE\n"
    "       busroute --help | --version\n"
    "\n"
    "Answers route questions about a city's bus network. OUTBOUND_FILE lists every bus and\n"
    "its routes, RETURN_FILE the same routes in the return direction; busroute(1) describes\n"
    "their format. A numbered menu on standard input then lists every bus with its routes, or\n"
    "finds the route with the fewest stops between two stations.\n"
    "\n"
    "The options answer one question and exit, without the menu. A station is given by its id\n"
    "(all digits; else a number in its name) or by its name: in any case and spacing, without\n"
    "diacritics, by the starts of its words, or with a typo, as long as one name fits best.\n"
    "\n"
    "  --route FROM TO     print the route with the fewest stops from FROM to TO, and the\n"
    "                      buses to ride and where to change; status 1 when none exists\n"
    "  --stations [TEXT]   list the stations as \"id - name\", or those whose name holds TEXT;\n"
    "                      status 1 when none does\n"
    "  --format json       the answer as one JSON document (--format text is the default)\n"
    "  --                  end of the options: the paths follow\n"
    "  -h, --help          print this help and exit\n"
    "  --version           print the name and version and exit\n"
    "\n"
    "A wrong command line, or a name that finds no single station, is explained on standard\n"
    "error with status 2.\n";

namespace {

bool startsOptions(std::string_view argument) {
    return argument == "--route" || argument == "--stations" || argument == "--format" ||
           argument == "--";
}

CommandLine emptyLine(Mode mode) {
    return CommandLine{mode, false, {}, {}, false, {}, nullptr, nullptr, {}};
}

CommandLine wrong(std::string reason) {
    CommandLine line = emptyLine(Mode::Usage);
    line.reason = std::move(reason);
    return line;
}

// The one-shot options, then the paths (and the text of --stations) that follow them.
CommandLine parseOptions(int argc, char** argv) {
    CommandLine line = emptyLine(Mode::Usage);
    bool route = false, stations = false, format = false;
    std::vector<const char*> rest;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            rest.push_back(argv[i]);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return emptyLine(Mode::Help);
        } else if (argument == "--version") {
            return emptyLine(Mode::Version);
        } else if (argument == "--route") {
            if (route) return wrong("--route is given twice");
            if (i + 2 >= argc) return wrong("--route needs FROM and TO");
            route = true;
            line.from = argv[i + 1];
            line.to = argv[i + 2];
            i += 2;
        } else if (argument == "--stations") {
            if (stations) return wrong("--stations is given twice");
            stations = true;
        } else if (argument == "--format") {
            if (format) return wrong("--format is given twice");
            if (i + 1 >= argc) return wrong("--format needs text or json");
            std::string_view value = argv[++i];
            if (value != "text" && value != "json")
                return wrong("--format takes text or json, not " + quotedName(value));
            format = true;
            line.json = value == "json";
        } else {
            return wrong("unknown option " + quotedName(argument));
        }
    }
    if (route && stations) return wrong("--route and --stations cannot be given together");
    if (!route && !stations) {
        if (format) return wrong("--format needs --route or --stations");
        // "--" alone before the paths: the menu's run on paths that may begin with "-".
        CommandLine menu = emptyLine(Mode::Menu);
        if (!rest.empty()) menu.outbound = rest[0];
        if (rest.size() >= 2) menu.back = rest[1];
        return menu;
    }
    if (route && (line.from.empty() || line.to.empty()))
        return wrong("a station name cannot be empty");

    std::size_t paths = rest.size();
    if (stations && paths == 3) {
        line.hasText = true;
        line.text = rest[0];
    } else if (paths < 2) {
        return wrong("OUTBOUND_FILE and RETURN_FILE must follow the options");
    } else if (paths > 2) {
        return wrong(std::string("too many arguments: ") +
                     (stations ? "TEXT OUTBOUND_FILE RETURN_FILE are at most 3"
                               : "OUTBOUND_FILE RETURN_FILE are 2") +
                     ", " + std::to_string(paths) + " are given");
    }
    line.mode = route ? Mode::Route : Mode::Stations;
    line.outbound = rest[paths - 2];
    line.back = rest[paths - 1];
    return line;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    if (argc == 2) {
        std::string_view argument = argv[1];
        if (argument == "--help" || argument == "-h") return emptyLine(Mode::Help);
        if (argument == "--version") return emptyLine(Mode::Version);
    }
    if (argc >= 2 && startsOptions(argv[1])) return parseOptions(argc, argv);
    CommandLine line = emptyLine(Mode::Menu);
    if (argc >= 2) line.outbound = argv[1];
    if (argc >= 3) line.back = argv[2];
    return line;
}
