// Tests of the safe writer in process: the checks of the targets, the sets written on the real
// calls, the fallbacks where the file system lacks a call (through the table of calls), the
// put-back when a replacement fails, and the signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include "route_fixtures.hpp"
#include "safe_files/safe_writer.hpp"
#include "system_call_faults.hpp"

namespace {

void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

using Contents = std::map<std::string, std::string>;

// ---- The checks ----------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    std::vector<std::string> paths;   // "@" stands for the case's folder
    std::vector<std::string> inputs;  // likewise
    Refusal refusal;
    std::size_t target = 0;
    std::size_t other = 0;
    std::string what{};
    int error = 0;
};

// The folder holds the file "a", the folder "d", the link "l" to "a", the links "c1" and "c2"
// in a circle, and the dangling links "dl" to "d/new" and "abs" to a file of the root folder
// that is not there.
const RefusalCase kRefusals[] = {
    {"EmptyPath", {"@/x", ""}, {}, Refusal::Empty, 1},
    {"TwoSpellingsOfANewFile", {"@/x", "@/d/../x"}, {}, Refusal::SameAsTarget, 0, 1},
    {"ALinkAndItsFile", {"@/x", "@/l", "@/a"}, {}, Refusal::SameAsTarget, 1, 2},
    {"ADanglingLinkAndTheFileItWouldMake", {"@/d/new", "@/dl"}, {}, Refusal::SameAsTarget, 0, 1},
    {"AnInput", {"@/x", "@/./a"}, {"@/in", "@/a"}, Refusal::SameAsInput, 1, 1},
    {"AFolder", {"@/d"}, {}, Refusal::CannotWrite, 0, 0, "cannot replace", EISDIR},
    {"LinksInACircle", {"@/c1"}, {}, Refusal::CannotWrite, 0, 0, "cannot replace", ELOOP},
    {"NoFolder",
     {"@/x", "@/none/x"},
     {},
     Refusal::CannotWrite,
     1,
     0,
     "cannot create a file beside it",
     ENOENT},
    {"AFileForAFolder",
     {"@/a/x"},
     {},
     Refusal::CannotWrite,
     0,
     0,
     "cannot create a file beside it",
     ENOTDIR},
    {"NoName", {"@/none/"}, {}, Refusal::CannotWrite, 0, 0, "cannot replace", EISDIR},
    {"ADot", {"@/none/."}, {}, Refusal::CannotWrite, 0, 0, "cannot replace", EISDIR},
    {"TwoDots", {"@/none/.."}, {}, Refusal::CannotWrite, 0, 0, "cannot replace", EISDIR},
    // Only looked at, never written: the file of the root folder that a link names.
    {"ALinkOutOfTheFolder",
     {"@/abs", "/busroute-test-nothing-here"},
     {},
     Refusal::SameAsTarget,
     0,
     1},
    {"MoreThanTheWriterTakes",
     {"@/v", "@/w", "@/x", "@/y", "@/z"},
     {},
     Refusal::CannotWrite,
     4,
     0,
     "cannot write",
     E2BIG},
    {"AllWell", {"@/a", "@/x", "@/dl"}, {"@/in"}, Refusal::None},
};

class TargetRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(TargetRefusals, ComeInTheirOrder) {
    const RefusalCase& c = GetParam();
    FixtureDir dir;
    put(dir.path + "/a", "a\n");
    ASSERT_EQ(mkdir((dir.path + "/d").c_str(), 0755), 0);
    ASSERT_EQ(symlink("a", (dir.path + "/l").c_str()), 0);
    ASSERT_EQ(symlink("c2", (dir.path + "/c1").c_str()), 0);
    ASSERT_EQ(symlink("c1", (dir.path + "/c2").c_str()), 0);
    ASSERT_EQ(symlink("d/new", (dir.path + "/dl").c_str()), 0);
    ASSERT_EQ(symlink("/busroute-test-nothing-here", (dir.path + "/abs").c_str()), 0);
    auto place = [&](std::vector<std::string> paths) {
        for (std::string& path : paths)
            if (!path.empty() && path[0] == '@') path = dir.path + path.substr(1);
        return paths;
    };
    const Contents before = folderContents(dir.path);
    TargetSet set;
    TargetCheck check = checkTargets(place(c.paths), place(c.inputs), set);
    EXPECT_EQ(check.refusal, c.refusal);
    EXPECT_EQ(check.target, c.target);
    EXPECT_EQ(check.other, c.other);
    EXPECT_EQ(check.what, c.what);
    EXPECT_EQ(check.error, c.error);
    EXPECT_EQ(refusalStatus(check), c.refusal == Refusal::None          ? 0
                                    : c.refusal == Refusal::CannotWrite ? 1
                                                                        : 2);
    EXPECT_EQ(folderContents(dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetRefusals, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// What the set is told about each target: replaced, made (through a dangling link too), or
// written in place.
TEST(TargetSets, SayHowEachTargetIsWritten) {
    FixtureDir dir;
    put(dir.path + "/a", "a\n");
    ASSERT_EQ(chmod((dir.path + "/a").c_str(), 0640), 0);
    ASSERT_EQ(mkdir((dir.path + "/d").c_str(), 0755), 0);
    ASSERT_EQ(symlink("d/new", (dir.path + "/dl").c_str()), 0);
    ASSERT_EQ(mkfifo((dir.path + "/fifo").c_str(), 0600), 0);
    TargetSet set;
    TargetCheck check =
        checkTargets({dir.path + "/a", dir.path + "/dl", dir.path + "/fifo"}, {}, set);
    ASSERT_EQ(check.refusal, Refusal::None);
    const Target& a = set.targets[0];
    EXPECT_TRUE(a.exists && !a.inPlace);
    EXPECT_EQ(a.mode, 0640u);
    EXPECT_EQ(a.folder + "/" + a.name, dir.path + "/a");
    const Target& made = set.targets[1];
    EXPECT_TRUE(!made.exists && !made.inPlace);
    EXPECT_EQ(made.folder + "/" + made.name, dir.path + "/d/new");
    const Target& fifo = set.targets[2];
    EXPECT_TRUE(fifo.inPlace && fifo.fifo && !fifo.regular);
}

// A regular target must not be the file that the run's own output goes to.
TEST(TargetSets, TheFilesOfStandardOutputAndErrorAreRefused) {
    FixtureDir logs;
    for (int fd : {1, 2}) {
        const std::string path = logs.path + (fd == 1 ? "/out" : "/err");
        TargetCheck check;
        runCaught(logs.path, [&] {
            TargetSet set;
            check = checkTargets({logs.path + "/other", path}, {}, set);
            return 0;
        });
        EXPECT_EQ(check.refusal, Refusal::SameAsOutput) << fd;
        EXPECT_EQ(check.target, 1u);
        EXPECT_EQ(check.other, static_cast<std::size_t>(fd));
    }
    // With standard output closed, no file is its.
    std::fflush(stdout);
    int saved = dup(1);
    close(1);
    TargetSet set;
    TargetCheck check = checkTargets({logs.path + "/out"}, {}, set);
    dup2(saved, 1);
    close(saved);
    EXPECT_EQ(check.refusal, Refusal::None);
}

// ---- Writing -------------------------------------------------------------------------------

// Checks and writes the paths; false with the message in error.
bool writeSet(const std::vector<std::string>& paths, const std::vector<std::string_view>& texts,
              std::string& error, bool* written = nullptr) {
    TargetSet set;
    TargetCheck check = checkTargets(paths, {}, set);
    if (check.refusal != Refusal::None) {
        error = "refused";
        return false;
    }
    WriteFailure failure;
    bool ok = writeTargets(set, texts, "test", failure);
    if (!ok) error = failureText(set, failure);
    if (written != nullptr) *written = failure.written;
    return ok;
}

mode_t modeOf(const std::string& path) {
    struct stat held {};
    return stat(path.c_str(), &held) == 0 ? held.st_mode & 07777 : 0;
}

// A big text, so that it takes several writes.
std::string bigText() {
    std::string text;
    for (int i = 0; text.size() < 200000; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST(SafeWriter, ReplacesAndMakesTheTargetsWithTheirModes) {
    FixtureDir dir;
    const std::string a = dir.path + "/a", b = dir.path + "/b", link = dir.path + "/link";
    put(a, "old a\n");
    ASSERT_EQ(chmod(a.c_str(), 0640), 0);
    ASSERT_EQ(symlink("b", link.c_str()), 0);
    std::string error;
    const std::string big = bigText();
    ASSERT_TRUE(writeSet({a, link}, {"new a\n", big}, error)) << error;
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(folderContents(dir.path), (Contents{{"a", "new a\n"}, {"b", big}, {"link", "-> b"}}));
    EXPECT_EQ(modeOf(a), 0640u);
    EXPECT_EQ(modeOf(b), 0666u & ~mask);
    // A target name of 255 bytes, the longest there is, leaves the temporary file room.
    const std::string longest = dir.path + "/" + std::string(255, 'n');
    ASSERT_TRUE(writeSet({a, longest}, {"", "longest\n"}, error)) << error;
    EXPECT_EQ(folderContents(dir.path).at(std::string(255, 'n')), "longest\n");
    EXPECT_EQ(folderContents(dir.path).at("a"), "");
}

// A device and a FIFO are written through; a FIFO without a reader is waited for, after a line
// that says so.
TEST(SafeWriter, WritesDevicesAndFifosInPlace) {
    FixtureDir dir, logs;
    const std::string null = dir.path + "/null", fifo = dir.path + "/fifo", a = dir.path + "/a";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        ASSERT_TRUE(writeSet({a, null}, {"a\n", bigText()}, error)) << error;
        struct stat held {};
        ASSERT_EQ(lstat(null.c_str(), &held), 0);
        EXPECT_TRUE(S_ISCHR(held.st_mode));
    }
    // A reader that is there already: no word of waiting.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CaughtRun run = runCaught(logs.path, [&] {
        return writeSet({fifo, a}, {"to the fifo\n", "a\n"}, error);
    });
    EXPECT_EQ(run.status, 1) << error;
    EXPECT_EQ(run.err, "");
    char got[64] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 12);
    EXPECT_STREQ(got, "to the fifo\n");
    close(reader);
    // A reader that comes later.
    std::string later;
    std::thread comes([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::ifstream in(fifo, std::ios::binary);
        later.assign(std::istreambuf_iterator<char>(in), {});
    });
    run = runCaught(logs.path, [&] { return writeSet({fifo}, {"waited for\n"}, error); });
    comes.join();
    EXPECT_EQ(run.status, 1) << error;
    EXPECT_EQ(run.err, "test: waiting for a reader of " + fifo + "\n");
    EXPECT_EQ(later, "waited for\n");
}

// A reader that leaves early and a file size limit are write errors like any other: the
// process lives on (SIGPIPE and SIGXFSZ ignored), the regular targets keep their bytes.
TEST(SafeWriter, AReaderThatLeavesAndAFileSizeLimitAreWriteErrors) {
    FixtureDir dir;
    const std::string fifo = dir.path + "/fifo", a = dir.path + "/a";
    put(a, "old a\n");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread leaves([&] {
        int fd = open(fifo.c_str(), O_RDONLY);
        char some[100];
        if (fd >= 0 && read(fd, some, sizeof some) >= 0) close(fd);
    });
    std::string error;
    EXPECT_FALSE(writeSet({a, fifo}, {"new a\n", bigText()}, error));
    leaves.join();
    EXPECT_EQ(error, fifo + ": cannot write: Broken pipe");
    EXPECT_EQ(folderContents(dir.path), (Contents{{"a", "old a\n"}, {"fifo", "?"}}));

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = rlim_t{64} * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool written = writeSet({a}, {bigText()}, error);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, a + ": cannot write: File too large");
    EXPECT_EQ(folderContents(dir.path), (Contents{{"a", "old a\n"}, {"fifo", "?"}}));
}

