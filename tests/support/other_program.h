// Another program on the tests' tables, in a process of its own: it holds a table file locked, opens a table, holds a database as another copy, or packs a table until it is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/record_store.h"

// A run of the tests' own small program (programs/other_program_main.cpp), started by
// posix_spawn, so that it shares no memory, no descriptor and no lock with the test process.
// Its input and output are pipes: it writes what it has to say, and ends when its input does.
class ProgramRun {
public:
    explicit ProgramRun(const std::vector<std::string>& arguments);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ > 0; }
    // Reads `n` bytes of the program's output; false when it ended before.
    bool read(void* bytes, std::size_t n);
    // Ends the program's input, and waits for its end. Its exit code (-1: it was killed, did
    // not start, or has been waited for before).
    int end();
    // Kills the program with SIGKILL and waits for its end (its input stays open).
    void kill();

private:
    int wait();

    pid_t pid_ = -1;
    int input_ = -1;    // the program's input, written here
    int output_ = -1;   // the program's output, read here
};

// Opens the table at `path` in another program as the program opens its tables, and waits
// for its end: 0 opened, 1 refused (DatabaseError), anything else another failure.
int openInOtherProgram(const std::string& path, OpenMode mode);

// Another copy of the program that takes the lock of one copy per database on `directory`;
// the constructor waits until it has tried. It holds the lock until end() or kill().
class OtherCopy {
public:
    explicit OtherCopy(const std::string& directory);

    bool holdsLock() const { return holding_; }
    void end() { run_.end(); }     // the copy ends as a program ends
    void kill() { run_.kill(); }   // the copy dies without a chance to let go of anything

private:
    ProgramRun run_;
    bool holding_ = false;
};

// Another program that opens `path` and takes a shared or an exclusive lock on it, as another
// dBase program would; the constructor waits until the lock is held. The program lets go of
// the file when the object is destroyed (or release() is called).
class OtherProgram {
public:
    OtherProgram(const std::string& path, OpenMode mode);

    // The program holds the lock (false: it could not take it, or did not start).
    bool holding() const { return holding_; }
    void release();

private:
    ProgramRun run_;
    bool holding_ = false;
};

// Another program that opens the table at `path` and packs it, again and again, until it is
// killed; the constructor waits until the table is open. With `keepMemory`, the program first
// starts a second process that shares its memory (not its descriptors) and outlives it until
// this object is destroyed: what the program had mapped stays mapped after its end.
class PackingProgram {
public:
    PackingProgram(const std::string& path, bool keepMemory);
    ~PackingProgram();
    PackingProgram(const PackingProgram&) = delete;
    PackingProgram& operator=(const PackingProgram&) = delete;

    bool packing() const { return packing_; }
    // Kills the program with SIGKILL `after` the table was open, and waits for its end.
    void kill(std::chrono::microseconds after);

private:
    ProgramRun run_;
    bool packing_ = false;
    pid_t memoryKeeper_ = -1;
    std::chrono::steady_clock::time_point opened_;
};
