// command_line: the options before the route files' paths.
#include "app/command_line.hpp"

#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "options/option_reader.hpp"
#include "text/message_text.hpp"

namespace {

// The usage lines stand here once: the menu's line, which the menu's run prints when a path is
// missing, heads the usage, and the usage heads the help.
constexpr char kMenuUsageLine[] = "usage: busroute OUTBOUND_FILE RETURN_FILE\n";
// The seven spaces before the later lines match the width of "usage: ", so the command names line
// up under each other.
constexpr auto kUsage = joinedText(
    kMenuUsageLine,
    "       busroute --route FROM TO [--journeys] [--format text|json] OUTBOUND_FILE RETURN_FILE\n"
    "       busroute --stations [TEXT] [--format text|json] OUTBOUND_FILE RETURN_FILE\n"
    "       busroute --help | --version\n");
constexpr auto kHelp = joinedText(
    kUsage,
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
    "  --journeys          with --route: also the journeys that no other beats on both\n"
    "                      rides and stops, fewest rides first\n"
    "  --stations [TEXT]   list the stations as \"id - name\", or those whose name holds TEXT;\n"
    "                      status 1 when none does\n"
    "  --format json       the answer as one JSON document (--format text is the default)\n"
    "  --                  end of the options: the paths follow\n"
    "  -h, --help          print this help and exit\n"
    "  --version           print the name and version and exit\n"
    "\n"
    "A wrong command line, or a name that finds no single station, is explained on standard\n"
    "error with status 2.\n");

}  // namespace

// These point into the constants above, which live as long as the program, so the pointers stay
// good and nobody has to free them.
const char* const kBusrouteMenuUsage = kMenuUsageLine;
const char* const kBusrouteUsage = kUsage.c_str();
const char* const kBusrouteHelp = kHelp.c_str();

namespace {

// Each value travels through the id of a rule in kOptions and comes back as the id of a
// GivenOption, where parseOptions switches on it. A new option needs an entry here, a rule and a
// case, since the default case there means the version.
enum BusrouteOption { kRoute, kStations, kJourneys, kFormat, kHelpOption, kVersion };

// The rule for --stations names no values because its TEXT is optional: parseOptions finds it by
// counting the operands instead.
constexpr OptionRule kOptions[] = {
    {.id = kRoute, .name = "--route", .values = 2, .missing = "--route needs FROM and TO"},
    {.id = kStations, .name = "--stations"},
    {.id = kJourneys, .name = "--journeys"},
    {.id = kFormat, .name = "--format", .values = 1, .missing = "--format needs text or json"},
    {.id = kHelpOption, .name = "--help", .alias = "-h"},
    {.id = kVersion, .name = "--version"},
};

// Holds the same spellings as the two rules in the table, alias included; parseCommandLine also
// compares them by hand for a lone argument, so a new spelling has to go into all three places.
bool isHelpOrVersion(std::string_view argument) {
    return argument == "--help" || argument == "-h" || argument == "--version";
}

// Anything of that name, even a link that leads nowhere: opening it tells the user more.
bool exists(const char* path) {
    struct stat status {};
    // lstat does not follow a final link, so a dangling one counts as there. Any failure, such as
    // a directory that may not be searched, counts as absent.
    return lstat(path, &status) == 0;
}

CommandLine emptyLine(Mode mode) {
    CommandLine line;
    line.mode = mode;
    return line;
}

// Starts from a fresh line, so nothing parsed before the mistake reaches the caller beside the
// reason.
CommandLine wrong(std::string reason) {
    CommandLine line = emptyLine(Mode::Usage);
    line.reason = std::move(reason);
    return line;
}

// The one-shot options, then the paths (and the text of --stations) that follow them, the
// whole line read before anything is answered.
CommandLine parseOptions(int argc, char** argv) {
    ReadOptions read = readOptions(kOptions, argc, argv);
    // The mode stays Usage until every check has passed; the early returns each hand back a line
    // of their own.
    CommandLine line = emptyLine(Mode::Usage);
    bool route = false, stations = false, format = false, help = false, version = false;
    for (const GivenOption& given : read.options) {
        switch (given.id) {
            case kRoute:
                route = true;
                line.from = given.value;
                line.to = given.second;
                break;
            case kStations:
                stations = true;
                break;
            case kJourneys:
                line.journeys = true;
                break;
            case kFormat: {
                std::string_view value = given.value;
                // Returns from inside the loop, so a bad format wins over a --help in the same
                // list and over read.error.
                if (value != "text" && value != "json")
                    return wrong("--format takes text or json, not " + quotedName(value));
                format = true;
                line.json = value == "json";
                break;
            }
            case kHelpOption:
                help = true;
                break;
            default:
                version = true;
                break;
        }
    }
    // The order ranks the outcomes: a reading error beats help, help beats the version, and all
    // three beat the checks on combinations below. So "--route A B --stations --help" prints the
    // help instead of refusing the pair.
    if (!read.error.empty()) return wrong(read.error);
    if (help) return emptyLine(Mode::Help);
    if (version) return emptyLine(Mode::Version);
    const std::vector<const char*>& rest = read.operands;
    if (route && stations) return wrong("--route and --stations cannot be given together");
    if (line.journeys && !route) return wrong("--journeys needs --route");
    if (!route && !stations) {
        if (format) return wrong("--format needs --route or --stations");
        // "--" alone before the paths: the menu's run on paths that may begin with "-".
        CommandLine menu = emptyLine(Mode::Menu);
        // A missing path is no error here: its field keeps its default, as in the run without
        // options.
        if (!rest.empty()) menu.outbound = rest[0];
        if (rest.size() >= 2) menu.back = rest[1];
        return menu;
    }
    if (route && (line.from.empty() || line.to.empty()))
        return wrong("a station name cannot be empty");

    std::size_t paths = rest.size();
    // Three operands mean that the first is TEXT; two are always the paths, so "--stations Mint
    // out.txt" takes Mint as the outbound file. hasText keeps an empty TEXT apart from none.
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
    // Counting from the end skips TEXT when there is one: with three operands the paths are
    // rest[1] and rest[2], with two rest[0] and rest[1].
    line.outbound = rest[paths - 2];
    line.back = rest[paths - 1];
    return line;
}

}  // namespace

// The first argument alone decides between the two readings: parseOptions takes the whole line, or
// the arguments are paths by position.
CommandLine parseCommandLine(int argc, char** argv) {
    if (argc == 2) {
        std::string_view argument = argv[1];
        if (argument == "--help" || argument == "-h") return emptyLine(Mode::Help);
        if (argument == "--version") return emptyLine(Mode::Version);
    }
    CommandLine line = emptyLine(Mode::Menu);
    if (argc < 2) return line;
    std::string_view first = argv[1];
    // Help and the version beside another argument are paths, as the menu's run always took
    // them; "--" and every other option start the options.
    if (!isHelpOrVersion(first) && (first == "--" || optionNamed(kOptions, argv[1]) != nullptr))
        return parseOptions(argc, argv);
    // A name that looks like an option but is none still works as a path if such a file exists.
    // Known options were taken above without that test, so a file called --route needs "--" or
    // "./" before it.
    if (looksLikeOption(first) && !isHelpOrVersion(first) && !exists(argv[1]))
        return wrong(unknownOption(first));
    line.outbound = argv[1];
    if (argc >= 3) line.back = argv[2];
    // Past the two paths nothing is parsed: for "a b --route c" ignored receives "--route", while
    // "c" is dropped without a trace.
    for (int i = 3; i < argc; ++i)
        if (looksLikeOption(argv[i])) line.ignored.push_back(argv[i]);
    return line;
}
