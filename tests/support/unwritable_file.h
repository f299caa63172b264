// A table file that the test process cannot write, as a read-only or unchangeable file is to the program, for the tests of what such a file refuses.
#pragma once

#include <sys/types.h>

#include <string>

// Makes `path` unwritable for this process while the object lives (or until restore()):
// read-only permissions for an ordinary user; for root, whom permissions do not stop, the
// file system's unchangeable attribute (as chattr +i sets it), where the file system has it.
// ok() is false, with why() saying so, when neither works here: the test is then skipped.
class UnwritableFile {
public:
    explicit UnwritableFile(std::string path);
    ~UnwritableFile() { restore(); }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }
    void restore();

private:
    std::string path_;
    bool immutable_ = false;    // the attribute was set
    bool modeChanged_ = false;  // the permissions were taken away
    mode_t mode_ = 0;
    bool ok_ = false;
    std::string why_;
};
