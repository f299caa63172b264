// One copy of the program per database: a lock on the database directory that the system lets go when the copy ends, however it ends.
#pragma once

#include <string>

#include "data/errors.h"

// The lock cannot be had, so the program does not start on the directory's tables: another
// copy holds it (DatabaseInUse), or the directory cannot be opened to take it.
class DatabaseLockRefused : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// Another copy of the program works on the tables of the directory.
class DatabaseInUse : public DatabaseLockRefused {
public:
    using DatabaseLockRefused::DatabaseLockRefused;
};

// The program assumes that it alone works on its tables: two copies on one database would
// give two new invoices the same key and number, and one copy's deletion of an invoice would
// mark the other's lines deleted. The lock is flock(2) on the directory itself, so no file is
// left beside the tables, and the system lets go of it when the process ends, also when it is
// killed or crashes. Its descriptor is closed on exec, so that programs started from this one
// do not keep it.
class DatabaseLock {
public:
    // Takes the lock without waiting. Held by another copy: DatabaseInUse with the message the
    // user sees, which names the directory. A directory that exists but cannot be opened (one
    // that may be entered but not read): DatabaseLockRefused naming it, since every copy must
    // take the same lock, and another copy that can read the directory holds it there. A
    // directory that does not exist holds no tables to share and is not locked (opening its
    // tables then says so); on a file system that keeps no locks every copy starts, as the
    // tables themselves open there without their guard.
    explicit DatabaseLock(const std::string& databaseDirectory);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // "Программа уже работает с базой данных в каталоге … Вторая копия не запускается."
    static std::string inUseMessage(const std::string& databaseDirectory);
    // "Каталог базы данных … нельзя открыть: …" and why the program does not start.
    static std::string unlockableMessage(const std::string& databaseDirectory, int err);

private:
    int fd_ = -1;
};
