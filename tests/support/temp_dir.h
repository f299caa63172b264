// A temporary directory for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

// The one directory under which the tests make theirs: the build's test-tmp, which the test run
// removes after its last test, so that a test that crashes or is killed at its timeout leaves
// nothing behind either. Made when missing.
std::filesystem::path testTempRoot();

// Points Qt's runtime directory (XDG_RUNTIME_DIR, when the environment sets none) into the
// tests' root, so that a test main with a QApplication leaves nothing in the system's
// temporary directory either. Called before the QApplication is made.
void keepRuntimeDirectoryWithTheTests();

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The directory with a trailing separator, as the program's database directory has it.
    std::string dir() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Copies a table written by another program from the shared fixtures into `dir` and returns
// the copy's path.
std::string copyFixture(const std::string& fixtureName, const TempDir& dir,
                        const std::string& asName = "");
