// Tests of packing a table file, mapped and copied, here and on a helper thread: the new file byte for byte, the old one let go of, nothing left behind.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/file_image.h"
#include "support/file_size_limit.h"
#include "support/held_files.h"
#include "support/other_program.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t filesIn(const TempDir& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
}

// A table of `count` random records with random ones deleted (runs of them, the first and
// the last among them), opened exclusively.
std::unique_ptr<DbfFile> randomTable(const TempDir& dir, int count, unsigned seed) {
    const std::string path = dir.file("t.dbf");
    DbfFile::create(path, {{"Н", 'N', 6, 0, 0}, {"Т", 'C', 40, 0, 0}}, CodePageId::Cp866);
    auto t = DbfFile::open(path, OpenMode::Exclusive);
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        std::string rec(46, ' ');
        const std::string n = std::to_string(i);
        rec.replace(6 - n.size(), n.size(), n);
        for (int j = 0; j < 40; ++j) rec[6 + j] = static_cast<char>(rng() % 3 == 0 ? ' ' : 0x80 + rng() % 64);
        t->appendRecord(rec);
    }
    for (int i = 0; i < count; ++i)
        if (i == 0 || i == count - 1 || rng() % 3 == 0 || (i / 50) % 7 == 3) t->markDeleted(static_cast<std::uint32_t>(i));
    return t;
}

// The packed form of a file, made the plain way: its header with the new count (today's
// date from the packed file, no index mark), each record that is not marked deleted copied
// one by one, the end mark.
std::string packedByCopying(const std::string& before, const std::string& packedDate) {
    const std::size_t headerLength = static_cast<unsigned char>(before[8]) | static_cast<unsigned char>(before[9]) << 8;
    const std::size_t recordLength = static_cast<unsigned char>(before[10]) | static_cast<unsigned char>(before[11]) << 8;
    std::string out = before.substr(0, headerLength);
    std::uint32_t kept = 0;
    for (std::size_t at = headerLength; at + recordLength <= before.size(); at += recordLength) {
        if (before[at] == '*') continue;
        out += before.substr(at, recordLength);
        ++kept;
    }
    out.replace(1, 3, packedDate);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((kept >> (8 * i)) & 0xFF);
    out[28] = 0;
    return out + '\x1A';
}

class DbfPackTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { FileImage::useMappings(GetParam()); }
    void TearDown() override { FileImage::useMappings(true); }
};

}  // namespace

TEST_P(DbfPackTest, APackedFileIsTheLiveRecordsCopiedOneByOne) {
    for (unsigned seed : {1u, 2u, 3u}) {
        TempDir dir;
        auto t = randomTable(dir, 1200 + static_cast<int>(seed) * 37, seed);
        const std::string path = dir.file("t.dbf");
        const std::string before = readBytes(path);
        t->pack();
        const std::string after = readBytes(path);
        ASSERT_EQ(after, packedByCopying(before, after.substr(1, 3))) << "seed " << seed;
        // The store reads what the file holds, and writes on into the new file.
        const std::string expected = packedByCopying(before, after.substr(1, 3));
        const std::size_t headerLength = t->headerLength();
        ASSERT_EQ(t->recordCount(), (after.size() - headerLength - 1) / 47);
        for (std::uint32_t r = 0; r < t->recordCount(); ++r)
            ASSERT_EQ(std::string(t->record(r), 46), expected.substr(headerLength + r * 47 + 1, 46)) << r;
        t->markDeleted(0);
        EXPECT_EQ(readBytes(path)[headerLength], '*');
    }
}

TEST_P(DbfPackTest, APackLetsGoOfTheOldFileAndLeavesNothingBehindAlsoWhenItFails) {
    TempDir dir;
    auto t = randomTable(dir, 3000, 7);
    const std::string path = dir.file("t.dbf");
    const std::string before = readBytes(path);
    {
        FileSizeLimit limit(4096);   // the new file cannot be written whole
        EXPECT_THROW(t->pack(), DatabaseError);
    }
    EXPECT_EQ(filesIn(dir), 1u) << "no temporary file is left behind";
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(t->recordCount(), 3000u);

    t->pack();
    FileImage::waitForReleases();
    EXPECT_EQ(holdsOnDeletedFile(path), 0) << "the replaced file is closed and unmapped";
    EXPECT_EQ(filesIn(dir), 1u);
    t->empty();
    FileImage::waitForReleases();
    EXPECT_EQ(holdsOnDeletedFile(path), 0);
    EXPECT_EQ(t->recordCount(), 0u);
}

// The same random table in two directories: packed the plain way in one, with the new file
// written on a helper thread in the other.
struct TwinTables {
    TempDir plainDir, backgroundDir;
    std::unique_ptr<DbfFile> plain, background;
    std::string plainPath = plainDir.file("t.dbf"), backgroundPath = backgroundDir.file("t.dbf");
    TwinTables(int count, unsigned seed)
        : plain(randomTable(plainDir, count, seed)), background(randomTable(backgroundDir, count, seed)) {}
};

