// route_fixtures: the two route files of an end-to-end run, written where the run can find them.
//
// Contract: a FixtureDir makes a folder of its own under $TMPDIR (or /tmp) and removes it, with
// everything in it, when it goes; rows that run in parallel, from more than one build, never
// share a file. writeFixture puts a fixture at a path and nothing else. runOnRouteFiles does both
// around one run of the busroute binary of this build. Nothing here needs GoogleTest.
#pragma once

#include <string>

#include "run_program.hpp"

// What stands at the place of a route file in a run.
struct FixtureFile {
    enum class Kind {
        File,       // a file holding bytes
        Directory,  // a directory where the file should be
        Missing,    // a path with nothing at it
        Omitted,    // no path on the command line at all
    };
    Kind kind;
    std::string bytes;  // the file's contents, byte for byte; empty for every other kind
};

FixtureFile file(const std::string& bytes);
// Inline, so that each is built before any table of a test file that includes this header;
// defined in another file, a table could be built first and see them still zero (a file).
inline const FixtureFile kDirectory = {FixtureFile::Kind::Directory, ""};
inline const FixtureFile kMissing = {FixtureFile::Kind::Missing, ""};
inline const FixtureFile kOmitted = {FixtureFile::Kind::Omitted, ""};

struct FixtureDir {
    std::string path;  // empty when the folder could not be made

    FixtureDir();
    ~FixtureDir();
    FixtureDir(const FixtureDir&) = delete;
    FixtureDir& operator=(const FixtureDir&) = delete;
};

// Puts fixture at path (nothing for Missing and Omitted); false when it cannot be made.
bool writeFixture(const std::string& path, const FixtureFile& fixture);

// text with every from in it replaced by to: a placeholder in an expected text by a path, or a
// path in a program's output by its placeholder.
std::string replaced(std::string text, const std::string& from, const std::string& to);

// What the fresh folder's path reads as in the standard error of runOnRouteFiles, and the paths
// of the two route files in it, so that a row can expect a message that names one of its files.
inline const std::string kFixtureDir = "{dir}";
inline const std::string kOutboundFixture = kFixtureDir + "/outbound";
inline const std::string kReturnFixture = kFixtureDir + "/return";

// Writes outbound and back at kOutboundFixture and kReturnFixture in a fresh FixtureDir and
// runs busroute on their paths, in that order (an omitted one is left off the command line),
// with input as its standard input. Fixtures that cannot be written show as exitStatus -1, with
// the reason in err.
ProgramResult runOnRouteFiles(const FixtureFile& outbound, const FixtureFile& back,
                              const std::string& input);
