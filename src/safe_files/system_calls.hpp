// system_calls: every system call by which the safe writer changes the file system, in one
// table.
//
// Contract: gSystemCalls starts out as kRealSystemCalls, the calls themselves (the *at forms,
// so that every temporary file is named by its folder's descriptor and a short name). The
// writer makes these calls only through the table, so a test may put functions of its own in
// it (to fail the k-th call, say) and must put kRealSystemCalls back before it ends. Nothing
// else changes the table.
#pragma once

#include <sys/types.h>

struct SystemCalls {
    int (*openat)(int folder, const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* bytes, size_t size);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    // rename with renameat2's flags: 0, RENAME_NOREPLACE or RENAME_EXCHANGE
    int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned flags);
    int (*unlinkat)(int folder, const char* path, int flags);
};

extern const SystemCalls kRealSystemCalls;
extern SystemCalls gSystemCalls;
