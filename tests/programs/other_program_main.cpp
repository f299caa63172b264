// Another program on the tests' tables, run as a program of its own: it holds a table file with a lock, opens a table, holds a database as another copy, or packs a table until it is killed.
//
//   other_program hold PATH shared|exclusive
//       opens the file, takes the lock without waiting, writes '1' (held) or '0' to its output,
//       and keeps the lock until its input ends.
//   other_program open PATH shared|exclusive
//       opens the table as the program does and ends: 0 opened, 1 refused, 2 another failure.
//   other_program copy DIRECTORY
//       takes the lock of one program copy per database as the program's start does, writes '1'
//       (taken) or '0' to its output, and keeps it until its input ends.
//   other_program pack PATH [keep-memory]
//       opens the table, writes '1' to its output, then packs it in the program's two ways,
//       by turns, until it is killed. With keep-memory it first starts a second process that
//       shares its memory, not its descriptors, and lives until the input ends (as a process
//       that reads another's memory keeps it while it reads); its number follows the '1'.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "data/dataset_routines.h"
#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/messages.h"
#include "data/table.h"
#include "rules/database_lock.h"

namespace {

bool writeAll(const void* bytes, std::size_t n) { return ::write(STDOUT_FILENO, bytes, n) == static_cast<ssize_t>(n); }

// Blocks until the input ends.
void waitForEndOfInput() {
    char c;
    for (;;) {
        const ssize_t r = ::read(STDIN_FILENO, &c, 1);
        if (r == 0 || (r < 0 && errno != EINTR)) return;
    }
}

int hold(const std::string& path, const std::string& mode) {
    const int operation = mode == "exclusive" ? LOCK_EX : LOCK_SH;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    const char answer = fd >= 0 && ::flock(fd, operation | LOCK_NB) == 0 ? '1' : '0';
    if (!writeAll(&answer, 1)) return 1;
    waitForEndOfInput();
    return 0;
}

int open(const std::string& path, const std::string& mode) {
    try {
        DbfFile::open(path, mode == "exclusive" ? OpenMode::Exclusive : OpenMode::Shared);
        return 0;
    } catch (const DatabaseError&) {
        return 1;
    } catch (...) {
        return 2;
    }
}

int copy(const std::string& directory) {
    char answer = '0';
    try {
        DatabaseLock lock(directory);
        answer = '1';
        if (!writeAll(&answer, 1)) return 1;
        waitForEndOfInput();
        return 0;
    } catch (const DatabaseError&) {
        return writeAll(&answer, 1) ? 0 : 1;
    }
}

// The second process of keep-memory: it shares the packer's memory, so it makes plain system
// calls only (no errno, no library state), and ends when the input does.
alignas(16) char siblingStack[64 * 1024];

// Not instrumented: the sanitizers' per-thread state belongs to the process it shares.
__attribute__((no_sanitize("address", "undefined"))) int sibling(void*) {
    char c;
    while (::syscall(SYS_read, STDIN_FILENO, &c, 1) > 0) {
    }
    ::syscall(SYS_exit, 0);
    return 0;
}

class ErrorsToStandardError : public Messages {
public:
    bool askYesNo(const std::string&) override { return false; }
    void showMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void showError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

int pack(const std::string& path, bool keepMemory) {
    std::int32_t siblingPid = 0;
    if (keepMemory) {
        // Started before the table is opened: its copy of the descriptors holds no table file.
        siblingPid = ::clone(sibling, siblingStack + sizeof siblingStack, CLONE_VM | CLONE_PARENT | SIGCHLD, nullptr);
        if (siblingPid < 0) return 1;
    }
    const auto slash = path.find_last_of('/');
    TTable table("packed");
    table.setDatabaseName(path.substr(0, slash + 1));
    table.setTableName(path.substr(slash + 1));
    ErrorsToStandardError messages;
    try {
        table.open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    char ready[1 + sizeof siblingPid] = {'1'};
    std::memcpy(ready + 1, &siblingPid, sizeof siblingPid);
    if (!writeAll(ready, keepMemory ? sizeof ready : 1)) return 1;
    for (bool inBackground = false;; inBackground = !inBackground) {
        if (inBackground)
            PackTableInBackground(table, messages);
        else
            PackTable(table, messages);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc == 4) return hold(argv[2], argv[3]);
    if (command == "open" && argc == 4) return open(argv[2], argv[3]);
    if (command == "copy" && argc == 3) return copy(argv[2]);
    if (command == "pack" && (argc == 3 || (argc == 4 && std::string(argv[3]) == "keep-memory")))
        return pack(argv[2], argc == 4);
    std::fprintf(stderr, "usage: other_program hold|open PATH shared|exclusive | copy DIRECTORY | pack PATH [keep-memory]\n");
    return 2;
}