// ---- Where the file system lacks a call ------------------------------------------------------

struct FallbackCase {
    const char* name;
    // The errno a call fails with (0: it is made), given its name, flags and how many calls of
    // that name came before.
    int (*failure)(const std::string& call, unsigned flags, int before);
    bool ok;
    std::string message{};  // "@" for the folder
};

bool isTmpfile(unsigned flags) {
    return (flags & static_cast<unsigned>(O_TMPFILE)) == static_cast<unsigned>(O_TMPFILE);
}

const FallbackCase kFallbacks[] = {
    {"NoUnnamedFiles",
     [](const std::string& call, unsigned flags, int) {
         return call == "openat" && isTmpfile(flags) ? EOPNOTSUPP : 0;
     },
     true},
    {"NoUnnamedFilesSaidWithEISDIR",
     [](const std::string& call, unsigned flags, int) {
         return call == "openat" && isTmpfile(flags) ? EISDIR : 0;
     },
     true},
    {"NoUnnamedFilesSaidWithEINVAL",
     [](const std::string& call, unsigned flags, int) {
         return call == "openat" && isTmpfile(flags) ? EINVAL : 0;
     },
     true},
    {"NoUnnamedFilesAndNoRoom",
     [](const std::string& call, unsigned flags, int) {
         if (call != "openat") return 0;
         if (isTmpfile(flags)) return EOPNOTSUPP;
         return (flags & O_EXCL) != 0 ? ENOSPC : 0;
     },
     false, "@/a: cannot create a file beside it: No space left on device"},
    {"NoUnnamedFilesAndEveryNameTaken",
     [](const std::string& call, unsigned flags, int) {
         if (call != "openat") return 0;
         if (isTmpfile(flags)) return EOPNOTSUPP;
         return (flags & O_EXCL) != 0 ? EEXIST : 0;
     },
     false, "@/a: cannot create a file beside it: File exists"},
    {"EveryNameTakenForTheUnnamed",
     [](const std::string& call, unsigned flags, int) {
         return call == "linkat" && flags != 0 ? EEXIST : 0;
     },
     false, "@/a: cannot create a file beside it: File exists"},
    {"NoUnnamedFilesAndANameTaken",
     [](const std::string& call, unsigned flags, int before) {
         if (call != "openat") return 0;
         if (isTmpfile(flags)) return EOPNOTSUPP;
         return (flags & O_EXCL) != 0 && before < 3 ? EEXIST : 0;
     },
     true},
    {"ANameTakenForTheUnnamed",
     [](const std::string& call, unsigned, int before) {
         return call == "linkat" && before == 0 ? EEXIST : 0;
     },
     true},
    {"NoExchange",
     [](const std::string& call, unsigned flags, int) {
         return call == "renameat2" && flags != 0 ? EINVAL : 0;
     },
     true},
    {"NoExchangeAndABackupNameTaken",
     [](const std::string& call, unsigned flags, int before) {
         if (call == "renameat2" && flags != 0) return EINVAL;
         return call == "linkat" && flags == 0 && before == 3 ? EEXIST : 0;
     },
     true},
    {"NoExchangeSaidWithENOSYS",
     [](const std::string& call, unsigned flags, int) {
         return call == "renameat2" && flags != 0 ? ENOSYS : 0;
     },
     true},
    {"NoExchangeSaidWithEOPNOTSUPP",
     [](const std::string& call, unsigned flags, int) {
         return call == "renameat2" && flags != 0 ? EOPNOTSUPP : 0;
     },
     true},
    {"NoExchangeAndEveryBackupNameTaken",
     [](const std::string& call, unsigned flags, int) {
         if (call == "renameat2" && flags != 0) return EINVAL;
         return call == "linkat" && flags == 0 ? EEXIST : 0;
     },
     false, "@/a: cannot replace: File exists"},
    // The new file linked in is removed again when a later target fails.
    {"NoNoReplaceAndALaterFailure",
     [](const std::string& call, unsigned flags, int before) {
         if (call == "renameat2" && flags == RENAME_NOREPLACE) return EINVAL;
         return call == "renameat2" && before == 3 ? EIO : 0;
     },
     false, "@/d: cannot replace: Input/output error"},
    // The second target cannot be backed up, or not renamed over: the first is put back.
    {"NoExchangeNorLink",
     [](const std::string& call, unsigned flags, int before) {
         if (call == "renameat2" && flags != 0) return EINVAL;
         return call == "linkat" && flags == 0 && before >= 3 ? EPERM : 0;
     },
     false, "@/b: cannot replace: Operation not permitted"},
    {"NoExchangeAndTheRenameFails",
     [](const std::string& call, unsigned flags, int before) {
         if (call == "renameat2" && flags != 0) return EINVAL;
         return call == "renameat2" && flags == 0 && before == 3 ? EIO : 0;
     },
     false, "@/b: cannot replace: Input/output error"},
    {"NoNoReplaceNorLink",
     [](const std::string& call, unsigned flags, int) {
         if (call == "renameat2" && flags == RENAME_NOREPLACE) return EINVAL;
         return call == "linkat" && flags == 0 ? EPERM : 0;
     },
     false, "@/c: cannot replace: Operation not permitted"},
    {"AWriteInterrupted",
     [](const std::string& call, unsigned, int before) {
         return call == "write" && before == 1 ? EINTR : 0;
     },
     true},
    {"AWriteThatTakesNothing",
     [](const std::string& call, unsigned, int before) {
         return call == "write" && before == 1 ? kTakesNothing : 0;
     },
     false, "@/b: cannot write: Input/output error"},
};

