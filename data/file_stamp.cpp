// What a table file looked like when its store last knew its content, so that another program's change to it is seen.
#include "data/file_stamp.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace {

constexpr std::int64_t kSecond = 1000000000;

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * kSecond + t.tv_nsec; }

FileState stateOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// The longest step in which a file system may give two writes the same times: two seconds
// where the times carry no fraction of a second, a few milliseconds elsewhere.
std::int64_t stepOf(const FileState& s) {
    return s.modified % kSecond == 0 && s.changed % kSecond == 0 ? 2 * kSecond : kSecond / 50;
}

// A run of writes in place: each comes within this of the one before. Past its first writes the
// run is checked and stamped once in this time.
constexpr std::int64_t kRunGap = kSecond / 100;
constexpr int kRunStampedWriteByWrite = 256;

std::int64_t monotonicNow() {
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);   // no system call
    return nanoseconds(t);
}

bool sameFileAndSize(const FileState& a, const FileState& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size;
}

}  // namespace

std::optional<FileState> FileState::ofPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stateOf(st);
}

std::optional<FileState> FileState::ofFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return stateOf(st);
}

void FileStamp::beforeRead(int fd) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    known_ = FileState::ofFile(fd);
    foreign_ = unstamped_ = false;
    run_ = 0;
    lastStamp_ = monotonicNow();
    // A file changed within a step of now may be changed again with the same times.
    unsure_ = !known_ || nanoseconds(now) < std::max(known_->modified, known_->changed) + stepOf(*known_);
}

void FileStamp::beforeWrite(int fd) {
    if (foreign_) return;
    const std::optional<FileState> now = FileState::ofFile(fd);
    if (now == known_) return;
    // After writes in place of our own that were not stamped, other times are ours or another
    // program's: that cannot be told. Another size or file is never ours.
    if (unstamped_ && now && known_ && sameFileAndSize(*now, *known_))
        unsure_ = true;
    else
        foreign_ = true;
}

void FileStamp::beforeWriteInPlace(int fd) {
    const std::int64_t now = monotonicNow();
    run_ = now - lastWrite_ > kRunGap ? 1 : run_ + 1;
    lastWrite_ = now;
    deferred_ = !foreign_ && run_ > kRunStampedWriteByWrite && now - lastStamp_ < kRunGap;
    if (deferred_) {
        unstamped_ = true;
        return;
    }
    beforeWrite(fd);
}

void FileStamp::afterWriteInPlace(int fd) {
    if (deferred_) return;
    afterWrite(fd);
}

void FileStamp::afterWrite(int fd) {
    unstamped_ = false;   // what the file holds now is known, or counts as unsure, from here
    lastStamp_ = monotonicNow();
    const std::optional<FileState> after = FileState::ofFile(fd);
    if (!after) return lost();
    if (after == known_) return;   // the write left the file's times as they were
    const std::int64_t before = after->modified - 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(before / kSecond), static_cast<long>(before % kSecond)}};
    if (::futimens(fd, times) == 0) {
        known_ = FileState::ofFile(fd);
        if (!known_) return lost();
        if (known_->modified < after->modified) return;
    }
    known_ = after;
    unsure_ = true;
}

void FileStamp::lost() { foreign_ = true; }

void FileStamp::wroteWhole(int fd) {
    known_.reset();
    foreign_ = unsure_ = unstamped_ = false;
    run_ = 0;
    afterWrite(fd);
}

bool FileStamp::changed(const std::string& path) const {
    return foreign_ || unsure_ || unstamped_ || !known_ || FileState::ofPath(path) != known_;
}

bool FileStamp::grown(const std::string& path) const {
    if (foreign_ || !known_) return true;   // what else changed is not known
    const std::optional<FileState> now = FileState::ofPath(path);
    return !now || now->device != known_->device || now->inode != known_->inode || now->size != known_->size;
}
