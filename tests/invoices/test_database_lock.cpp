// Tests of the lock of one program copy per database: another process holding it, one that ends or is killed, programs started by the holder, nothing left beside the tables.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "rules/database_lock.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

std::string refusal(const TempDir& dir) {
    return "Программа уже работает с базой данных в каталоге " + dir.path().string() + ". Вторая копия не запускается.";
}

// What taking the lock in this process says: "" when it is taken (and let go again).
std::string tryLock(const std::string& directory) {
    try {
        DatabaseLock lock(directory);
    } catch (const DatabaseInUse& e) {
        return e.what();
    }
    return "";
}

// Another copy of the program: a child process that takes the lock on the directory and holds
// it until it is told to end or is killed.
class OtherCopy {
public:
    explicit OtherCopy(const std::string& directory) {
        if (::pipe(toChild_) != 0 || ::pipe(fromChild_) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toChild_[1]);
            ::close(fromChild_[0]);
            char answer = 'n';
            try {
                DatabaseLock lock(directory);
                answer = 'y';
                (void)!::write(fromChild_[1], &answer, 1);
                char ignored;
                (void)!::read(toChild_[0], &ignored, 1);   // until the parent closes its end
            } catch (...) {
                (void)!::write(fromChild_[1], &answer, 1);
            }
            ::_exit(0);
        }
        ::close(toChild_[0]);
        ::close(fromChild_[1]);
    }
    ~OtherCopy() {
        if (pid_ > 0) kill();
        ::close(fromChild_[0]);
    }

    // Waits until the child has tried; true when it holds the lock.
    bool holdsLock() {
        char answer = 0;
        return ::read(fromChild_[0], &answer, 1) == 1 && answer == 'y';
    }
    // The copy ends as a program ends.
    void end() {
        ::close(toChild_[1]);
        wait();
    }
    // The copy dies without a chance to let go of anything.
    void kill() {
        ::kill(pid_, SIGKILL);
        ::close(toChild_[1]);
        wait();
    }

private:
    void wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int toChild_[2] = {-1, -1};
    int fromChild_[2] = {-1, -1};
};

TEST(DatabaseLock, ASecondCopyIsRefusedUntilTheFirstEndsOrIsKilled) {
    TempDir dir;
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "ended");
        OtherCopy first(dir.dir());
        ASSERT_TRUE(first.holdsLock());
        EXPECT_EQ(tryLock(dir.dir()), refusal(dir));
        // Another directory is another database.
        TempDir other;
        EXPECT_EQ(tryLock(other.dir()), "");
        if (killed)
            first.kill();
        else
            first.end();
        EXPECT_EQ(tryLock(dir.dir()), "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing is left beside the tables";
}

TEST(DatabaseLock, TheSameProcessStartingTwiceIsRefusedAndThePathsSpellingDoesNotMatter) {
    TempDir dir;
    DatabaseLock first(dir.dir());
    EXPECT_EQ(tryLock(dir.dir()), refusal(dir));
    EXPECT_EQ(tryLock(dir.path().string()), refusal(dir));
    EXPECT_FALSE(tryLock(dir.dir() + "./").empty());
}

TEST(DatabaseLock, AProgramStartedByTheHolderDoesNotKeepIt) {
    TempDir dir;
    pid_t sleeper = -1;
    {
        DatabaseLock lock(dir.dir());
        char sleep[] = "sleep";
        char seconds[] = "30";
        char* argv[] = {sleep, seconds, nullptr};
        ASSERT_EQ(::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
    }
    EXPECT_EQ(tryLock(dir.dir()), "");
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

TEST(DatabaseLock, ADirectoryThatCannotBeOpenedIsLeftToTheTablesToReport) {
    TempDir dir;
    EXPECT_EQ(tryLock(dir.file("missing") + "/"), "");
}

}  // namespace
