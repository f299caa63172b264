// Whole-file locks that keep other openings of a table file out: shared for reading and writing, exclusive for one holder.
#include "data/file_lock.h"

#include <sys/file.h>

#include <cerrno>

// flock(2) locks belong to the open file description, not to the process: a second open()
// of the same file, in this process or another, conflicts with the first one's lock. (POSIX
// record locks would not keep the same process out, and closing any descriptor of the file
// would drop them.)
bool lockFile(int fd, OpenMode mode) {
    const int operation = (mode == OpenMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (;;) {
        if (::flock(fd, operation) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        // The file system keeps no locks (ENOLCK, EINVAL on some network mounts): the file
        // is usable all the same, only without the guard.
        return errno != EBADF;
    }
}

void unlockFile(int fd) {
    while (::flock(fd, LOCK_UN) != 0 && errno == EINTR) {
    }
}
