// safe_writer: a set of output files written whole or not at all.
//
// Contract: checkTargets looks at the targets before the run reads anything, in this order:
// a target that is empty (a wrong command line), a target that names the same file as another
// target or as an input of the run, a regular target that is the file standard output or
// standard error writes to (each of these: status 2), then a target that cannot be written:
// a folder, links in a circle, a folder that does not exist or cannot be written, a file in
// place that cannot be written (status 1); more than kMaxTargets paths are refused alike, the
// first past the limit named (E2BIG). It fills the set with what writeTargets needs.
// A symbolic link is followed, a dangling one to the file it would name, which is then made.
//
// writeTargets gives target i the bytes texts[i] (one text per target), in five steps:
// (1) every regular target (one that is a regular file or does not exist yet) gets a temporary
// file in its folder, without a name where the file system allows it, else under a short name
// of its own (".busroute-" and six letters), written whole with the target's mode (a new one:
// 0666 less the umask) and flushed to the disk; (2) the targets written in place (terminals,
// FIFOs, devices, and a regular file that is a mount point, which cannot be renamed over) are
// written, a FIFO without a reader after a line on standard error that says it waits for one;
// (3) the regular targets are replaced one after the other: each exchanged with its temporary
// in one call (renameat2 RENAME_EXCHANGE), a new one linked in without replacing anything, so
// that when one fails the ones before it are exchanged back; (4) their folders are flushed;
// (5) the old contents, now under the temporaries' names, are removed. A failure in (1) to (3)
// leaves every regular target as it was; one in (4) or (5) leaves the new set in place, and
// `written` is set. Where the file system has no exchange, the old file gets a second name
// before the new one is renamed over it, and a failure puts it back by that name; where it
// cannot link either, the target is not replaced (a failure). While it writes, SIGINT, SIGTERM
// and SIGHUP remove every named temporary file and then end the process as the signal does,
// and SIGPIPE and SIGXFSZ are ignored, so a reader that leaves and a file size limit are write
// errors; the signals are held back from step (3) on and reach the process after step (5).
// Every system call that changes a file goes through gSystemCalls (system_calls.hpp).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// At most this many targets in one set.
constexpr std::size_t kMaxTargets = 4;

struct Target {
    std::string given;     // as the caller gave it, for messages
    std::string folder;    // the folder it is made in (links of the last part followed)
    std::string name;      // its name there
    bool exists = false;   // a regular target: it is replaced, not made
    bool inPlace = false;  // written through, never replaced
    bool fifo = false;     // in place, and opening it waits for a reader
    bool regular = false;  // in place and a regular file (a mount point): truncated first
    mode_t mode = 0;       // a regular target's mode
};

struct TargetSet {
    std::vector<Target> targets;
};

enum class Refusal {
    None,
    Empty,         // status 2: the path is empty
    SameAsTarget,  // status 2: other is the index of the other target
    SameAsInput,   // status 2: other is the index of the input
    SameAsOutput,  // status 2: other is 1 (standard output) or 2 (standard error)
    CannotWrite,   // status 1: what and error say why
};

struct TargetCheck {
    Refusal refusal = Refusal::None;
    std::size_t target = 0;  // the target refused
    std::size_t other = 0;
    const char* what = "";  // CannotWrite: "cannot replace", "cannot create a file beside it",
                            // "cannot write"
    int error = 0;          // CannotWrite: the errno
};

// What went wrong in writeTargets: target's given path, what, and the errno's text make the
// message; written tells that the new set is in place all the same.
struct WriteFailure {
    std::size_t target = 0;
    std::string what;
    int error = 0;
    bool written = false;
};

TargetCheck checkTargets(const std::vector<std::string>& paths,
                         const std::vector<std::string>& inputs, TargetSet& set);

// The status a refusal ends the run with: 0, 1 or 2.
int refusalStatus(const TargetCheck& check);

// Precondition: the set came from checkTargets without a refusal; one text per target.
// programName heads the line said before waiting on a FIFO.
bool writeTargets(const TargetSet& set, const std::vector<std::string_view>& texts,
                  const char* programName, WriteFailure& failure);

// "GIVEN: WHAT: REASON", the message of a failure or of a CannotWrite refusal.
std::string failureText(const TargetSet& set, const WriteFailure& failure);
std::string refusalText(const std::string& given, const TargetCheck& check);
