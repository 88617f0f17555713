// The k-th failing call, for every k: a whole import with --positions and a whole check with
// --dot, run in process through the tools' entry points, with each call of the safe writer
// failing in turn (system_call_faults). After each run the status is 1, one message names the
// file, and the targets' folder holds exactly the old files, or, where the failing call comes
// after the last replacement, exactly the new set (with the one temporary file that could not
// be removed, named in the message, where the failing call was that removal).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "check/check_program.hpp"
#include "check/route_check.hpp"
#include "gtfs/gtfs_program.hpp"
#include "route_fixtures.hpp"
#include "system_call_faults.hpp"

namespace {

using Contents = std::map<std::string, std::string>;

void resetFolder(const std::string& folder, const Contents& contents) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
    for (const auto& [name, text] : contents)
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
}

// What one sweep found, for the test's own report.
struct Sweep {
    unsigned long calls = 0;
    std::map<std::string, int> failedByName;
};

// Runs the tool once with no call failing, then once for each k with the k-th failing, and
// checks each run. messageLines gives the lines of a run's messages (standard error for the
// importer, the findings for the checker).
Sweep sweep(const std::string& folder, const Contents& old, const std::vector<std::string>& args,
            int (*entry)(int, char**), const std::string& messagePrefix,
            std::vector<std::string> (*messageLines)(const CaughtRun&)) {
    FixtureDir logs;
    Sweep found;
    FaultyCalls faulty;
    resetFolder(folder, old);
    CaughtRun whole = runCaught(logs.path, [&] { return runWithArguments(args, entry); });
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    const Contents fresh = folderContents(folder);
    const std::vector<std::string> calls = callFaults().calls;
    found.calls = calls.size();
    // The calls after the last replacement leave the new set in place.
    std::size_t lastReplacement = 0;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == "renameat2") lastReplacement = i + 1;
    EXPECT_GT(lastReplacement, 0u);
    for (unsigned long k = 1; k <= calls.size(); ++k) {
        const std::string& call = calls[k - 1];
        SCOPED_TRACE("call " + std::to_string(k) + " of " + std::to_string(calls.size()) + ": " +
                     call);
        resetFolder(folder, old);
        callFaults().count = 0;
        callFaults().calls.clear();
        failCall(k, EIO);
        CaughtRun run = runCaught(logs.path, [&] { return runWithArguments(args, entry); });
        ++found.failedByName[call];
        EXPECT_EQ(run.status, 1);
        std::vector<std::string> lines = messageLines(run);
        EXPECT_EQ(lines.size(), 1u) << run.out << run.err;
        if (lines.size() != 1) continue;
        EXPECT_EQ(lines[0].rfind(messagePrefix + folder + "/", 0), 0u) << lines[0];
        Contents now = folderContents(folder);
        if (k <= lastReplacement) {
            EXPECT_EQ(now, old) << lines[0];
            continue;
        }
        if (call == "unlinkat") {
            // The old contents that could not be removed, named in the message.
            std::string left;
            for (const auto& [name, text] : now)
                if (!fresh.contains(name)) left = name;
            EXPECT_NE(lines[0].find(folder + "/" + left + ": "), std::string::npos) << lines[0];
            now.erase(left);
        }
        EXPECT_EQ(now, fresh) << lines[0];
    }
    return found;
}

void report(const char* tool, const Sweep& found) {
    std::string names;
    for (const auto& [name, count] : found.failedByName)
        names += " " + name + " " + std::to_string(count);
    std::printf("%s: %lu calls failed in turn:%s\n", tool, found.calls, names.c_str());
}

std::vector<std::string> importMessages(const CaughtRun& run) {
    EXPECT_EQ(run.out, "");
    return linesOf(run.err);
}

// The findings that name a file (every line but the summary).
std::vector<std::string> checkMessages(const CaughtRun& run) {
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines = linesOf(run.out);
    if (!lines.empty()) lines.pop_back();
    return lines;
}

TEST(WholeRunFaults, EveryFailingCallOfAnImportLeavesTheOldFilesOrTheNewSet) {
    FixtureDir dir;
    // The outbound and positions files are replaced, the return file made.
    const Contents old = {{"out.txt", "old outbound\n"}, {"pos.txt", "old positions\n"}};
    Sweep found = sweep(dir.path, old,
                        {"busroute-gtfs", "--positions", dir.path + "/pos.txt", GTFS_FEED_DIR,
                         dir.path + "/out.txt", dir.path + "/ret.txt"},
                        runGtfsImport, "busroute-gtfs: ", importMessages);
    report("busroute-gtfs", found);
}

// A drawing of some hundred kilobytes, written in several blocks.
struct LargeNetwork {
    FixtureDir dir;
    std::string outbound = dir.path + "/out.txt", back = dir.path + "/ret.txt";
    LargeNetwork() {
        std::string line, reversed;
        for (int i = 0; i < 1500; ++i) {
            std::string name = "Station " + std::to_string(i) + " on the long avenue";
            line += (i > 0 ? " - " : "") + name;
            reversed = name + (i > 0 ? " - " : "") + reversed;
        }
        writeFixture(outbound, file("Bus A\n" + line + "\n"));
        writeFixture(back, file("Bus A\n" + reversed + "\n"));
    }
};

TEST(WholeRunFaults, EveryFailingCallOfACheckLeavesTheOldDrawingOrTheNewOne) {
    LargeNetwork network;
    FixtureDir dir;
    const std::vector<std::string> args = {"busroute-check", "--dot", dir.path + "/network.dot",
                                           network.outbound, network.back};
    Sweep replacing = sweep(dir.path, {{"network.dot", "old drawing\n"}}, args, runCheckProgram, "",
                            checkMessages);
    report("busroute-check, a drawing replaced", replacing);
    EXPECT_GE(replacing.failedByName["write"], 3);
    Sweep making = sweep(dir.path, {}, args, runCheckProgram, "", checkMessages);
    report("busroute-check, a drawing made", making);
}

// checkRouteFiles, which the benchmarks and the fuzz target call without the command line,
// refuses a drawing over a route file as a finding.
TEST(CheckInProcess, ADrawingOverARouteFileIsAFinding) {
    FixtureDir dir, logs;
    const std::string outbound = dir.path + "/out.txt", back = dir.path + "/ret.txt";
    ASSERT_TRUE(writeFixture(outbound, file("Bus A\nA - B\n")));
    ASSERT_TRUE(writeFixture(back, file("Bus A\nB - A\n")));
    CheckRequest request{outbound.c_str(), back.c_str(), back.c_str(), false};
    CaughtRun run = runCaught(logs.path, [&] { return checkRouteFiles(request, stdout); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, back +
                           ": error: cannot write the drawing: it would replace a file this run "
                           "reads or writes\n"
                           "1 bus, 1 route pair, 2 stations, 2 hops: 1 error, 0 warnings\n");
    EXPECT_EQ(folderContents(dir.path),
              (Contents{{"out.txt", "Bus A\nA - B\n"}, {"ret.txt", "Bus A\nB - A\n"}}));
}

}  // namespace
