// server: the HTTP/1.1 loop of busroute-serve, on Boost.Beast and Boost.Asio.
//
// Contract: runServer binds the address (a failure is told on standard error, status 1),
// prints "busroute-serve: serving http://ADDR:PORT/" on standard error once it listens, and
// answers on a fixed pool of threads until SIGINT or SIGTERM; each thread has its own copy of
// the search state, and the data is shared read-only. Every read of a request has a deadline of
// 10 s, which also closes an idle keep-alive connection; a request line over 8 KiB of target
// gets 414, headers over 8 KiB 431, a request with a body or that is no HTTP/1.x request 400,
// and each of those closes the connection after its answer. Every response carries
// Content-Security-Policy (this server only, and the tiles' origin for images when given),
// X-Content-Type-Options: nosniff and Cache-Control; Access-Control-Allow-Origin only with
// allowOrigin. At SIGINT or SIGTERM the server stops accepting, drops the requests still being
// read, finishes the answers being written, and returns 0, at the latest after 4 s.
#pragma once

#include <string>

#include "serve/api.hpp"

struct ServerSettings {
    std::string address;  // numeric
    int port = 8080;      // 0: a free port
    int threads = 1;
    const char* tiles = nullptr;
    const char* allowOrigin = nullptr;
};

int runServer(const ServeData& data, const SearchState& search, const ServerSettings& settings);

// The Content-Security-Policy of every response, with the tiles' origin for images.
std::string contentSecurityPolicy(const char* tiles);
