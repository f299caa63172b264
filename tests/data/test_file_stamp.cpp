// Tests of the file stamps: another program's change is seen, even one made right after a write of our own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "data/dbf_file.h"
#include "data/file_image.h"
#include "data/file_stamp.h"
#include "data/table.h"
#include "support/temp_dir.h"

namespace {

// Long enough for the file system's times to have moved on past a change.
void waitAStep() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

void writeAt(int fd, off_t at, const std::string& bytes) {
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
}

// Sets a file's modification time back to a value seen before: a write that the file system
// gave the same time as an earlier one.
void setModified(const std::string& path, std::int64_t nanoseconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct StampedFile {
    TempDir dir;
    std::string path = dir.file("t.dbf");
    int fd = -1;       // this store's descriptor
    int other = -1;    // another program's
    FileStamp stamp;

    StampedFile() {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        other = ::open(path.c_str(), O_RDWR);
        writeAt(fd, 0, std::string(100, 'a'));
    }
    ~StampedFile() {
        ::close(fd);
        ::close(other);
    }
    void ownWrite(off_t at, const std::string& bytes) {
        stamp.beforeWrite(fd);
        writeAt(fd, at, bytes);
        stamp.afterWrite(fd);
    }
    void ownWriteInPlace(off_t at, const std::string& bytes) {
        stamp.beforeWriteInPlace(fd);
        writeAt(fd, at, bytes);
        stamp.afterWriteInPlace(fd);
    }
};

}  // namespace

TEST(FileStamp, AFileReadAfterItsLastChangeStaysUnchangedUntilAnotherProgramWrites) {
    StampedFile f;
    waitAStep();
    f.stamp.beforeRead(f.fd);
    EXPECT_FALSE(f.stamp.changed(f.path));
    EXPECT_FALSE(f.stamp.grown(f.path));
    writeAt(f.other, 10, "b");   // in place: changed, not grown
    EXPECT_TRUE(f.stamp.changed(f.path));
    EXPECT_FALSE(f.stamp.grown(f.path));
    writeAt(f.other, 100, "appended");
    EXPECT_TRUE(f.stamp.grown(f.path));
}

TEST(FileStamp, AFileReadWithinAStepOfItsLastChangeCountsAsChangedUntilReadAgain) {
    StampedFile f;
    f.stamp.beforeRead(f.fd);   // at once: a change in the same step would leave the same times
    EXPECT_TRUE(f.stamp.changed(f.path));
    EXPECT_FALSE(f.stamp.grown(f.path));
    waitAStep();
    f.stamp.beforeRead(f.fd);
    EXPECT_FALSE(f.stamp.changed(f.path));
}

TEST(FileStamp, WritesOfItsOwnAreNotChangesButAnyOtherWriteAfterOrBetweenThemIs) {
    StampedFile f;
    waitAStep();
    f.stamp.beforeRead(f.fd);
    f.ownWrite(5, "own");
    f.ownWrite(100, "own appended");
    EXPECT_FALSE(f.stamp.changed(f.path));
    EXPECT_FALSE(f.stamp.grown(f.path));

    // Another program's write right after ours, which the file system gave our write's time.
    struct stat afterOurs {};
    ASSERT_EQ(::stat(f.path.c_str(), &afterOurs), 0);
    writeAt(f.other, 20, "x");
    setModified(f.path, afterOurs.st_mtim.tv_sec * 1000000000LL + afterOurs.st_mtim.tv_nsec);
    EXPECT_TRUE(f.stamp.changed(f.path));

    // Another program's write between two of ours is not taken for ours.
    waitAStep();
    f.stamp.beforeRead(f.fd);
    f.ownWrite(5, "one");
    writeAt(f.other, 30, "y");
    f.ownWrite(5, "two");
    EXPECT_TRUE(f.stamp.changed(f.path));
    EXPECT_TRUE(f.stamp.grown(f.path));   // what else it did is not known
}

// A pass that writes every record in place is stamped once in a while, not write by write:
// another program's change among its writes is never taken for the pass's own.
TEST(FileStamp, AnotherProgramsWriteAmongALongRunOfOurWritesInPlaceIsAChange) {
    constexpr int kRun = 5000;
    struct Case {
        const char* name;
        off_t at;          // where the other program writes, in the middle of the run
        bool grows;
    };
    for (const Case& c : {Case{"in place", 40, false}, Case{"appended", 100, true}}) {
        SCOPED_TRACE(c.name);
        StampedFile f;
        waitAStep();
        f.stamp.beforeRead(f.fd);
        for (int i = 0; i < kRun; ++i) {
            if (i == kRun / 2) writeAt(f.other, c.at, "other");
            f.ownWriteInPlace(i % 90, "o");
        }
        EXPECT_TRUE(f.stamp.changed(f.path));
        // A write of our own after the run, checked and stamped, does not make it ours.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        f.ownWriteInPlace(0, "o");
        EXPECT_TRUE(f.stamp.changed(f.path));
        EXPECT_EQ(f.stamp.grown(f.path), c.grows);
        waitAStep();
        f.stamp.beforeRead(f.fd);   // read again: what it holds is known
        EXPECT_FALSE(f.stamp.changed(f.path));
    }
}

// Our own run alone never looks like another program's append, so an append after it needs
// no reading of the file.
TEST(FileStamp, ALongRunOfOurWritesInPlaceIsNotAnAppend) {
    StampedFile f;
    waitAStep();
    f.stamp.beforeRead(f.fd);
    for (int i = 0; i < 5000; ++i) f.ownWriteInPlace(i % 90, "o");
    EXPECT_FALSE(f.stamp.grown(f.path));
    f.ownWrite(100, "own appended");
    EXPECT_FALSE(f.stamp.grown(f.path));
}

TEST(FileStamp, AnotherFileInThePlaceIsAChange) {
    StampedFile f;
    waitAStep();
    f.stamp.beforeRead(f.fd);
    const std::string other = f.dir.file("new");
    { std::FILE* out = std::fopen(other.c_str(), "w"); std::fputs(std::string(100, 'a').c_str(), out); std::fclose(out); }
    ASSERT_EQ(std::rename(other.c_str(), f.path.c_str()), 0);
    EXPECT_TRUE(f.stamp.changed(f.path));
    EXPECT_TRUE(f.stamp.grown(f.path));
}

namespace {

// A table of three records, read well after it was written, and another program's opening.
class RefreshTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        FileImage::useMappings(GetParam());
        DbfFile::create(dir.file("t.dbf"), {{"КОД", 'N', 4, 0, 0}}, CodePageId::Cp866);
        {
            auto file = DbfFile::open(dir.file("t.dbf"), OpenMode::Shared);
            for (const char* code : {"   1", "   2", "   3"}) file->appendRecord(code);
        }
        waitAStep();
        table.setDatabaseName(dir.dir());
        table.setTableName("t.dbf");
        table.setIndexFieldNames("КОД");
        table.open();
        other = DbfFile::open(dir.file("t.dbf"), OpenMode::Shared);
    }
    void TearDown() override { FileImage::useMappings(true); }

