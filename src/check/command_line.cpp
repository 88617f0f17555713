// command_line: the options of busroute-check, read whole by the options layer, and what they
// ask for.
#include "check/command_line.hpp"

#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "options/option_reader.hpp"

namespace {

// The usage lines stand here once: at the head of the help and after a wrong line's reason.
constexpr char kUsageLines[] =
    "usage: busroute-check [--dot FILE] [--werror] OUTBOUND_FILE RETURN_FILE\n"
    "       busroute-check --help | --version\n";
constexpr auto kHelp = joinedText(
    kUsageLines,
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
    "Exit status: 0 when there is no error, 1 when there is one, 2 for a wrong command line.\n");

// These ids tie the rows of kOptions to the cases of takeOption and the hasOption queries. A new
// option that carries a value needs all of enumerator, row and case: without the case, takeOption
// falls to its default and drops the value silently.
enum CheckOption { kDot, kWerror, kBus, kAround, kDepth, kPositions, kHelpOption, kVersion };

// A row that takes a value also carries the message for when the value is missing. Only --bus sets
// repeats, which is why its values go into a list while the other options fill a single field.
constexpr OptionRule kOptions[] = {
    {.id = kDot, .name = "--dot", .values = 1, .missing = "--dot needs a file name"},
    {.id = kWerror, .name = "--werror"},
    {.id = kBus,
     .name = "--bus",
     .values = 1,
     .repeats = true,
     .missing = "a drawing option needs a value: --bus"},
    {.id = kAround,
     .name = "--around",
     .values = 1,
     .missing = "a drawing option needs a value: --around"},
    {.id = kDepth,
     .name = "--depth",
     .values = 1,
     .missing = "a drawing option needs a value: --depth"},
    {.id = kPositions,
     .name = "--positions",
     .values = 1,
     .missing = "a drawing option needs a value: --positions"},
    {.id = kHelpOption, .name = "--help", .alias = "-h"},
    {.id = kVersion, .name = "--version"},
};

// Starts from a fresh CheckCommandLine, whose action is already Wrong, so nothing of a half-filled
// request reaches the caller.
CheckCommandLine wrong(std::string error) {
    CheckCommandLine line;
    line.error = std::move(error);
    return line;
}

// Takes one option into the request; gives false, with error set, when its value is wrong.
bool takeOption(const GivenOption& given, CheckRequest& request, std::string& error) {
    DrawingRequest& drawing = request.drawing;
    switch (given.id) {
        case kDot:
            // Only the pointer is kept. An empty name passes here and is refused later, when the
            // drawing's target is checked.
            request.dotPath = given.value;
            break;
        case kWerror:
            request.werror = true;
            break;
        case kBus:
            drawing.buses.push_back(given.value);
            break;
        case kAround:
            drawing.around = given.value;
            break;
        case kPositions:
            drawing.positionsPath = given.value;
            break;
        case kDepth: {
            const char* value = given.value;
            const char* end = value + std::strlen(value);
            auto [rest, failure] = std::from_chars(value, end, drawing.depth);
            // The whole value must be a number: "2x" stops at the x, so rest is not end, and an
            // empty or too large value sets failure. The minus sign is tested by itself, so that
            // "-0" is refused as well. A depth of 0 is accepted. After "2x" the depth already
            // holds 2, which does no harm because the caller drops the request.
            if (failure != std::errc() || rest != end || value[0] == '-') {
                error = std::string("--depth needs a whole number of hops: ") + value;
                return false;
            }
            break;
        }
        // Help and version put nothing into the request; the parser asks for them with hasOption.
        default:
            break;
    }
    return true;
}

}  // namespace

const char* const kCheckUsage = kUsageLines;
const char* const kCheckHelp = kHelp.c_str();
const char kCheckVersion[] = "busroute-check " BUSROUTE_VERSION "\n";

CheckCommandLine parseCheckCommandLine(int argc, const char* const* argv) {
    ReadOptions read = readOptions(kOptions, argc, argv);
    CheckCommandLine line;
    CheckRequest& request = line.request;
    std::string error;
    for (const GivenOption& given : read.options)
        if (!takeOption(given, request, error)) return wrong(error);
    // Tested after the loop, so when a bad --depth value and an error of the options layer are
    // both present, the depth is the one reported.
    if (!read.error.empty()) return wrong(read.error);
    // Help and the version are answered once the whole line is read, so that a wrong option
    // beside them is still reported, wherever it stands.
    bool help = hasOption(read, kHelpOption);
    // Help wins when both are given. Returning here skips the rules on files and drawing options,
    // so "--help --depth 2" prints the help although --around is absent.
    if (help || hasOption(read, kVersion)) {
        line.action = help ? CheckAction::Help : CheckAction::Version;
        return line;
    }
    const std::vector<const char*>& files = read.operands;
    // Names the first file beyond the two; the size test is what makes files[2] exist.
    if (files.size() > 2) return wrong(std::string("too many files: ") + files[2]);
    if (files.size() < 2) return wrong("two route files are needed");
    const DrawingRequest& drawing = request.drawing;
    // Asked of the options read, not of the request, where a typed "--depth 1" looks the same as
    // the default of 1.
    bool depthGiven = hasOption(read, kDepth);
    bool shaped = !drawing.buses.empty() || drawing.around != nullptr ||
                  drawing.positionsPath != nullptr || depthGiven;
    // Comes before the --around rule, so "--depth 2" with neither --dot nor --around is told about
    // --dot first.
    if (shaped && request.dotPath == nullptr)
        return wrong(
            "--bus, --around, --depth and --positions shape the drawing: give --dot FILE "
            "too");
    if (depthGiven && drawing.around == nullptr) return wrong("--depth needs --around");
    // The order of the operands alone decides which file is outbound and which is return.
    request.outboundPath = files[0];
    request.returnPath = files[1];
    // Set last: until every rule has passed, the line still says Wrong.
    line.action = CheckAction::Check;
    return line;
}
