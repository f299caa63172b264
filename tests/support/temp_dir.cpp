// A temporary directory for one test, removed with everything in it when the test ends.
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

std::filesystem::path testTempRoot() {
    std::filesystem::path root(TEST_TMP_ROOT);
    std::filesystem::create_directories(root);
    return root;
}

void keepRuntimeDirectoryWithTheTests() {
    if (std::getenv("XDG_RUNTIME_DIR")) return;
    const std::string runtime = (testTempRoot() / "runtime").string();
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

TempDir::TempDir() {
    std::string pattern = (testTempRoot() / "invoices-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string copyFixture(const std::string& fixtureName, const TempDir& dir, const std::string& asName) {
    const auto target = dir.path() / (asName.empty() ? fixtureName : asName);
    std::filesystem::copy_file(std::filesystem::path(FIXTURES_DIR) / fixtureName, target,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return target.string();
}
