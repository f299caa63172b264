// The folder of the database: whether a folder can serve as one, which folder a start opens without asking, and taking a folder the user chose.
#include "rules/database_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/dbf_header.h"
#include "data/errors.h"
#include "data/messages.h"
#include "data/schema.h"

namespace fs = std::filesystem;

namespace {

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The folder as the messages show it: without its trailing separator.
std::string shown(const std::string& directory) {
    std::string s = directory;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// The family of a field's kind: numbers are 'N' whether the file says N or F.
char kindFamily(char type) { return type == 'F' ? 'N' : type; }

const char* kindName(char type) {
    switch (kindFamily(type)) {
    case 'C': return "текст";
    case 'N': return "число";
    case 'D': return "дата";
    case 'L': return "логическое";
    default: return "другой тип";
    }
}

}  // namespace

std::vector<FolderTable> tablesIn(const std::string& directory) {
    std::vector<FolderTable> found;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    for (const TableLayout& layout : databaseLayouts()) {
        const std::string wanted = lowerAscii(layout.fileName);
        for (const std::string& name : names)
            if (lowerAscii(name) == wanted) {
                found.push_back({layout.fileName, name});
                break;
            }
    }
    return found;
}

bool holdsTables(const std::string& directory) { return !tablesIn(directory).empty(); }

std::string folderPath(const std::string& directory) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(directory), ec);
    if (ec) p = directory;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s == "/" ? s : s + "/";
}

std::string layoutMismatch(const std::string& path, const std::string& programName) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "файл не читается: " + systemError(errno);
    // Up to 255 field descriptors of 32 bytes follow the fixed part of the header.
    std::string header(kDbfBaseHeaderSize + 255 * 32 + 1, '\0');
    std::size_t got = 0;
    while (got < header.size()) {
        const ssize_t n = ::read(fd, header.data() + got, header.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    DbfHeader h;
    try {
        h = readDbfHeader(header.data(), got, fs::path(path).filename().string());
    } catch (const DatabaseError& e) {
        return e.what();
    }
    for (const FieldDef& wanted : layoutOf(programName).fields) {
        const FieldDef* have = nullptr;
        for (const FieldDef& f : h.fields)
            if (upperUtf8(f.name) == upperUtf8(wanted.name)) have = &f;
        if (!have) return "нет поля " + wanted.name;
        if (kindFamily(have->type) != kindFamily(wanted.type))
            return "поле " + wanted.name + " имеет тип «" + kindName(have->type) + "», нужен «" +
                   kindName(wanted.type) + "»";
    }
    return {};
}

void checkTableLayout(const std::string& path, const std::string& programName) {
    const std::string what = layoutMismatch(path, programName);
    if (what.empty()) return;
    const fs::path file(path);
    throw DatabaseError("Таблица " + file.filename().string() + " в каталоге " + shown(file.parent_path().string()) +
                        " не подходит программе: " + what);
}

void checkDatabaseFolder(const std::string& directory) {
    const std::string folder = shown(directory);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) throw DatabaseError("Каталог базы данных " + folder + " не существует");
        throw DatabaseError("Каталог базы данных " + folder + " недоступен: " + systemError(errno));
    }
    if (!S_ISDIR(st.st_mode)) throw DatabaseError("База данных " + folder + " не является каталогом");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw DatabaseError("В каталог базы данных " + folder + " нельзя записывать: " + systemError(errno));
    for (const FolderTable& t : tablesIn(folder)) {
        const std::string path = folder + "/" + t.fileName;
        if (::access(path.c_str(), R_OK | W_OK) != 0)
            throw DatabaseError("Таблицу " + t.fileName + " в каталоге " + folder + " нельзя записывать: " +
                                systemError(errno));
        checkTableLayout(path, t.programName);
    }
}

std::string startFolder(const std::string& option, const std::string& remembered, const std::string& programDirectory,
                        bool installed) {
    if (!option.empty()) return folderPath(option);
    if (!remembered.empty()) return folderPath(remembered);
    if (programDirectory.empty()) return {};
    if (holdsTables(programDirectory)) return folderPath(programDirectory);
    if (!installed && ::access(programDirectory.c_str(), W_OK | X_OK) == 0) return folderPath(programDirectory);
    return {};
}

std::string takeDatabaseFolder(const std::string& directory, Messages& messages) {
    const std::string folder = folderPath(directory);
    try {
        checkDatabaseFolder(folder);
        if (holdsTables(folder)) return folder;
        if (!messages.askYesNo("В каталоге " + shown(folder) +
                               " нет таблиц программы. Создать в нём пустую базу данных?"))
            return {};
        createDatabase(folder);
        return folder;
    } catch (const DatabaseError& e) {
        messages.showError(e.what());
        return {};
    }
}
