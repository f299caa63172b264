// A temporary directory for one test, removed with everything in it when the test ends.
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "invoices-test-XXXXXX").string();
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
