// Another program that holds a table file open with a lock, or packs a table until it is killed, in a process of its own, for the tests of held files and killed packs.
#include "support/other_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <thread>

extern char** environ;

namespace {

// The child's status; -1 when it cannot be had.
int waitFor(pid_t pid) {
    int status = -1;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace

ProgramRun::ProgramRun(const std::vector<std::string>& arguments) {
    int toProgram[2], fromProgram[2];
    if (::pipe2(toProgram, O_CLOEXEC) != 0) return;
    if (::pipe2(fromProgram, O_CLOEXEC) != 0) {
        ::close(toProgram[0]);
        ::close(toProgram[1]);
        return;
    }
    std::vector<std::string> words{OTHER_PROGRAM_EXE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The program's input and output are the pipes' ends; every other descriptor of the test
    // process is closed on exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toProgram[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromProgram[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toProgram[0]);
    ::close(fromProgram[1]);
    if (failed != 0) {
        ::close(toProgram[1]);
        ::close(fromProgram[0]);
        return;
    }
    pid_ = pid;
    input_ = toProgram[1];
    output_ = fromProgram[0];
}

ProgramRun::~ProgramRun() { end(); }

bool ProgramRun::read(void* bytes, std::size_t n) {
    auto* at = static_cast<char*>(bytes);
    while (n > 0) {
        const ssize_t r = output_ < 0 ? 0 : ::read(output_, at, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        at += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

int ProgramRun::end() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    return wait();
}

void ProgramRun::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    wait();
}

int ProgramRun::wait() {
    int status = -1;
    if (pid_ > 0) status = waitFor(pid_);
    pid_ = -1;
    if (output_ >= 0) ::close(output_);
    output_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int openInOtherProgram(const std::string& path, OpenMode mode) {
    return ProgramRun({"open", path, mode == OpenMode::Exclusive ? "exclusive" : "shared"}).end();
}

OtherCopy::OtherCopy(const std::string& directory) : run_({"copy", directory}) {
    char answer = '0';
    holding_ = run_.read(&answer, 1) && answer == '1';
}

OtherProgram::OtherProgram(const std::string& path, OpenMode mode)
    : run_({"hold", path, mode == OpenMode::Exclusive ? "exclusive" : "shared"}) {
    char answer = '0';
    holding_ = run_.read(&answer, 1) && answer == '1';
}

void OtherProgram::release() {
    run_.end();
    holding_ = false;
}

PackingProgram::PackingProgram(const std::string& path, bool keepMemory)
    : run_(keepMemory ? std::vector<std::string>{"pack", path, "keep-memory"} : std::vector<std::string>{"pack", path}) {
    char answer = '0';
    packing_ = run_.read(&answer, 1) && answer == '1';
    opened_ = std::chrono::steady_clock::now();
    std::int32_t keeper = 0;
    if (packing_ && keepMemory) {
        packing_ = run_.read(&keeper, sizeof keeper) && keeper > 0;
        if (packing_) memoryKeeper_ = keeper;
    }
}

PackingProgram::~PackingProgram() {
    run_.kill();
    run_.end();   // the input ends: the process that keeps the memory ends too
    if (memoryKeeper_ > 0) waitFor(memoryKeeper_);
}

void PackingProgram::kill(std::chrono::microseconds after) {
    std::this_thread::sleep_until(opened_ + after);
    run_.kill();
}
