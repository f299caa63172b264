// Tests of a table file's bytes in memory: mapped or copied, written through, grown by appends, let go of.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "data/file_image.h"
#include "support/held_files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class FileImageTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { FileImage::useMappings(GetParam()); }
    void TearDown() override { FileImage::useMappings(true); }
};

}  // namespace

TEST_P(FileImageTest, ReadsWritesThroughAndGrowsByWhatWasAppended) {
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    const std::string start = "header|" + std::string(5000, 'a');
    writeBytes(path, start + "tail");
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    {
        FileImage image;
        ASSERT_TRUE(image.load(fd, start.size() + 4, true));
        EXPECT_EQ(image.mapped(), GetParam());
        EXPECT_EQ(std::string(image.data(), image.size()), start + "tail");
        image.shrink(start.size());   // the tail is no part of it
        EXPECT_EQ(image.size(), start.size());

        ASSERT_TRUE(image.write(fd, 0, "HEADER", 6));
        EXPECT_EQ(readBytes(path), "HEADER|" + std::string(5000, 'a') + "tail") << "a write reaches the file at once";

        // Appends past the room the image was given at first: it moves, keeping every byte.
        std::string appended;
        for (int i = 0; i < 3000; ++i) {
            const std::string block(1000, static_cast<char>('0' + i % 10));
            ASSERT_EQ(::pwrite(fd, block.data(), block.size(), static_cast<off_t>(image.size())),
                      static_cast<ssize_t>(block.size()));
            ASSERT_TRUE(image.grow(block.data(), block.size()));
            appended += block;
        }
        EXPECT_EQ(std::string(image.data(), image.size()), "HEADER|" + std::string(5000, 'a') + appended);
        ASSERT_TRUE(image.write(fd, image.size() - 1, "!", 1));
        EXPECT_EQ(readBytes(path).back(), '!');

        FileImage moved = std::move(image);
        EXPECT_EQ(moved.size(), start.size() + appended.size());
        EXPECT_EQ(image.size(), 0u);   // NOLINT(bugprone-use-after-move): the moved-from image is empty
    }
    ::close(fd);
}

TEST_P(FileImageTest, AReleasedImageOfAReplacedFileLetsGoOfItOnAHelperThread) {
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    writeBytes(path, std::string(100000, 'x'));
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    FileImage image;
    ASSERT_TRUE(image.load(fd, 100000, true));
    writeBytes(dir.file("new.dbf"), "new");
    ASSERT_EQ(std::rename(dir.file("new.dbf").c_str(), path.c_str()), 0);
    EXPECT_GE(holdsOnDeletedFile(path), 1);
    FileImage::releaseInBackground(std::move(image), fd);
    FileImage::waitForReleases();
    EXPECT_EQ(holdsOnDeletedFile(path), 0);
    EXPECT_EQ(readBytes(path), "new");
}

// The image refers to no opening that holds a lock: the lock taken on the descriptor ends with
// it while the image lives on, and a child started by fork gets no copy of the mapping.
TEST_P(FileImageTest, ALockOnTheDescriptorEndsWithItAndAForkedChildGetsNoCopy) {
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    writeBytes(path, std::string(100000, 'x'));
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    FileImage image;
    ASSERT_TRUE(image.load(fd, 100000, true));
    EXPECT_EQ(image.mapped(), GetParam());

    // The child looks for the file among its mappings with plain system calls only.
    const pid_t pid = ::fork();
    if (pid == 0) {
        static char maps[1 << 16];
        const int in = ::open("/proc/self/maps", O_RDONLY);
        std::size_t got = 0;
        for (ssize_t r; in >= 0 && got < sizeof maps && (r = ::read(in, maps + got, sizeof maps - got)) > 0;)
            got += static_cast<std::size_t>(r);
        ::_exit(in < 0 ? 2 : std::string_view(maps, got).find(path) != std::string_view::npos ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child has the file mapped: " << status;

    ::close(fd);
    const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "the image keeps the closed descriptor's lock";
    ::close(other);
    EXPECT_EQ(image.data()[99999], 'x');
}

INSTANTIATE_TEST_SUITE_P(Data, FileImageTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mapped" : "Copied"; });
