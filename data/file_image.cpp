// The bytes of an open table file in memory: a shared mapping of the file, or a copy where it cannot be mapped.
#include "data/file_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>


namespace {

constexpr std::size_t kPage = 4096;
std::size_t pageRound(std::size_t n) { return (n + kPage - 1) & ~(kPage - 1); }
// Address room for appends: an eighth more, at least 1 MB; the mapping moves when it runs out.
std::size_t roomFor(std::size_t size) { return pageRound(size + std::max<std::size_t>(size / 8, std::size_t(1) << 20)); }

std::atomic<bool> mappingsUsed{true};

// Releases running on helper threads.
std::mutex releaseMutex;
std::condition_variable releaseDone;
int releasesRunning = 0;

}  // namespace

bool preadAll(int fd, char* buf, std::size_t n, off_t offset, std::size_t& got) {
    got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, buf + got, n - got, offset + static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool pwriteAll(int fd, const char* buf, std::size_t n, off_t offset) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(fd, buf + done, n - done, offset + static_cast<off_t>(done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(r);
    }
    return true;
}

bool pwritevAll(int fd, std::vector<iovec>& pieces, off_t offset) {
    std::size_t first = 0;
    while (first < pieces.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
        const ssize_t r = ::pwritev(fd, pieces.data() + first, count, offset);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) {
            errno = ENOSPC;
            return false;
        }
        offset += r;
        // Skip what was written; a piece written in part goes on from where it stopped.
        auto done = static_cast<std::size_t>(r);
        while (first < pieces.size() && done >= pieces[first].iov_len) done -= pieces[first++].iov_len;
        if (done > 0) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + done;
            pieces[first].iov_len -= done;
        }
    }
    return true;
}

FileImage::~FileImage() { reset(); }

FileImage::FileImage(FileImage&& other) noexcept { *this = std::move(other); }

FileImage& FileImage::operator=(FileImage&& other) noexcept {
    if (this == &other) return *this;
    reset();
    data_ = other.data_;
    size_ = other.size_;
    mapped_ = other.mapped_;
    copy_ = std::move(other.copy_);
    if (!mapped_) data_ = copy_.data();
    other.data_ = nullptr;
    other.size_ = other.mapped_ = 0;
    return *this;
}

void FileImage::reset() {
    if (mapped_) ::munmap(data_, mapped_);
    LargeVector<char>().swap(copy_);
    data_ = nullptr;
    size_ = mapped_ = 0;
}

bool FileImage::load(int fd, std::size_t size, bool writable) {
    reset();
    if (size > 0 && mappingsUsed) {
        // The mapping goes through an opening of its own, closed at once: a mapping holds the
        // opening it was made through for as long as it lives, and the caller's lock lives on
        // the caller's opening. Mapped through that one, the lock would outlast the closing of
        // the descriptor, and a killed process's lock would stay until the system has torn down
        // its memory, which may come after its parent has learnt of its end. The same file is
        // opened again through the process's own descriptor link, which still leads to it after
        // a rename. No second opening to be had: the bytes are read in instead.
        const int own = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(),
                               (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (own >= 0) {
            const std::size_t length = roomFor(size);
            void* p = ::mmap(nullptr, length, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, own, 0);
            ::close(own);
            if (p != MAP_FAILED) {
                // A child started by fork gets no copy of the mapping (a child that does not go
                // on to exec another program must not touch the tables).
                (void)::madvise(p, length, MADV_DONTFORK);
                data_ = static_cast<char*>(p);
                size_ = size;
                mapped_ = length;
                return true;
            }
        }
    }
    // No mapping: the bytes are read in.
    try {
        copy_.reserve(size + size / 8 + 65536);
        copy_.resize(size);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    } catch (const std::length_error&) {
        errno = ENOMEM;
        return false;
    }
    std::size_t got = 0;
    if (!preadAll(fd, copy_.data(), size, 0, got)) return false;
    copy_.resize(got);   // the file may have ended early
    data_ = copy_.data();
    size_ = got;
    return true;
}

void FileImage::shrink(std::size_t size) {
    if (size >= size_) return;
    size_ = size;
    if (!mapped_) copy_.resize(size);
}

bool FileImage::write(int fd, std::size_t offset, const char* bytes, std::size_t n) {
    if (mapped_) {
        std::memcpy(data_ + offset, bytes, n);
        return true;
    }
    if (!pwriteAll(fd, bytes, n, static_cast<off_t>(offset))) return false;
    std::memcpy(data_ + offset, bytes, n);
    return true;
}

bool FileImage::grow(const char* bytes, std::size_t n) {
    if (!mapped_) {
        try {
            if (copy_.capacity() < copy_.size() + n) copy_.reserve(std::max(copy_.size() + n, copy_.capacity() + copy_.capacity() / 2));
            copy_.insert(copy_.end(), bytes, bytes + n);
        } catch (const std::bad_alloc&) {
            errno = ENOMEM;
            return false;
        }
        data_ = copy_.data();
        size_ = copy_.size();
        return true;
    }
    if (size_ + n > mapped_) {
        const std::size_t length = roomFor(std::max(size_ + n, mapped_ + mapped_ / 2));
        void* p = ::mremap(data_, mapped_, length, MREMAP_MAYMOVE);
        if (p == MAP_FAILED) return false;
        data_ = static_cast<char*>(p);
        mapped_ = length;
    }
    size_ += n;
    return true;
}

void FileImage::releaseInBackground(FileImage&& image, int fd) {
    auto* held = new FileImage(std::move(image));
    {
        std::lock_guard<std::mutex> lock(releaseMutex);
        ++releasesRunning;
    }
    auto release = [held, fd] {
        delete held;
        if (fd >= 0) ::close(fd);
        std::lock_guard<std::mutex> lock(releaseMutex);
        --releasesRunning;
        releaseDone.notify_all();
    };
    try {
        std::thread(release).detach();
    } catch (const std::system_error&) {
        release();   // no thread to be had: released here and now
    }
}

void FileImage::useMappings(bool on) { mappingsUsed = on; }

void FileImage::waitForReleases() {
    std::unique_lock<std::mutex> lock(releaseMutex);
    releaseDone.wait(lock, [] { return releasesRunning == 0; });
}
