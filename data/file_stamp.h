// What a table file looked like when its store last knew its content, so that another program's change to it is seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A file's identity, size and times, as the system reports them.
struct FileState {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified = 0;   // nanoseconds since the epoch
    std::int64_t changed = 0;    // status change, nanoseconds since the epoch
    friend bool operator==(const FileState&, const FileState&) = default;

    static std::optional<FileState> ofPath(const std::string& path);
    static std::optional<FileState> ofFile(int fd);
};

// The store tells the stamp when it reads the file and around each write of its own; the stamp
// then says whether the file may hold anything else, asking the system for one state.
//
// A file's times come in steps of the file system's granularity (a few milliseconds, two
// seconds on some), so a change made in the same step as one of ours would leave the times as
// ours left them. After each write of its own the store therefore sets the file's modification
// time a nanosecond before the time the write gave it: every later write, by anyone, stamps
// the file with a time at least that of ours, so the state after ours cannot come back. Where
// the time cannot be set (a file that belongs to another user), and after reading a file that
// was changed within a step of the reading, the times cannot tell: the file counts as changed
// until it is read again.
//
// Asking the system costs a few microseconds a write. A long run of writes in place, close
// together (a pass that posts every record), is therefore checked and stamped once a step of
// the run: the writes between two stamps are only noted. A change by another program made among
// them then cannot be told from this store's own, so the file counts as changed until it is
// read again; another program's append or file put in its place is still seen at once, because
// writes in place never change the file's size. Short runs, such as a user's edits, are checked
// and stamped write by write.
class FileStamp {
public:
    void beforeRead(int fd);    // the state of the file whose content is about to be read
    void beforeWrite(int fd);   // a change since the stamp is not this store's own
    void afterWrite(int fd);
    // The same around a write that leaves the file's size as it is.
    void beforeWriteInPlace(int fd);
    void afterWriteInPlace(int fd);
    void lost();                // a write failed part way: what the file holds is not known
    void wroteWhole(int fd);    // the file is a new one that this store wrote whole

    // Whether the file at `path` may hold anything else than the store knows: another program
    // wrote, appended, packed or replaced it.
    bool changed(const std::string& path) const;
    // Whether another program appended records or put another file in its place, or changed
    // it in a way not known in full: all an append needs to know. A change in place that the
    // times cannot tell from the state known does not count here.
    bool grown(const std::string& path) const;

private:
    std::optional<FileState> known_;
    bool foreign_ = false;   // a change seen that was not this store's own
    bool unsure_ = false;    // the times cannot tell a later change from the state known
    bool unstamped_ = false; // writes in place of this store's own since the state known
    bool deferred_ = false;  // the write in place under way is neither checked nor stamped
    std::int64_t lastWrite_ = 0;   // when this store last wrote, and last stamped (monotonic ns)
    std::int64_t lastStamp_ = 0;
    int run_ = 0;                  // writes in place close together so far
};
