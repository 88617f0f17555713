// system_call_faults: the safe writer's system calls counted, and failed where a test asks;
// a whole run in process with its standard output and error caught; a folder's contents.
//
// Contract: while a FaultyCalls lives, gSystemCalls holds functions that count every call
// (callFaults().count, with its name in callFaults().calls: "openat", "write", "fchmod",
// "fsync", "close", "linkat", "renameat2", "unlinkat") and ask callFaults().failure, when set,
// whether the call fails: it gives an errno to fail with, or 0 to make the real call (or, for
// a write, kTakesNothing: it returns 0 without writing). Its
// destructor puts kRealSystemCalls back and clears the count. runCaught runs a function with
// file descriptors 1 and 2 sent to files in folder and gives back what went to each; the
// folder must be none of the run's own. folderContents maps each name of a folder to its
// bytes (a symbolic link to "-> " and its target, anything else not regular to "?").
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr int kTakesNothing = -1;

struct CallFaults {
    unsigned long count = 0;
    std::vector<std::string> calls;
    // call: its name; index: 1 for the first call; flags: openat's, renameat2's or linkat's.
    std::function<int(const std::string& call, unsigned long index, unsigned flags)> failure;
};

CallFaults& callFaults();

struct FaultyCalls {
    FaultyCalls();
    ~FaultyCalls();
    FaultyCalls(const FaultyCalls&) = delete;
    FaultyCalls& operator=(const FaultyCalls&) = delete;
};

// Fails the k-th call (1 for the first) with error, and no other.
void failCall(unsigned long k, int error);

struct CaughtRun {
    int status;
    std::string out, err;
};

CaughtRun runCaught(const std::string& folder, const std::function<int()>& run);

// Runs main-like entry points with an argv made of these arguments, argv[0] first.
int runWithArguments(const std::vector<std::string>& args, int (*entry)(int, char**));

std::map<std::string, std::string> folderContents(const std::string& folder);
