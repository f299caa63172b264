// The program's tests on a server database: a test's folder copied to a database of its own on the tests' server, and the folder's name reading that database from then on.
#include "server_copy.h"

#ifdef APP_TESTS_ON_SERVER

#include "data/dbf_file.h"
#include "data/schema.h"
#include "data/server_store.h"
#include "data/store_factory.h"
#include "data/table.h"
#include "rules/document_tables.h"
#include "rules/server_folder.h"
#include "tools/database_copy.h"

namespace {

class FolderOnServer final : public StoreFactory {
public:
    FolderOnServer(const std::string& conninfo, std::function<std::string()> printFolder)
        : server_(conninfo), printFolder_(std::move(printFolder)) {}
    std::unique_ptr<RecordStore> open(const std::string& fileName, OpenMode mode) override {
        if (!printFolder_ || !isPrintTable(fileName)) return server_.open(fileName, mode);
        TTable probe("probe");
        probe.setDatabaseName(printFolder_());
        probe.setTableName(fileName);
        return DbfFile::open(probe.filePath(), mode);
    }
    std::string description() const override { return server_.description(); }
    bool holds(const std::string& fileName) override {
        return (printFolder_ && isPrintTable(fileName)) || server_.holds(fileName);
    }
    void runAsOne(const std::function<void()>& action) override { server_.runAsOne(action); }
    bool keepsDeletedRecords() const override { return false; }
    std::unique_ptr<NumberingLock> lockNumbering(const std::string& fileName) override {
        return server_.lockNumbering(fileName);
    }

private:
    ServerStoreFactory server_;
    std::function<std::string()> printFolder_;
};

}  // namespace

ServerCopy::ServerCopy(std::string folder, std::function<std::string()> printFolder) : folder_(std::move(folder)) {
    createMissingDocumentTables(folder_);
    copyDatabase({folder_}, {database_.conninfo()}, {});
    setDirectoryStores(folder_, std::make_shared<FolderOnServer>(database_.conninfo(), std::move(printFolder)));
}

ServerCopy::~ServerCopy() { setDirectoryStores(folder_, nullptr); }

#endif
