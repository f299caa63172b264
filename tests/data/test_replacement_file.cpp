// Tests of a table file's replacement: its name and lock, and how opening a table clears what a killed pack left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "data/dbf_file.h"
#include "data/replacement_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> filesIn(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    return names;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

TEST(ReplacementFile, NamesThatAreATablesReplacementAndNamesThatOnlyLookAlike) {
    for (const char* name : {"zakaz.DBF.~new-dIJFzQ", "zakaz.DBF.~new-000000", "zakaz.DBF.~new-ZZZZZZ"})
        EXPECT_TRUE(isReplacementName("zakaz.DBF", name)) << name;
    for (const char* name : {"zakaz.DBF", "zakaz.DBF.dIJFzQ", "zakaz.DBF.~new-dIJFz", "zakaz.DBF.~new-dIJFzQ1",
                             "zakaz.DBF.~new-dIJ-zQ", "zakaz.DBF.~new-dIJFz.", "zakaz.dbf.~new-dIJFzQ",
                             "ZAKAZ.DBF.~new-dIJFzQ", "zakaz.DBF.~NEW-dIJFzQ", "xzakaz.DBF.~new-dIJFzQ",
                             "sv_zakaz.DBF.~new-dIJFzQ", "zakaz.DBF.bak"})
        EXPECT_FALSE(isReplacementName("zakaz.DBF", name)) << name;
}

TEST(ReplacementFile, AReplacementIsHeldFromItsCreationAndOnlyALeftoverIsRemoved) {
    TempDir dir;
    const std::string target = dir.file("zakaz.DBF");
    writeFile(target, "table");
    std::string path;
    const int fd = createReplacement(target, OpenMode::Shared, path);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(isReplacementName("zakaz.DBF", fs::path(path).filename().string())) << path;
    removeLeftoverReplacements(target);
    EXPECT_TRUE(fs::exists(path)) << "a pack under way keeps its new file";
    ::close(fd);   // the pack is gone
    removeLeftoverReplacements(target);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(target));
}

TEST(ReplacementFile, OpeningATableRemovesItsOwnLeftoversAndNothingElse) {
    TempDir dir;
    const std::string table = copyFixture("TOVAR.DBF", dir);
    copyFixture("client.DBF", dir);
    const std::set<std::string> leftovers = {"TOVAR.DBF.~new-AbC123", "TOVAR.DBF.~new-000000"};
    for (const std::string& name : leftovers) writeFile(dir.file(name), "half a table");
    const std::set<std::string> foreign = {
        "TOVAR.DBF.~new-AbC12", "TOVAR.DBF.~new-AbC1234", "TOVAR.DBF.~new-AbC_23", "TOVAR.DBF.dIJFzQ",
        "TOVAR.DBF.~NEW-AbC123", "tovar.dbf.~new-AbC123", "client.DBF.~new-AbC123", "TOVAR.DBF.~new-", "keep.txt"};
    for (const std::string& name : foreign) writeFile(dir.file(name), "someone else's");
    fs::create_directory(dir.file("TOVAR.DBF.~new-Dir123"));
    fs::create_symlink(dir.file("keep.txt"), dir.file("TOVAR.DBF.~new-Lnk123"));
    // Another program's pack of this table, under way: it holds its new file locked.
    writeFile(dir.file("TOVAR.DBF.~new-Liv123"), "being written");
    const int live = ::open(dir.file("TOVAR.DBF.~new-Liv123").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_SH), 0);

    std::set<std::string> expected = filesIn(dir);
    for (const std::string& name : leftovers) expected.erase(name);
    {
        auto file = DbfFile::open(table, OpenMode::Shared);
        EXPECT_EQ(file->recordCount(), 5u);
    }
    EXPECT_EQ(filesIn(dir), expected);
    ::close(live);
}

// A pack killed while it writes its new file (here by the file size limit) leaves that file;
// the next opening of the table takes it away and finds the table as it was.
TEST(ReplacementFile, WhatAKilledPackLeftIsRemovedWhenTheTableIsOpenedAgain) {
    TempDir dir;
    const std::string table = copyFixture("TOVAR.DBF", dir);
    const std::set<std::string> before = filesIn(dir);
    const pid_t pid = ::fork();
    if (pid == 0) {
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        auto file = DbfFile::open(table, OpenMode::Exclusive);
        file->markDeleted(0);
        rlimit small{700, 700};   // the old file is larger: only the new one reaches the limit
        ::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &small);
        file->pack();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    std::set<std::string> after = filesIn(dir);
    ASSERT_EQ(after.size(), before.size() + 1);
    const auto left = std::find_if(after.begin(), after.end(), [](const std::string& n) { return n != "TOVAR.DBF"; });
    EXPECT_TRUE(isReplacementName("TOVAR.DBF", *left)) << *left;

    auto file = DbfFile::open(table, OpenMode::Shared);
    EXPECT_EQ(filesIn(dir), before);
    EXPECT_EQ(file->recordCount(), 5u);
    EXPECT_TRUE(file->isDeleted(0));   // the deletion mark was written before the pack began
}
