// The records of one table on a PostgreSQL server as a store of the table component: read whole at open, each write one statement, a row version against lost updates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/pg_connection.h"
#include "data/record_store.h"
#include "data/server_schema.h"
#include "data/store_factory.h"


// The store keeps the rows in the component's byte form (the text in the code page the
// catalogue names for the table), numbered in the order of _rec; the component's orders,
// filters and key searches work on them unchanged. Each write is one statement on the server.
// A write of a row that another copy changed or deleted since this one read it is refused
// («Запись изменена другим пользователем: …») and leaves the store as it was. The server keeps
// no deleted rows: a deleted record is only hidden here until the store is packed or read anew.
// A shared open holds the table's shared advisory lock for the store's life, an exclusive
// one its exclusive lock, so that clearing a table needs every other copy to have let it go.
class ServerStore : public RecordStore {
public:
    ServerStore(std::shared_ptr<PgConnection> db, const std::string& fileName, OpenMode mode);
    ~ServerStore() override;

    const std::string& fileName() const override { return fileName_; }
    const std::vector<FieldDef>& fields() const override { return table_.fields; }
    int recordLength() const override { return length_; }
    const CodePage& codePage() const override { return *codePage_; }

    std::uint32_t recordCount() const override { return static_cast<std::uint32_t>(rows_.size()); }
    bool isDeleted(std::uint32_t rec) const override { return block_[slot(rec)] == '*'; }
    const char* record(std::uint32_t rec) const override { return block_.data() + slot(rec) + 1; }
    const char* recordBlock() const override { return block_.data(); }

    void writeRecord(std::uint32_t rec, std::string_view bytes) override;
    std::uint32_t appendRecord(std::string_view bytes) override;
    void markDeleted(std::uint32_t rec) override;
    // The server keeps no deleted rows: only the hidden records go, here.
    void pack() override;
    void empty() override;
    void reload() override;
    bool changedOnDisk() const override;
    bool grownOnDisk() const override { return false; }   // an append writes over no row
    // A closed component's store lets its lock go (another copy may then clear the table) and
    // takes it again, in the mode asked, when the component opens again.
    void release() override;
    bool reacquire(OpenMode mode) override;
    const std::string& repairNote() const override { return repairNote_; }

    const std::string& serverTable() const { return table_.name; }

private:
    struct Row {
        std::int64_t id = 0;       // _rec
        std::int64_t version = 0;  // _version
    };
    // What the table's rows are, in a few sums the server computes in one pass: the count and
    // the sums of _rec, _version and their products. Any write changes them.
    struct Fingerprint {
        __int128 count = 0, ids = 0, versions = 0, products = 0;
        void add(const Row& r, int sign);
        bool operator==(const Fingerprint&) const = default;
    };

    std::size_t slot(std::uint32_t rec) const { return static_cast<std::size_t>(rec) * (static_cast<std::size_t>(length_) + 1); }
    bool tryLock(OpenMode mode);
    void lock(OpenMode mode);
    void unlock() noexcept;
    PgParams valuesOf(std::string_view bytes, std::size_t row) const;
    void readRows();
    [[noreturn]] void refused(const std::exception& e, const char* what, std::uint32_t rec) const;
    std::string changedByOther(std::uint32_t rec) const;
    Fingerprint serverFingerprint() const;

    std::shared_ptr<PgConnection> db_;
    std::string fileName_;
    ServerTable table_;
    const CodePage* codePage_ = nullptr;
    int length_ = 0;
    OpenMode mode_ = OpenMode::Shared;
    bool locked_ = false;
    std::string quotedTable_, columns_, insertSql_, updateSql_, copySql_;

    std::string block_;                 // per record: the deletion mark, then its bytes
    std::vector<Row> rows_;             // per record
    std::unordered_map<std::int64_t, std::uint32_t> recordOf_;   // _rec → record
    Fingerprint fingerprint_;           // of the live rows as this store holds them
    std::string repairNote_;
};

// The stores of one server database, over one connection.
class ServerStoreFactory : public StoreFactory {
public:
    // Connects (ServerError with the server's message and where it tried) and checks the
    // catalogue's release.
    explicit ServerStoreFactory(const std::string& conninfo);
    std::unique_ptr<RecordStore> open(const std::string& fileName, OpenMode mode) override;
    // An advisory lock of the table's numbering, waited for at most as long as the
    // connection waits for any lock (then a DatabaseError says who numbers).
    std::unique_ptr<NumberingLock> lockNumbering(const std::string& fileName) override;
    std::string description() const override;
    bool holds(const std::string& fileName) override;
    PgConnection& connection() { return *db_; }

private:
    std::shared_ptr<PgConnection> db_;
};
