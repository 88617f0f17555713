// system_calls: the table filled with the real calls.
#include "safe_files/system_calls.hpp"

#include <fcntl.h>
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): renameat2 is declared here only
#include <sys/stat.h>
#include <unistd.h>

namespace {

// openat's mode is a variadic argument; the table's entry takes it always.
int openAt(int folder, const char* path, int flags, mode_t mode) {
    return ::openat(folder, path, flags, mode);
}

}  // namespace

const SystemCalls kRealSystemCalls = {openAt,  ::write,  ::fchmod,    ::fsync,
                                      ::close, ::linkat, ::renameat2, ::unlinkat};

SystemCalls gSystemCalls = kRealSystemCalls;
