// Address-space limits: the program as it ships, with its allocator, runs a whole session under
// a rising `ulimit -v` on inputs whose memory grows in large steps, a large network and a huge
// station name. Whichever allocation the limit strikes, in the allocator's C path or inside a
// C++ container's growth, the run must either print the whole session and end with status 0, or
// print a prefix of it and stop with exactly "Out of memory" on standard error and status 1;
// never a signal.
#include <gtest/gtest.h>

#include <string>

#include "end_to_end.hpp"
#include "route_fixtures.hpp"
#include "run_program.hpp"

namespace {

// Well above the 6 MiB or so that the dynamic loader needs to map the program, so that from
// here on every failure is the program's.
constexpr int kLowestLimitMiB = 16;
constexpr int kLimitStepMiB = 8;
// A session that still cannot complete here has a leak or a fault, not a tight limit.
constexpr int kHighestLimitMiB = 1024;

struct LimitCase {
    const char* name;
    std::string outbound;
    std::string back;
    std::string input;
};

// One bus along count stations, there and back: every station a new id, every hop a new label
// entry, and the station list and the route grow with them.
LimitCase largeNetwork(int count) {
    std::string there;
    std::string back;
    for (int i = 0; i < count; ++i) {
        there += (i > 0 ? " - S" : "S") + std::to_string(i);
        back += (i > 0 ? " - S" : "S") + std::to_string(count - 1 - i);
    }
    return {"LargeNetwork", "Bus\n" + there + "\n", "Bus\n" + back + "\n",
            "2\n0\n" + std::to_string(count - 1) + "\n3\n"};
}

// One station with a name of size bytes: the reader's buffer, the stored lines, their copies,
// the listing and the station list of option 2 each hold it whole.
LimitCase hugeName(std::size_t size) {
    const std::string name(size, 'x');
    return {"HugeStationName", "Bus\nA - " + name + "\n", "Bus\n" + name + " - A\n",
            "1\n2\n0\n1\n3\n"};
}

ProgramResult runUnderLimit(int mib, const std::string& outbound, const std::string& back,
                            const std::string& input) {
    const std::string limit = "ulimit -v " + std::to_string(mib * 1024);
    return runProgram(
        "/bin/sh", {"-c", limit + " && exec \"$0\" \"$1\" \"$2\"", busroutePath(), outbound, back},
        input);
}

TEST(MemoryLimit, EveryLimitGivesTheWholeSessionOrOutOfMemory) {
    for (const LimitCase& c : {largeNetwork(50000), hugeName(std::size_t{8} << 20)}) {
        SCOPED_TRACE(c.name);
        FixtureDir dir;
        const std::string outbound = dir.path + "/outbound";
        const std::string back = dir.path + "/return";
        ASSERT_TRUE(writeFixture(outbound, file(c.outbound)) && writeFixture(back, file(c.back)));
        const ProgramResult whole = runProgram(busroutePath(), {outbound, back}, c.input);
        ASSERT_EQ(whole.exitStatus, 0) << whole.err;
        ASSERT_EQ(whole.err, "");

        // Rising limits until the first that lets the whole session through.
        int stops = 0;
        int mib = kLowestLimitMiB;
        for (; mib <= kHighestLimitMiB; mib += kLimitStepMiB) {
            SCOPED_TRACE(testing::Message() << "ulimit -v of " << mib << " MiB");
            ProgramResult r = runUnderLimit(mib, outbound, back, c.input);
            ASSERT_EQ(r.signal, 0) << r.err;
            if (r.exitStatus == 0) {
                EXPECT_EQ(r.err, "");
                EXPECT_TRUE(sameOutput(r.out, whole.out));
                break;
            }
            EXPECT_EQ(r.exitStatus, 1);
            EXPECT_EQ(r.err, "Out of memory\n");
            EXPECT_EQ(whole.out.compare(0, r.out.size(), r.out), 0)
                << "the output before the stop is not the start of the whole session's";
            ++stops;
        }
        EXPECT_LE(mib, kHighestLimitMiB) << "no limit let the session through";
        EXPECT_GT(stops, 0) << "even the lowest limit let the session through";
    }
}

}  // namespace
