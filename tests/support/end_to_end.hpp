// end_to_end: what every end-to-end row runs and checks, for the tables of the app tests.
//
// Contract: a Scenario names the two route files, the scripted standard input, and the whole
// standard output and exit status the run must give; expectScenario runs it on the busroute
// binary of this build and checks all of that, that no signal ended the run, that it ended in
// its time, and that standard error holds exactly the line for people the row expects, nothing
// by default (so a sanitizer report in the sanitized build fails the row).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "route_fixtures.hpp"

struct Scenario {
    FixtureFile outbound;
    FixtureFile back;
    std::string input;
    std::string out;
    int status;
    std::string err = {};  // "{dir}" (kFixtureDir) stands for the fixtures' folder
};

// Outputs run to megabytes: on a mismatch, show where it starts, not both whole texts.
inline testing::AssertionResult sameOutput(const std::string& actual, const std::string& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    std::size_t from = at < 40 ? 0 : at - 40;
    return testing::AssertionFailure()
           << "stdout differs at byte " << at << " (sizes " << actual.size() << " and expected "
           << expected.size()
           << ")\n  actual:   " << testing::PrintToString(actual.substr(from, 120))
           << "\n  expected: " << testing::PrintToString(expected.substr(from, 120));
}

inline void expectScenario(const Scenario& s) {
    ProgramResult r = runOnRouteFiles(s.outbound, s.back, s.input);
    EXPECT_TRUE(sameOutput(r.out, s.out));
    EXPECT_EQ(r.exitStatus, s.status);
    EXPECT_EQ(r.signal, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.err, s.err);
}
