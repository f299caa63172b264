// Tests of the lock of one program copy per database: another process holding it, one that ends or is killed, programs started by the holder, nothing left beside the tables.
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "rules/database_lock.h"
#include "support/other_program.h"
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

}  // namespace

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

TEST(DatabaseLock, ADirectoryThatDoesNotExistIsLeftToTheTablesToReport) {
    TempDir dir;
    EXPECT_EQ(tryLock(dir.file("missing") + "/"), "");
    EXPECT_EQ(tryLock(dir.file("missing") + "/below/"), "");
}

// A directory that can be entered but not read: its tables open by name, but the directory
// itself cannot be opened to be locked. Two copies must not both start there; the first one
// already says why it does not start (and so it does where the way to the directory is closed).
// The check runs as an ordinary user: in this process when the tests do, else in a child that
// becomes the user nobody (root may read any directory).
TEST(DatabaseLock, ADirectoryThatCannotBeReadRefusesTheStartAndNamesTheDirectory) {
    TempDir dir;
    namespace fs = std::filesystem;
    // Entered but not read; inside a directory that may not be entered.
    const std::string unreadable = dir.file("base"), closed = dir.file("closed"), inside = closed + "/base";
    fs::create_directory(unreadable);
    fs::create_directories(inside);
    fs::permissions(unreadable, fs::perms(0311));
    fs::permissions(closed, fs::perms::none);
    struct Reopen {   // so that the test directory can be removed by its owner
        std::string a, b;
        ~Reopen() {
            std::error_code ec;
            for (const std::string& d : {a, b}) fs::permissions(d, fs::perms(0700), ec);
        }
    } reopen{unreadable, closed};
    auto refusal = [](const std::string& directory, const std::string& why) {
        return "Каталог базы данных " + directory + " нельзя открыть: " + why +
               ". Без этого программа не может убедиться, что с его таблицами не работает другая её копия, и не "
               "запускается.";
    };
    const std::string expected = refusal(unreadable, "нет права читать каталог") + "\n" + refusal(inside, "нет доступа");
    // What two copies on each directory say, a line each.
    auto twoCopies = [&] {
        std::string said;
        for (const std::string& database : {unreadable, inside}) {
            try {
                DatabaseLock first(database + "/");
                DatabaseLock second(database + "/");
                said += "both copies started";
            } catch (const DatabaseLockRefused& e) {
                said += e.what();
            }
            if (database == unreadable) said += "\n";
        }
        return said;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(twoCopies(), expected);
        return;
    }
    // The test's directory (made for its owner alone) may be passed through by the others.
    fs::permissions(dir.path(), fs::perms(0711));
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(result[0]);
        std::string said = "cannot become nobody";
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
            said = ::access(unreadable.c_str(), X_OK) != 0 ? "nobody cannot reach the directory" : twoCopies();
        (void)!::write(result[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(result[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(result[0]);
    ::waitpid(pid, nullptr, 0);
    if (said == "cannot become nobody" || said == "nobody cannot reach the directory") GTEST_SKIP() << said;
    EXPECT_EQ(said, expected);
}
