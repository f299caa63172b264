// The bytes of an open table file in memory: a shared mapping of the file, or a copy where it cannot be mapped.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <vector>

#include "data/large_vector.h"

// Whole reads and writes at an offset: they go on after a short transfer or an interruption.
// False with errno set on failure; a read that meets the end of the file stops there (`got`).
bool preadAll(int fd, char* buf, std::size_t n, off_t offset, std::size_t& got);
bool pwriteAll(int fd, const char* buf, std::size_t n, off_t offset);
// Writes the pieces one after another from `offset` on, in as few calls as the system allows
// (the pieces are used up on the way).
bool pwritevAll(int fd, std::vector<iovec>& pieces, off_t offset);

// A table file's bytes as the store reads and writes them. Normally a shared mapping: reading
// costs no copy and no zeroing of new memory, and a write into it is a write into the file
// (into the system's cache of it, as a write call would be) that survives the end of the
// process. Where the file system cannot map the file, the bytes are read into memory and
// every write goes to the file with a write call as well.
//
// Another program's changes to the file show in a mapping at once. A file cut shorter by
// another program while mapped faults on the bytes it lost, as any mapped file does; the
// program takes its tables for its own while they are open.
class FileImage {
public:
    FileImage() = default;
    ~FileImage();
    FileImage(FileImage&& other) noexcept;
    FileImage& operator=(FileImage&& other) noexcept;
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    // Takes the first `size` bytes of the open file `fd` (mapped for writing when `writable`),
    // with room for appends. False, with errno set, when the file can be neither mapped nor read.
    // The mapping refers to an opening of the file of its own, not to `fd`'s, and is not passed
    // on to a forked child: a lock taken on `fd` ends when `fd` is closed or its process ends.
    bool load(int fd, std::size_t size, bool writable);

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool mapped() const { return mapped_ != 0; }

    // Drops bytes past `size` from the image (not from the file).
    void shrink(std::size_t size);
    // Writes `n` bytes at `offset` (inside the image) into the file `fd` and the image.
    bool write(int fd, std::size_t offset, const char* bytes, std::size_t n);
    // The file has grown by `n` bytes at the image's end, written by the caller: they become
    // part of the image (`bytes` are what was written).
    bool grow(const char* bytes, std::size_t n);

    // Lets go of the image and closes `fd` on a helper thread: unmapping a large file, and
    // closing the last hold on a file that a rename has replaced, which frees its blocks, can
    // take long on some file systems, and nobody waits for it.
    static void releaseInBackground(FileImage&& image, int fd);
    // Waits until every release started so far has ended (tests check what is left open).
    static void waitForReleases();
    // Tests turn mappings off to run on copies, as where the file system cannot map files.
    static void useMappings(bool on);

private:
    void reset();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;   // length of the mapping; 0: the bytes are in `copy_`
    LargeVector<char> copy_;
};
