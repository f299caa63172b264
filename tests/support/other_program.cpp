// Another program that holds a table file open with a lock, in a process of its own, for the tests of what a held file refuses.
#include "support/other_program.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

OtherProgram::OtherProgram(const std::string& path, OpenMode mode) {
    int ready[2], hold[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(hold, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    const int operation = mode == OpenMode::Exclusive ? LOCK_EX : LOCK_SH;
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls here: the test process has other threads. The child
        // first lets go of every descriptor it inherited but its two pipe ends, so that it
        // keeps none of the test's own open table files alive.
        const int readyOut = ready[1], holdIn = hold[0];
        const unsigned low = static_cast<unsigned>(readyOut < holdIn ? readyOut : holdIn);
        const unsigned high = static_cast<unsigned>(readyOut < holdIn ? holdIn : readyOut);
        if (low > 3) ::close_range(3, low - 1, 0);
        if (high > low + 1) ::close_range(low + 1, high - 1, 0);
        ::close_range(high + 1, ~0U, 0);
        char answer = '0';
        const int fd = ::open(path.c_str(), O_RDWR);
        if (fd >= 0 && ::flock(fd, operation | LOCK_NB) == 0) answer = '1';
        (void)!::write(readyOut, &answer, 1);
        char c;
        while (::read(holdIn, &c, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    if (pid_ < 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        return;
    }
    releaseFd_ = hold[1];
    char answer = '0';
    while (::read(ready[0], &answer, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    holding_ = answer == '1';
}

OtherProgram::~OtherProgram() { release(); }

void OtherProgram::release() {
    if (releaseFd_ >= 0) ::close(releaseFd_);
    releaseFd_ = -1;
    if (pid_ > 0) {
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
    holding_ = false;
}
