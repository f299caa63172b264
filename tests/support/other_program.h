// Another program that holds a table file open with a lock, in a process of its own, for the tests of what a held file refuses.
#pragma once

#include <sys/types.h>

#include <string>

#include "data/record_store.h"

// Starts a child process that opens `path` and takes a shared or an exclusive lock on it, as
// another dBase program would, and waits until the lock is held. The process lets go of the
// file when the object is destroyed (or release() is called).
class OtherProgram {
public:
    OtherProgram(const std::string& path, OpenMode mode);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // The child holds the lock (false: it could not take it, or did not start).
    bool holding() const { return holding_; }
    void release();

private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;   // closing it tells the child to end
    bool holding_ = false;
};
