// command_line: the options of busroute-serve, read whole by the options layer.
#include "serve/command_line.hpp"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "options/option_reader.hpp"

namespace {

// These lines serve twice, alone as kServeUsage and as the opening of kHelp, so a change to the
// usage reaches both texts.
constexpr char kUsageLines[] =
    "usage: busroute-serve [--listen ADDR:PORT] [--positions FILE] [--threads N] [--tiles URL]\n"
    "                      [--allow-origin ORIGIN] OUTBOUND_FILE RETURN_FILE\n"
    "       busroute-serve --help | --version\n";
constexpr auto kHelp = joinedText(
    kUsageLines,
    "\n"
    "Loads the network of the two route files once and serves it over HTTP until SIGINT or\n"
    "SIGTERM: a page that finds journeys (GET /) and a JSON API under /api/v1/ (stations,\n"
    "route, buses, network).\n"
    "\n"
    "  --listen ADDR:PORT     the address to listen on (127.0.0.1:8080 unless given; port 0\n"
    "                         takes a free port; an IPv6 address in brackets)\n"
    "  --positions FILE       station positions, lines NAME<TAB>LATITUDE<TAB>LONGITUDE, as\n"
    "                         busroute-gtfs --positions writes them: the page draws a map\n"
    "  --threads N            threads that answer (the cores, up to 4, unless given)\n"
    "  --tiles URL            a tile layer under the map, {z}/{x}/{y} in the URL\n"
    "  --allow-origin ORIGIN  let pages of ORIGIN call the API\n"
    "  -h, --help             print this help and exit\n"
    "  --version              print the name and version and exit\n"
    "\n"
    "Once it listens it prints \"busroute-serve: serving http://ADDR:PORT/\" on standard error.\n"
    "Exit status: 0 after SIGINT or SIGTERM, 1 when a file cannot be read or the address\n"
    "cannot be bound, 2 for a wrong command line.\n");

// An id ties a rule in kOptions to its case in takeOption or to a hasOption check. A new option
// that takes a value needs a case of its own: the default case accepts it and drops the value.
enum ServeOption { kListen, kPositions, kThreads, kTiles, kAllowOrigin, kHelpOption, kVersion };

constexpr OptionRule kOptions[] = {
    {.id = kListen, .name = "--listen", .values = 1, .missing = "--listen needs ADDR:PORT"},
    {.id = kPositions,
     .name = "--positions",
     .values = 1,
     .missing = "--positions needs a file name"},
    {.id = kThreads, .name = "--threads", .values = 1, .missing = "--threads needs a number"},
    {.id = kTiles, .name = "--tiles", .values = 1, .missing = "--tiles needs a URL"},
    {.id = kAllowOrigin,
     .name = "--allow-origin",
     .values = 1,
     .missing = "--allow-origin needs an origin"},
    {.id = kHelpOption, .name = "--help", .alias = "-h"},
    {.id = kVersion, .name = "--version"},
};

// Succeeds only when the whole text is a number within low to high: "8080x" stops from_chars at
// the x, so rest is not the end. The sign test turns away "-0", which would otherwise pass as 0. A
// number that fits an int but not the range is still written to value, so callers must not use
// value after false.
bool wholeNumber(std::string_view text, int low, int high, int& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && rest == text.data() + text.size() && value >= low &&
           value <= high;
}

bool takeListen(std::string_view text, ServeCommandLine& line) {
    // The last colon splits the text, since an IPv6 address has colons of its own: "[::1]:8080"
    // gives the host "[::1]" and the port "8080".
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    std::string_view host = text.substr(0, colon);
    if (!wholeNumber(text.substr(colon + 1), 0, 65535, line.port)) return false;
    // The brackets choose the address family. "::1:8080" splits into "::1" and "8080", but without
    // brackets the host is tried as IPv4 and refused.
    bool six = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (six) host = host.substr(1, host.size() - 2);
    std::string address(host);
    // Sixteen bytes hold the longer of the two forms, IPv6. The result is dropped: inet_pton
    // serves as the check that the host is numeric, so a host name fails here.
    unsigned char bytes[16];
    if (inet_pton(six ? AF_INET6 : AF_INET, address.c_str(), bytes) != 1) return false;
    line.address = address;
    return true;
}

// Printable ASCII without blanks, quotes or the characters that end a header's value.
bool plainText(std::string_view text) {
    if (text.empty()) return false;
    // A byte above 127 is refused whichever way char is signed: as a negative value it is below
    // the blank, as a positive one above "~".
    for (char c : text)
        if (c <= ' ' || c > '~' || c == '"' || c == '\'' || c == ';' || c == ',') return false;
    return true;
}

// Checks one option's value and stores it in line. On false, line.error holds the reason followed
// by the value as given, and line.action keeps its initial Wrong, which the caller returns as it
// is.
bool takeOption(const GivenOption& given, ServeCommandLine& line) {
    // An option without a value may carry a null pointer, from which a string_view must not be
    // built.
    std::string_view value = given.value != nullptr ? given.value : "";
    switch (given.id) {
        case kListen:
            if (takeListen(value, line)) return true;
            line.error = "--listen needs a numeric ADDR:PORT, such as 127.0.0.1:8080: ";
            break;
        case kPositions:
            line.positions = given.value;
            return true;
        case kThreads:
            if (wholeNumber(value, 1, 64, line.threads)) return true;
            line.error = "--threads needs a number from 1 to 64: ";
            break;
        case kTiles:
            if (plainText(value) && (value.starts_with("http://") || value.starts_with("https://")))
                return line.tiles = given.value, true;
            line.error = "--tiles needs an http:// or https:// URL: ";
            break;
        case kAllowOrigin:
            if (plainText(value)) return line.allowOrigin = given.value, true;
            line.error = "--allow-origin needs an origin such as https://example.org: ";
            break;
        default:
            // --help and --version have nothing to store; parseServeCommandLine looks for them
            // once the other checks have passed.
            return true;
    }
    line.error.append(value);
    return false;
}

}  // namespace

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be local to this file.
const char* const kServeUsage = kUsageLines;
const char* const kServeHelp = kHelp.c_str();
// BUSROUTE_VERSION must be a string literal, for it is joined to its neighbours during
// compilation.
const char kServeVersion[] = "busroute-serve " BUSROUTE_VERSION "\n";

ServeCommandLine parseServeCommandLine(int argc, const char* const* argv) {
    ReadOptions read = readOptions(kOptions, argc, argv);
    ServeCommandLine line;
    // Values are checked before read.error is looked at, so a bad value among the options read is
    // reported ahead of the reader's own error.
    for (const GivenOption& given : read.options)
        if (!takeOption(given, line)) return line;
    if (!read.error.empty()) {
        line.error = read.error;
        return line;
    }
    // Help and version come before the count of operands, so "--help" alone needs no route files.
    // With both given, help wins.
    if (hasOption(read, kHelpOption)) {
        line.action = ServeAction::Help;
    } else if (hasOption(read, kVersion)) {
        line.action = ServeAction::Version;
    } else if (read.operands.size() != 2) {
        line.error = read.operands.size() < 2 ? "OUTBOUND_FILE and RETURN_FILE are needed"
                                              : "too many arguments";
    } else {
        line.action = ServeAction::Serve;
        line.outbound = read.operands[0];
        line.back = read.operands[1];
    }
    return line;
}