std::string recordAt(const DbfFile& t, std::uint32_t r) { return std::string(t.record(r), 46); }

TEST_P(DbfPackTest, ABackgroundPackWritesWhatAPackWritesAndReadsThePackedRecordsAtOnce) {
    for (unsigned seed : {1u, 2u}) {
        TwinTables t(20000 + static_cast<int>(seed) * 37, seed);
        t.plain->pack();
        t.background->startPack();
        // Read while the new file is written: the packed numbering, from the old file.
        ASSERT_EQ(t.background->recordCount(), t.plain->recordCount());
        for (std::uint32_t r = 0; r < t.plain->recordCount(); ++r) {
            ASSERT_FALSE(t.background->isDeleted(r));
            ASSERT_EQ(recordAt(*t.background, r), recordAt(*t.plain, r)) << r;
        }
        EXPECT_FALSE(t.background->changedOnDisk());
        EXPECT_EQ(t.background->settlePack(true), PackProgress::Settled);
        EXPECT_EQ(readBytes(t.backgroundPath), readBytes(t.plainPath)) << "seed " << seed;
        EXPECT_FALSE(t.background->changedOnDisk());
        FileImage::waitForReleases();
        EXPECT_EQ(holdsOnDeletedFile(t.backgroundPath), 0) << "the replaced file is closed and unmapped";
        EXPECT_EQ(filesIn(t.backgroundDir), 1u);
    }
}

TEST_P(DbfPackTest, WritesDuringABackgroundPackWaitForItAndGoIntoTheNewFile) {
    TwinTables t(20000, 5);
    std::string rec(46, ' ');
    rec.replace(0, 6, "777777");
    for (DbfFile* f : {t.plain.get(), t.background.get()}) {
        if (f == t.plain.get())
            f->pack();
        else
            f->startPack();
        f->markDeleted(0);
        f->writeRecord(1, rec);
        const std::uint32_t count = f->recordCount();
        EXPECT_EQ(f->appendRecord(rec), count);
    }
    EXPECT_EQ(t.background->settlePack(false), PackProgress::Settled);
    EXPECT_EQ(readBytes(t.backgroundPath), readBytes(t.plainPath));
    EXPECT_EQ(filesIn(t.backgroundDir), 1u);
}

TEST_P(DbfPackTest, ABackgroundPackThatFailsIsToldOnceAndTheStoreGoesOnOverTheOldFile) {
    TwinTables t(3000, 7);
    const std::string before = readBytes(t.backgroundPath);
    {
        FileSizeLimit limit(4096);   // the new file cannot be written whole
        t.background->startPack();
        EXPECT_EQ(t.background->settlePack(true), PackProgress::Failed);
    }
    EXPECT_EQ(t.background->settlePack(true), PackProgress::Settled);
    EXPECT_EQ(filesIn(t.backgroundDir), 1u) << "no temporary file is left behind";
    EXPECT_EQ(readBytes(t.backgroundPath), before);

    // The deleted records stay hidden; reads and writes find the live records by their
    // packed numbers, and a later pack writes what the plain way writes.
    t.plain->pack();
    ASSERT_EQ(t.background->recordCount(), t.plain->recordCount());
    for (std::uint32_t r = 0; r < t.plain->recordCount(); ++r)
        ASSERT_EQ(recordAt(*t.background, r), recordAt(*t.plain, r)) << r;
    std::string rec(46, ' ');
    rec.replace(0, 6, "888888");
    for (DbfFile* f : {t.plain.get(), t.background.get()}) {
        f->markDeleted(0);
        f->writeRecord(2, rec);
        const std::uint32_t count = f->recordCount();
        EXPECT_EQ(f->appendRecord(rec), count);
        EXPECT_TRUE(f->isDeleted(0));
        EXPECT_EQ(recordAt(*f, 2), rec);
    }
    t.plain->pack();
    t.background->pack();
    EXPECT_EQ(readBytes(t.backgroundPath), readBytes(t.plainPath));
    FileImage::waitForReleases();
    EXPECT_EQ(holdsOnDeletedFile(t.backgroundPath), 0);
}

TEST_P(DbfPackTest, ClosingDuringABackgroundPackWaitsForItAndLeavesTheLockAsked) {
    TwinTables t(20000, 9);
    t.plain->pack();
    // Given up and taken again shared while the new file is written (as a table reopened
    // shared after its pack): the new file ends up held shared.
    t.background->startPack();
    t.background->release();
    EXPECT_TRUE(t.background->reacquire(OpenMode::Shared));
    EXPECT_EQ(t.background->settlePack(true), PackProgress::Settled);
    EXPECT_NO_THROW(DbfFile::open(t.backgroundPath, OpenMode::Shared));
    EXPECT_THROW(DbfFile::open(t.backgroundPath, OpenMode::Exclusive), DatabaseError);

    // Closed while the new file is written: the store waits for it and lets everything go.
    t.background->release();
    ASSERT_TRUE(t.background->reacquire(OpenMode::Exclusive));
    t.background->markDeleted(0);
    t.plain->markDeleted(0);
    t.plain->pack();
    t.background->startPack();
    t.background.reset();
    EXPECT_EQ(readBytes(t.backgroundPath), readBytes(t.plainPath));
    EXPECT_EQ(filesIn(t.backgroundDir), 1u);
    FileImage::waitForReleases();
    EXPECT_EQ(holdsOnDeletedFile(t.backgroundPath), 0);
    EXPECT_NO_THROW(DbfFile::open(t.backgroundPath, OpenMode::Exclusive));
}

