// Allocation failures: a short session runs once for every allocation it makes, with that
// allocation failing, on the test-only program variant that can fail the k-th allocation.
// Every run must either end in the orderly out-of-memory stop, having printed nothing but the
// start of what the whole session prints, or complete exactly as the whole session does.
// In the sanitizer build a crash, an undefined behaviour or a block no longer reachable when
// the heap gives out shows as a different exit status and its report on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "route_fixtures.hpp"
#include "run_program.hpp"
#include "sample_network.hpp"

namespace {

// Load, the listing, two route queries, exit.
const std::string kSession = "1\n2\n0\n3\n2\n2\n0\n3\n";

// A run that takes longer than this hangs.
const char* const kTimeLimitSeconds = "60";

// The sample network's two route files, written once for every run.
struct SampleFiles {
    FixtureDir dir;
    std::string outbound = dir.path + "/outbound";
    std::string back = dir.path + "/return";
    bool written =
        writeFixture(outbound, file(kSampleOutbound)) && writeFixture(back, file(kSampleReturn));
};
const SampleFiles& sampleFiles() {
    static const SampleFiles files;
    return files;
}

// The session with the k-th allocation failing; 0: none fails, the variable is not even set.
ProgramResult runFailingAt(unsigned long k) {
    std::vector<std::string> args{kTimeLimitSeconds, "/usr/bin/env"};
    if (k > 0) args.push_back("BUSROUTE_FAIL_ALLOC=" + std::to_string(k));
    args.insert(args.end(),
                {BUSROUTE_ALLOC_FAULTS_BINARY, sampleFiles().outbound, sampleFiles().back});
    return runProgram("/usr/bin/timeout", args, kSession);
}

bool sameRun(const ProgramResult& a, const ProgramResult& b) {
    return a.out == b.out && a.err == b.err && a.exitStatus == b.exitStatus && a.signal == b.signal;
}

bool orderlyStop(const ProgramResult& run, const ProgramResult& whole) {
    return run.exitStatus == 1 && run.signal == 0 && run.err == "Out of memory\n" &&
           whole.out.compare(0, run.out.size(), run.out) == 0;
}

TEST(AllocationFailure, EveryFailingAllocationEndsTheRunInOrder) {
    const ProgramResult whole = runFailingAt(0);
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;
    ASSERT_EQ(whole.err, "");
    ASSERT_NE(whole.out.find("Bye!\n"), std::string::npos);

    // k = 1, 2, ... side by side until the first k past the session's last allocation, which
    // is the first run to complete.
    std::atomic<unsigned long> next{1};
    std::atomic<unsigned long> firstComplete{0};
    std::mutex lock;
    std::map<unsigned long, ProgramResult> runs;
    auto worker = [&] {
        for (;;) {
            unsigned long k = next.fetch_add(1);
            unsigned long complete = firstComplete.load();
            if (complete != 0 && k > complete) return;
            ProgramResult run = runFailingAt(k);
            std::lock_guard<std::mutex> hold(lock);
            if (sameRun(run, whole) && (firstComplete == 0 || k < firstComplete)) {
                firstComplete = k;
            }
            runs.emplace(k, std::move(run));
        }
    };
    std::vector<std::thread> workers;
    unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    for (unsigned i = 0; i < jobs; ++i)
        workers.emplace_back(worker);
    for (std::thread& w : workers)
        w.join();

    const unsigned long allocations = firstComplete - 1;
    ASSERT_GT(allocations, 0U) << "the first allocation did not fail";
    std::printf("the session makes %lu allocations\n", allocations);
    for (const auto& [k, run] : runs) {
        if (k <= allocations) {
            EXPECT_TRUE(orderlyStop(run, whole))
                << "allocation " << k << " failing: exit status " << run.exitStatus << ", signal "
                << run.signal << "\nstderr:\n"
                << run.err << "\nstdout:\n"
                << run.out;
        } else {
            EXPECT_TRUE(sameRun(run, whole)) << "allocation " << k << " is past the session";
        }
    }
}

}  // namespace
