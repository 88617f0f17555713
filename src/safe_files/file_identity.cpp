// file_identity: stat for the files that exist, the resolved folder for those that do not.
#include "safe_files/file_identity.hpp"

#include <linux/limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// Where a file that does not exist yet would be made: its folder resolved, and its name.
std::string placeOf(const std::string& given) {
    std::string path;
    if (!followLinks(given, path)) return given;
    char* folder = realpath(folderOf(path).c_str(), nullptr);
    if (!folder) return path;
    std::string place = std::string(folder) + "/" + nameOf(path);
    std::free(folder);  // NOLINT(cppcoreguidelines-no-malloc): realpath's buffer comes from malloc
    return place;
}

}  // namespace

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool followLinks(const std::string& given, std::string& path) {
    constexpr int kMaxLinks = 40;  // the kernel's own limit on links in one lookup
    path = given;
    std::vector<char> target(PATH_MAX);
    for (int links = 0; links <= kMaxLinks; ++links) {
        ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0) return true;  // not a link, or not there: the path names the file itself
        std::string to(target.data(), static_cast<std::size_t>(n));
        path = to[0] == '/' ? to : folderOf(path) + "/" + to;
    }
    return false;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat atA {
    }, atB{};
    bool hasA = stat(a.c_str(), &atA) == 0, hasB = stat(b.c_str(), &atB) == 0;
    if (hasA && hasB) return atA.st_dev == atB.st_dev && atA.st_ino == atB.st_ino;
    if (hasA || hasB) return false;
    return placeOf(a) == placeOf(b);
}

bool sameAsOpenFile(const std::string& path, int fd) {
    struct stat open {
    }, named{};
    return fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
