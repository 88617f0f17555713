// output_file: a temporary file beside the target, renamed into place once it is whole.
#include "check/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The folder part of a path, with its slash ("dir/"), or "" for a name in the working folder.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a file made by fopen would get: 0666 less the umask, which can only be read by
// setting it.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool isFifo(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISFIFO(status.st_mode);
}

bool openOutput(const char* path, OutputFile& out) {
    out = OutputFile{};
    out.path = path;
    struct stat status {};
    bool exists = stat(path, &status) == 0;
    if (exists && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        out.stream = std::fopen(path, "w");
        return out.stream != nullptr;
    }
    mode_t mode = exists && S_ISREG(status.st_mode) ? status.st_mode & 07777 : newFileMode();
    struct stat link {};
    if (exists && S_ISREG(status.st_mode) && lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
        char* resolved = realpath(path, nullptr);
        if (resolved != nullptr) out.path = resolved;
        std::free(resolved);
    }
    // A hidden name, so that a listing of the folder does not show it while it is written.
    std::string temp = folderOf(out.path) + "." + nameOf(out.path) + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    out.tempPath = temp;
    if (fchmod(fd, mode) != 0 || (out.stream = fdopen(fd, "w")) == nullptr) {
        int error = errno;
        close(fd);
        unlink(temp.c_str());
        out.tempPath.clear();
        errno = error;
        return false;
    }
    return true;
}

bool closeOutput(OutputFile& out) {
    if (out.stream == nullptr) return true;
    bool ok = std::fflush(out.stream) == 0 && !std::ferror(out.stream);
    // The bytes reach the disk before the name does, so that a crash leaves the old file or the
    // whole new one.
    if (ok && !out.tempPath.empty() && fsync(fileno(out.stream)) != 0 && errno != EINVAL)
        ok = false;
    int error = errno;
    if (std::fclose(out.stream) != 0 && ok) {
        ok = false;
        error = errno;
    }
    out.stream = nullptr;
    if (!out.tempPath.empty()) {
        if (ok && std::rename(out.tempPath.c_str(), out.path.c_str()) != 0) {
            ok = false;
            error = errno;
        }
        if (!ok) unlink(out.tempPath.c_str());
        out.tempPath.clear();
    }
    errno = error;
    return ok;
}

bool sameFile(const char* a, const char* b) {
    struct stat x {};
    struct stat y {};
    return stat(a, &x) == 0 && stat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}
