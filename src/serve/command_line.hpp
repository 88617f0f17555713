// command_line: busroute-serve's command line, read into what the server is to do, and its help.
//
// Contract: parseServeCommandLine reads argv[1] to argv[argc - 1] through the options layer
// (option_reader.hpp) and gives what the run is to do. "--listen ADDR:PORT" takes a numeric
// IPv4 or IPv6 address (an IPv6 one in brackets) and a port of 0 to 65535 (0: a free port the
// system picks), "--threads N" 1 to 64, "--tiles URL" an http or https URL, "--allow-origin" one
// origin; "-h"/"--help" and "--version" win only when nothing on the line is wrong. A wrong
// line gives Wrong and its reason, which the caller prints before kServeUsage with status 2.
// The texts point into argv. Nothing is opened.
#pragma once

#include <string>

extern const char* const kServeHelp;   // begins with kServeUsage
extern const char* const kServeUsage;  // printed after a wrong command line's reason
extern const char kServeVersion[];     // the line --version prints

enum class ServeAction { Serve, Help, Version, Wrong };

struct ServeCommandLine {
    ServeAction action = ServeAction::Wrong;
    std::string address = "127.0.0.1";  // numeric, without brackets
    int port = 8080;
    int threads = 0;  // 0: the cores, up to 4
    const char* positions = nullptr;
    const char* tiles = nullptr;
    const char* allowOrigin = nullptr;
    const char* outbound = nullptr;
    const char* back = nullptr;
    std::string error;  // Wrong: one line without its line end
};

ServeCommandLine parseServeCommandLine(int argc, const char* const* argv);
