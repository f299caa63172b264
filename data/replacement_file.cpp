// The new file that takes a table file's place in one step, and the ones that replacements cut short (a killed pack) left beside it.
#include "data/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "data/file_lock.h"

namespace {

constexpr std::string_view kMarker = ".~new-";
constexpr std::size_t kUniqueLength = 6;   // what mkostemp puts in place of XXXXXX

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::string replacementTarget(const std::string& path) {
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    return target;
}

bool isReplacementName(std::string_view tableName, std::string_view name) {
    if (name.size() != tableName.size() + kMarker.size() + kUniqueLength) return false;
    if (name.substr(0, tableName.size()) != tableName || name.substr(tableName.size(), kMarker.size()) != kMarker)
        return false;
    for (char c : name.substr(tableName.size() + kMarker.size()))
        if (!isLetterOrDigit(c)) return false;
    return true;
}

int createReplacement(const std::string& target, OpenMode mode, std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = target + std::string(kMarker) + std::string(kUniqueLength, 'X');
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // Between its creation and the lock another opening may have taken the new file for a
        // leftover and removed it: then it is no longer the file of that name, and a new one is made.
        struct stat held {}, named {};
        if (lockFile(fd, mode) && ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && sameFile(held, named))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

void removeLeftoverReplacements(const std::string& target) {
    const auto slash = target.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string tableName = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isReplacementName(tableName, entry->d_name)) continue;
        // Only a plain file that nobody holds: a living pack keeps its replacement locked.
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}
