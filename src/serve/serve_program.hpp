// serve_program: one whole run of busroute-serve, from the command line to the exit status.
//
// Contract: runServe answers --help and --version on standard output (status 0) and a wrong
// command line with its reason and the usage on standard error (status 2); otherwise it loads
// the route files as busroute's one-shot runs do, and the positions file when given, each
// failure named on standard error with its reason (status 1) before anything listens, then
// serves (server.hpp) and gives its status. Everything it allocated is released before it
// returns.
#pragma once

int runServe(int argc, char** argv);
