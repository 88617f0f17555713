// run_program: runs a program as a child process with a scripted standard input, for tests
// that check a whole run from the outside.
//
// Contract: runProgram starts the program at path with the given arguments, writes input to
// its standard input and then closes it, and collects everything the program writes to its
// standard output and standard error until it ends. Input the program never reads is dropped
// without blocking. A program still running after timeoutSeconds is killed, with every process
// it started (the child leads a process group of its own), and the result says so; what it
// wrote until then is kept. A failure of the runner itself (no fork, no pipe) shows as
// exitStatus -1 with a message in err.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error, byte for byte
    int exitStatus;   // the exit status, or -1 when the program did not exit normally
    int signal;       // the signal that ended the program, or 0
    bool timedOut;    // the program was killed for running past its time
};

// Long enough for the biggest end-to-end run under the sanitizers on a loaded machine.
constexpr int kDefaultTimeoutSeconds = 60;

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input, int timeoutSeconds = kDefaultTimeoutSeconds);

// The path of the busroute binary of this build.
std::string busroutePath();

// runProgram on the busroute binary of this build.
ProgramResult runBusrouteBinary(const std::vector<std::string>& args, const std::string& input,
                                int timeoutSeconds = kDefaultTimeoutSeconds);

// The path of a file of the bundled sample network (data/).
std::string dataPath(const std::string& name);

// The lines of a text (a run's output, a file), each without its line feed; a last line
// without one counts too.
std::vector<std::string> linesOf(const std::string& text);
