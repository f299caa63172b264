// A database on a PostgreSQL server as the program opens it: its tables on the server, the print tables in a private folder of this copy, and telling a connection string from a folder.
#include "rules/server_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/server_store.h"
#include "data/table.h"
#include "rules/document_tables.h"

namespace {

namespace fs = std::filesystem;

// The server's stores, but the print tables, and a table being built in the folder, as its files.
class PrivatePrintStores final : public StoreFactory {
public:
    PrivatePrintStores(const std::string& conninfo, std::string folder)
        : server_(conninfo), folder_(std::move(folder)) {}
    std::unique_ptr<RecordStore> open(const std::string& fileName, OpenMode mode) override {
        if (local(fileName)) return DbfFile::open(localPath(fileName), mode);
        return server_.open(fileName, mode);
    }
    std::unique_ptr<NumberingLock> lockNumbering(const std::string& fileName) override {
        return local(fileName) ? nullptr : server_.lockNumbering(fileName);
    }
    std::string description() const override { return server_.description(); }
    void runAsOne(const std::function<void()>& action) override { server_.runAsOne(action); }
    bool keepsDeletedRecords() const override { return false; }
    int changeSocket() const override { return server_.changeSocket(); }
    std::vector<std::string> takeChangedTables() override { return server_.takeChangedTables(); }
    bool connectionLost() const override { return server_.connectionLost(); }
    void reconnect() override { server_.reconnect(); }
    bool holds(const std::string& fileName) override {
        std::error_code ec;
        return local(fileName) ? fs::exists(localPath(fileName), ec) : server_.holds(fileName);
    }

private:
    // The file of the folder of that name, matched without regard to case.
    std::string localPath(const std::string& fileName) const {
        TTable probe("probe");
        probe.setDatabaseName(folder_);
        probe.setTableName(fileName);
        return probe.filePath();
    }
    bool local(const std::string& fileName) const {
        std::error_code ec;
        return isPrintTable(fileName) || fs::exists(localPath(fileName), ec);
    }
    ServerStoreFactory server_;
    std::string folder_;
};

// The folders of copies on a server lie under the system's temporary folder.
fs::path temporaryFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : base;
}

// Each such folder holds this file, locked by its copy for as long as it runs.
constexpr const char* kOwnerFile = ".owner";
constexpr const char* kFolderPrefix = "invoices-server-";

// Removes what killed copies of this user left: folders whose owner file nobody locks.
void removeLeftFolders(const fs::path& base) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(base, ec)) {
        if (e.path().filename().string().rfind(kFolderPrefix, 0) != 0 || !e.is_directory(ec) || e.is_symlink(ec)) continue;
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
        const int fd = ::open((e.path() / kOwnerFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(e.path(), ec);
        ::close(fd);
    }
}

// A new folder of this copy alone, with its owner file locked (`owner`).
std::string privateFolder(int& owner) {
    const fs::path base = temporaryFolder();
    removeLeftFolders(base);
    std::string pattern = (base / (std::string(kFolderPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw DatabaseError("Не удалось создать временный каталог для печатных таблиц в " + base.string());
    // The owner file is locked before it takes its name: another copy looking for folders
    // left behind sees no owner file, or a locked one, never one it could take.
    const std::string unnamed = pattern + "/" + kOwnerFile + "-new", named = pattern + "/" + kOwnerFile;
    owner = ::open(unnamed.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (owner < 0 || ::flock(owner, LOCK_EX | LOCK_NB) != 0 || ::rename(unnamed.c_str(), named.c_str()) != 0) {
        if (owner >= 0) ::close(owner);
        std::error_code ec;
        fs::remove_all(pattern, ec);
        throw DatabaseError("Не удалось создать временный каталог для печатных таблиц в " + base.string());
    }
    return pattern + "/";
}

}  // namespace

bool isPrintTable(const std::string& fileName) {
    for (const char* name : {kPrintLinesTable, kPrintHeaderTable, kRateSharesFile})
        if (::strcasecmp(fileName.c_str(), name) == 0) return true;
    return false;
}

ServerFolder::ServerFolder(const std::string& conninfo) : folder_(privateFolder(owner_)) {
    try {
        stores_ = std::make_shared<PrivatePrintStores>(conninfo, folder_);
        for (const char* name : {kPrintLinesTable, kPrintHeaderTable})
            DbfFile::create(folder_ + name, layoutOf(name).fields, kNewTableCodePage);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        ::close(owner_);
        throw;
    }
    setDirectoryStores(folder_, stores_);
}

ServerFolder::~ServerFolder() {
    setDirectoryStores(folder_, nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
    ::close(owner_);
}

std::string ServerFolder::description() const { return stores_->description(); }
