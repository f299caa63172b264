// What the test process still holds of a file that has been removed or replaced: descriptors and mappings.
#include "support/held_files.h"

#include <filesystem>
#include <fstream>

int holdsOnDeletedFile(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string gone = path + " (deleted)";
    int held = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(fd.path(), ec).string() == gone) ++held;
    }
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.size() >= gone.size() && line.compare(line.size() - gone.size(), gone.size(), gone) == 0) ++held;
    return held;
}