INSTANTIATE_TEST_SUITE_P(Dbf, DbfPackTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mapped" : "Copied"; });

// Another program packs a table over and over (as the program's packs run: closed, opened
// exclusively, packed here or on a helper thread, opened shared again) and is killed at a
// different moment each time; the moment its end is known, the table opens exclusively in
// this process, with every record, and nothing is left beside it. Every other kill leaves the
// dead program's memory alive a while longer, as a process that reads it does: its mappings
// of the table and of the pack's new file must hold no lock.
TEST(DbfPack, APackKilledAtAnyMomentLeavesTheTableFreeAtOnce) {
    TempDir dir;
    const std::string path = dir.file("zakaz.DBF");
    constexpr std::uint32_t kRecords = 4000;
    DbfFile::create(path, {{"ЗАКАЗ", 'N', 6, 0, 0}, {"ОПИСАНИЕ", 'C', 40, 0, 0}}, CodePageId::Cp866);
    {
        auto t = DbfFile::open(path, OpenMode::Exclusive);
        for (std::uint32_t i = 0; i < kRecords; ++i) {
            std::string rec(46, ' ');
            const std::string n = std::to_string(i);
            rec.replace(6 - n.size(), n.size(), n);
            t->appendRecord(rec);
        }
    }
    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        PackingProgram other(path, kill % 2 == 1);
        ASSERT_TRUE(other.packing());
        other.kill(std::chrono::microseconds(kill * 137 % 6000));
        try {
            auto t = DbfFile::open(path, OpenMode::Exclusive);
            EXPECT_EQ(t->recordCount(), kRecords);
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << e.what();
        }
        // The new file of a pack cut short holds no lock either: the opening took it away.
        EXPECT_EQ(filesIn(dir), 1u);
    }
}

// ---------------------------------------------------------------- what reaches the disk, and when

namespace {

// The calls that put a file onto the disk or rename one, in the order they were made while a
// test listens: the engine's calls land here and go on to the system's.
std::mutex callsMutex;
std::vector<std::string>* calls = nullptr;

std::string pathOfDescriptor(int fd) {
    char buf[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "?";
}

void record(std::string call) {
    std::lock_guard<std::mutex> guard(callsMutex);
    if (calls) calls->push_back(std::move(call));
}

template <class F>
F systemCall(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fdatasync(int fd) {
    static const auto real = systemCall<int (*)(int)>("fdatasync");
    record("fdatasync " + pathOfDescriptor(fd));
    return real(fd);
}

extern "C" int fsync(int fd) {
    static const auto real = systemCall<int (*)(int)>("fsync");
    record("fsync " + pathOfDescriptor(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = systemCall<int (*)(const char*, const char*)>("rename");
    record(std::string("rename ") + from + " " + to);
    return real(from, to);
}

// A pack, here or on a helper thread, puts its new file onto the disk before the file takes
// the table's name, and the directory (the new name) after it, so that a power cut leaves the
// old file or the whole new one.
TEST(DbfPackOnDisk, TheNewFileIsOnTheDiskBeforeItsRenameAndTheRenameAfterIt) {
    for (const bool inBackground : {false, true}) {
        SCOPED_TRACE(inBackground ? "on a helper thread" : "here");
        TempDir dir;
        auto t = randomTable(dir, 300, 11);
        std::vector<std::string> log;
        {
            std::lock_guard<std::mutex> guard(callsMutex);
            calls = &log;
        }
        if (inBackground) {
            t->startPack();
            t->settlePack(true);
        } else {
            t->pack();
        }
        {
            std::lock_guard<std::mutex> guard(callsMutex);
            calls = nullptr;
        }
        std::string all;
        for (const std::string& call : log) all += call + "\n";
        ASSERT_EQ(log.size(), 3u) << all;
        const std::string table = fs::canonical(dir.file("t.dbf")).string();
        const std::string renamePrefix = "rename ";
        ASSERT_EQ(log[1].rfind(renamePrefix, 0), 0u) << all;
        const std::string renamed = log[1].substr(renamePrefix.size());
        const std::string temp = renamed.substr(0, renamed.find(' '));
        EXPECT_EQ(renamed, temp + " " + table) << all;
        EXPECT_EQ(log[0], "fdatasync " + temp) << all;
        EXPECT_EQ(log[2], "fsync " + fs::canonical(dir.path()).string()) << all;
    }
}
