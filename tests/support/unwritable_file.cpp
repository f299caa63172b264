// A table file that the test process cannot write, as a read-only or unchangeable file is to the program, for the tests of what such a file refuses.
#include "support/unwritable_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Sets or clears the unchangeable attribute; false with errno set when the file system or the
// process's rights do not allow it.
bool setImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    const int err = errno;
    ::close(fd);
    errno = err;
    return done;
}

}  // namespace

UnwritableFile::UnwritableFile(std::string path) : path_(std::move(path)) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        why_ = path_ + ": " + std::strerror(errno);
        return;
    }
    if (::geteuid() != 0) {
        modeChanged_ = ::chmod(path_.c_str(), st.st_mode & 07555) == 0;
        mode_ = st.st_mode & 07777;
    } else {
        immutable_ = setImmutable(path_, true);
        if (!immutable_) {
            why_ = std::string("run as root, and the unchangeable attribute cannot be set here (") + std::strerror(errno) +
                   "): no way to keep root from writing the file";
            return;
        }
    }
    ok_ = ::access(path_.c_str(), W_OK) != 0;
    if (!ok_) why_ = "the file stays writable for this process";
}

void UnwritableFile::restore() {
    if (immutable_) setImmutable(path_, false);
    if (modeChanged_) ::chmod(path_.c_str(), mode_);
    immutable_ = modeChanged_ = false;
}
