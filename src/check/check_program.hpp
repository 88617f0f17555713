// check_program: one whole run of busroute-check, from the command line to the exit status.
//
// Contract: runCheckProgram reads the command line (command_line.hpp), refuses a drawing
// target that is empty or names a file the run reads or the file standard output or standard
// error writes to (a wrong command line: the reason on standard error, status 2, nothing read
// or written), runs the check with its findings on standard output (route_check.hpp) and
// returns the exit status; output that cannot be written makes it 1.
#pragma once

int runCheckProgram(int argc, char** argv);
