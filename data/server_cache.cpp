// What a copy of the program keeps of a server table between its runs, so that a start reads only what changed since: the rows as the store held them, and which transactions they show.
#include "data/server_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr char kMagic[8] = {'I', 'N', 'V', 'R', 'O', 'W', 'S', '1'};

// The file: the magic, then the lengths of the four texts and of the records, then the texts
// (layout, generation, seen), the ids, the versions, and the records' bytes.
struct Head {
    char magic[8];
    std::uint64_t layoutLength, generationLength, seenLength, recordLength, count;
};

bool readAll(int fd, void* to, std::size_t n) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const void* from, std::size_t n) {
    const auto* p = static_cast<const char*>(from);
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put <= 0) return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

std::string safeName(const std::string& name) {
    std::string out;
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out;
}

}  // namespace

std::string serverCachePath(const std::string& instance, const std::string& table) {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') base = std::string(home) + "/.cache";
    else return {};
    if (instance.empty()) return {};
    return base + "/invoices/server/" + safeName(instance) + "/" + safeName(table) + ".rows";
}

bool readServerCache(const std::string& path, const std::string& layout, int recordLength, CachedRows& rows) {
    rows = CachedRows{};
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    Head head{};
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && readAll(fd, &head, sizeof head) && std::memcmp(head.magic, kMagic, 8) == 0 &&
              head.layoutLength == layout.size() && head.recordLength == static_cast<std::uint64_t>(recordLength) &&
              head.generationLength < 256 && head.seenLength < 64;
    const std::uint64_t expected =
        sizeof head + head.layoutLength + head.generationLength + head.seenLength + head.count * (17 + head.recordLength);
    ok = ok && head.count < (1ull << 32) && static_cast<std::uint64_t>(st.st_size) == expected;
    std::string storedLayout(ok ? head.layoutLength : 0, '\0');
    ok = ok && readAll(fd, storedLayout.data(), storedLayout.size()) && storedLayout == layout;
    if (ok) {
        rows.generation.resize(head.generationLength);
        rows.seen.resize(head.seenLength);
        rows.ids.resize(head.count);
        rows.versions.resize(head.count);
        rows.bytes.resize(head.count * (head.recordLength + 1));
        ok = readAll(fd, rows.generation.data(), rows.generation.size()) && readAll(fd, rows.seen.data(), rows.seen.size()) &&
             readAll(fd, rows.ids.data(), rows.ids.size() * 8) && readAll(fd, rows.versions.data(), rows.versions.size() * 8) &&
             readAll(fd, rows.bytes.data(), rows.bytes.size());
    }
    ::close(fd);
    if (!ok) rows = CachedRows{};
    return ok;
}

void writeServerCache(const std::string& path, const std::string& layout, int recordLength, const CachedRows& rows) {
    if (path.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    fs::create_directories(folder, ec);
    // The kept rows are the firm's data: the folders and the file are the user's alone.
    for (const fs::path& f : {folder.parent_path().parent_path(), folder.parent_path(), folder}) ::chmod(f.c_str(), 0700);
    std::string temp = path + ".~new-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return;
    Head head{};
    std::memcpy(head.magic, kMagic, 8);
    head.layoutLength = layout.size();
    head.generationLength = rows.generation.size();
    head.seenLength = rows.seen.size();
    head.recordLength = static_cast<std::uint64_t>(recordLength);
    head.count = rows.ids.size();
    const bool ok = rows.versions.size() == rows.ids.size() &&
                    rows.bytes.size() == rows.ids.size() * (static_cast<std::size_t>(recordLength) + 1) &&
                    writeAll(fd, &head, sizeof head) && writeAll(fd, layout.data(), layout.size()) &&
                    writeAll(fd, rows.generation.data(), rows.generation.size()) &&
                    writeAll(fd, rows.seen.data(), rows.seen.size()) && writeAll(fd, rows.ids.data(), rows.ids.size() * 8) &&
                    writeAll(fd, rows.versions.data(), rows.versions.size() * 8) &&
                    writeAll(fd, rows.bytes.data(), rows.bytes.size());
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) ::unlink(temp.c_str());
}
