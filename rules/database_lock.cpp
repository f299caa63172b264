// One copy of the program per database: a lock on the database directory that the system lets go when the copy ends, however it ends.
#include "rules/database_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// True when the lock is ours or the file system keeps none; false when another opening holds it.
bool lockExclusively(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
}

// The directory as the messages name it: as given, without a closing slash; "." for none.
std::string shownDirectory(const std::string& databaseDirectory) {
    std::string shown = databaseDirectory.empty() ? "." : databaseDirectory;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return shown;
}

}  // namespace

DatabaseLock::DatabaseLock(const std::string& databaseDirectory) {
    // flock needs a descriptor that is open for reading: a directory opened only as a path
    // (O_PATH) cannot be locked, and a directory opens for reading only where it may be read.
    fd_ = ::open(databaseDirectory.empty() ? "." : databaseDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return;
        throw DatabaseLockRefused(unlockableMessage(databaseDirectory, errno));
    }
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
    return "Программа уже работает с базой данных в каталоге " + shownDirectory(databaseDirectory) +
           ". Вторая копия не запускается.";
}

std::string DatabaseLock::unlockableMessage(const std::string& databaseDirectory, int err) {
    // Refused access: the directory itself may not be read (though it may be entered), or a
    // directory on the way to it may not be entered.
    const char* path = databaseDirectory.empty() ? "." : databaseDirectory.c_str();
    const std::string why = err != EACCES && err != EPERM
                                ? "системная ошибка " + std::to_string(err) + " (" + std::strerror(err) + ")"
                            : ::access(path, X_OK) == 0 ? "нет права читать каталог"
                                                        : "нет доступа";
    return "Каталог базы данных " + shownDirectory(databaseDirectory) + " нельзя открыть: " + why +
           ". Без этого программа не может убедиться, что с его таблицами не работает другая её копия, "
           "и не запускается.";
}