    // A post of our own, then at once another program's deletion mark on another record.
    std::int64_t postThenAnotherProgramDeletes() {
        table.first();
        table.edit();
        table.fieldByName("КОД").setAsInteger(5);
        table.post();
        struct stat afterOurs {};
        ::stat(dir.file("t.dbf").c_str(), &afterOurs);
        other->markDeleted(2);
        return afterOurs.st_mtim.tv_sec * 1000000000LL + afterOurs.st_mtim.tv_nsec;
    }

    TempDir dir;
    TTable table{"T"};
    std::unique_ptr<DbfFile> other;
};

}  // namespace

TEST_P(RefreshTest, RefreshSeesAnotherProgramsChangeRightAfterOurOwnWrite) {
    postThenAnotherProgramDeletes();
    table.refresh();
    EXPECT_EQ(table.recordCount(), 2);
    table.first();
    EXPECT_EQ(table.fieldByName("КОД").asInteger(), 2);
}

TEST_P(RefreshTest, RefreshSeesAChangeThatLeftTheFilesTimeAsOurWriteLeftIt) {
    setModified(dir.file("t.dbf"), postThenAnotherProgramDeletes());
    table.refresh();
    EXPECT_EQ(table.recordCount(), 2);
}

TEST_P(RefreshTest, ReopeningAfterAnotherProgramsChangeReadsTheFileAgain) {
    postThenAnotherProgramDeletes();
    table.close();
    table.open();
    EXPECT_EQ(table.recordCount(), 2);
    // And a table that nobody else touched is the same after a reopen.
    table.close();
    table.open();
    EXPECT_EQ(table.recordCount(), 2);
    table.last();
    EXPECT_EQ(table.fieldByName("КОД").asInteger(), 5);
}

INSTANTIATE_TEST_SUITE_P(MappedOrCopied, RefreshTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mapped" : "Copied"; });