class Fallbacks : public testing::TestWithParam<FallbackCase> {};

// Four targets: a, b and d replaced, c made; b's text takes several writes.
TEST_P(Fallbacks, KeepTheSetWholeOrAsItWas) {
    const FallbackCase& c = GetParam();
    FixtureDir dir;
    const std::string a = dir.path + "/a", b = dir.path + "/b", cPath = dir.path + "/c";
    const std::string d = dir.path + "/d";
    put(a, "old a\n");
    put(b, "old b\n");
    put(d, "old d\n");
    const Contents before = folderContents(dir.path);
    const std::string big = bigText();
    std::string error;
    bool ok = false;
    {
        FaultyCalls faulty;
        std::map<std::string, int> seen;
        callFaults().failure = [&](const std::string& call, unsigned long, unsigned flags) {
            return c.failure(call, flags, seen[call]++);
        };
        ok = writeSet({a, b, cPath, d}, {"new a\n", big, "new c\n", "new d\n"}, error);
    }
    EXPECT_EQ(ok, c.ok) << error;
    if (c.ok) {
        EXPECT_EQ(folderContents(dir.path),
                  (Contents{{"a", "new a\n"}, {"b", big}, {"c", "new c\n"}, {"d", "new d\n"}}));
    } else {
        EXPECT_EQ(error, replaced(c.message, "@", dir.path));
        EXPECT_EQ(folderContents(dir.path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Fallbacks, testing::ValuesIn(kFallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- When putting back fails too -------------------------------------------------------------

// The replacement of b fails, and so does putting a back: the message says where a's old
// contents are kept, and they are kept there.
// Where the file system has no exchange, alike.
TEST(SafeWriter, AnOldFileThatCannotBePutBackIsNamed) {
    for (bool exchange : {true, false}) {
        SCOPED_TRACE(exchange ? "exchanged" : "backed up");
        FixtureDir dir;
        const std::string a = dir.path + "/a", b = dir.path + "/b";
        put(a, "old a\n");
        put(b, "old b\n");
        std::string error;
        {
            FaultyCalls faulty;
            int replacements = 0;
            callFaults().failure = [&](const std::string& call, unsigned long, unsigned flags) {
                if (call != "renameat2") return 0;
                if (!exchange && flags != 0) return EINVAL;
                return ++replacements >= 2 ? EIO : 0;
            };
            EXPECT_FALSE(writeSet({a, b}, {"new a\n", "new b\n"}, error));
        }
        Contents contents = folderContents(dir.path);
        ASSERT_EQ(contents.size(), 3u);
        EXPECT_EQ(contents.at("a"), "new a\n");
        EXPECT_EQ(contents.at("b"), "old b\n");
        std::string kept;
        for (const auto& [name, text] : contents)
            if (name != "a" && name != "b") kept = name;
        EXPECT_EQ(contents.at(kept), "old a\n");
        EXPECT_EQ(error,
                  b + ": cannot replace (and " + a +
                      " cannot be put back: Input/output error; its old contents are kept in " +
                      dir.path + "/" + kept + "): Input/output error");
    }
}

// Past the last replacement the new set stays, whatever fails; the first failure is told.
TEST(SafeWriter, FailuresAfterTheLastReplacementLeaveTheNewSet) {
    FixtureDir dir;
    const std::string a = dir.path + "/a", b = dir.path + "/b";
    put(a, "old a\n");
    put(b, "old b\n");
    std::string error;
    bool written = false;
    {
        FaultyCalls faulty;
        bool replaced = false;
        callFaults().failure = [&](const std::string& call, unsigned long, unsigned) {
            replaced = replaced || call == "renameat2";
            return replaced && (call == "fsync" || call == "unlinkat") ? EIO : 0;
        };
        EXPECT_FALSE(writeSet({a, b}, {"new a\n", "new b\n"}, error, &written));
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(error, a + ": cannot flush its folder to the disk: Input/output error");
    Contents contents = folderContents(dir.path);
    EXPECT_EQ(contents.size(), 4u);
    EXPECT_EQ(contents.at("a"), "new a\n");
    EXPECT_EQ(contents.at("b"), "new b\n");
}

// A target in place that cannot be opened, written or closed leaves the regular targets as
// they were; the first error is the one told.
TEST(SafeWriter, FailuresInPlaceLeaveTheRegularTargets) {
    FixtureDir dir;
    const std::string a = dir.path + "/a", fifo = dir.path + "/fifo";
    put(a, "old a\n");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::pair<int (*)(const std::string&, unsigned, int), std::string> cases[] = {
        {[](const std::string& call, unsigned flags, int) {
             return call == "openat" && (flags & O_NONBLOCK) != 0 ? EACCES : 0;
         },
         "Permission denied"},
        {[](const std::string& call, unsigned, int before) {
             return call == "close" && before == 0 ? EIO : 0;
         },
         "Input/output error"},
        {[](const std::string& call, unsigned, int before) {
             if (call == "write" && before == 1) return ENOSPC;
             return call == "close" && before == 0 ? EIO : 0;
         },
         "No space left on device"},
    };
    for (const auto& one : cases) {
        auto* failure = one.first;
        const std::string& reason = one.second;
        SCOPED_TRACE(reason);
        std::string error;
        {
            FaultyCalls faulty;
            std::map<std::string, int> seen;
            callFaults().failure = [&](const std::string& call, unsigned long, unsigned flags) {
                return failure(call, flags, seen[call]++);
            };
            EXPECT_FALSE(writeSet({a, fifo}, {"new a\n", "to the fifo\n"}, error));
        }
        EXPECT_EQ(error, fifo + ": cannot write: " + reason);
        EXPECT_EQ(folderContents(dir.path), (Contents{{"a", "old a\n"}, {"fifo", "?"}}));
        char drained[64];
        while (read(reader, drained, sizeof drained) > 0) {
        }
    }
    close(reader);
}

// A new file that cannot be removed again is named as well.
TEST(SafeWriter, ANewFileThatCannotBeRemovedIsNamed) {
    FixtureDir dir;
    const std::string a = dir.path + "/a", b = dir.path + "/b";
    put(b, "old b\n");
    std::string error;
    {
        FaultyCalls faulty;
        callFaults().failure = [&](const std::string& call, unsigned long, unsigned flags) {
            if (call == "renameat2" && flags == RENAME_EXCHANGE) return EIO;
            return call == "unlinkat" ? EACCES : 0;
        };
        EXPECT_FALSE(writeSet({a, b}, {"new a\n", "new b\n"}, error));
    }
    EXPECT_EQ(error, b + ": cannot replace (and the new " + a +
                         " cannot be removed: Permission denied): Input/output error");
    Contents contents = folderContents(dir.path);
    EXPECT_EQ(contents.at("a"), "new a\n");
    EXPECT_EQ(contents.at("b"), "old b\n");
}

// ---- Signals -------------------------------------------------------------------------------

// SIGINT, SIGTERM and SIGHUP while the set waits on a FIFO remove the named temporary files
// (here named from the start, as where the file system has no unnamed ones) and end the
// process by the signal.
TEST(SafeWriter, EndingSignalsRemoveTheTemporaryFiles) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        FixtureDir dir, logs;
        const std::string a = dir.path + "/a", fifo = dir.path + "/fifo";
        const std::string log = logs.path + "/log";
        put(a, "old a\n");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 2);
            for (int s : {SIGINT, SIGTERM, SIGHUP})
                std::signal(s, SIG_DFL);
            FaultyCalls faulty;
            callFaults().failure = [](const std::string& call, unsigned long, unsigned flags) {
                return call == "openat" && isTmpfile(flags) ? EOPNOTSUPP : 0;
            };
            std::string error;
            writeSet({a, fifo}, {"new a\n", "never read\n"}, error);
            _exit(3);
        }
        // It waits once it has said so.
        std::string line;
        for (int tries = 0; tries < 500 && line.empty(); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(log);
            std::getline(in, line);
        }
        EXPECT_EQ(line, "test: waiting for a reader of " + fifo);
        EXPECT_EQ(folderContents(dir.path).size(), 3u) << "no named temporary file while it waits";
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(folderContents(dir.path), (Contents{{"a", "old a\n"}, {"fifo", "?"}}));
    }
}

}  // namespace
