// One copy of the program per database: a lock on the database directory that the system lets go when the copy ends, however it ends.
#include "rules/database_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

// True when the lock is ours or the file system keeps none; false when another opening holds it.
bool lockExclusively(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
}

}  // namespace

DatabaseLock::DatabaseLock(const std::string& databaseDirectory) {
    fd_ = ::open(databaseDirectory.empty() ? "." : databaseDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    if (!lockExclusively(fd_)) {
        ::close(fd_);
        fd_ = -1;
        throw DatabaseInUse(inUseMessage(databaseDirectory));
    }
}

DatabaseLock::~DatabaseLock() {
    if (fd_ >= 0) ::close(fd_);   // closing the only descriptor lets go of the lock
}

std::string DatabaseLock::inUseMessage(const std::string& databaseDirectory) {
    std::string shown = databaseDirectory;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return "Программа уже работает с базой данных в каталоге " + shown + ". Вторая копия не запускается.";
}
