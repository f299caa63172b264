// The records of one table on a PostgreSQL server as a store of the table component: read whole at open, each write one statement, a row version against lost updates.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/large_vector.h"
#include "data/pg_connection.h"
#include "data/record_store.h"
#include "data/server_schema.h"
#include "data/store_factory.h"


class ServerStore;

// What the stores of one connection share: the connection, the database's identity, the unit
// of work under way, and the stores themselves (a unit undone makes each store that wrote in
// it read its table anew; a reconnection takes back their locks).
struct ServerSession {
    explicit ServerSession(const std::string& conninfo);
    // The connection's settings, the database's lock of a connected copy, and the changes
    // listened to; after a (re)connection.
    void prepare();

    // The catalogue's entry of the table the program knows as `fileName` (a DatabaseError when
    // there is none), read once and again only when the table was made anew since.
    ServerTable table(const std::string& fileName);

    PgConnection db;
    std::string instance;             // the database's own identity, as the catalogue keeps it
    std::vector<ServerTable> catalogue;
    int unitDepth = 0;                // units of work begun and not ended
    std::vector<ServerStore*> stores;
};

// The store keeps the rows in the component's byte form (the text in the code page the
// catalogue names for the table), numbered in the order of _rec; the component's orders,
// filters and key searches work on them unchanged. Each write is one statement on the server.
// A write of a row that another copy changed or deleted since this one read it is refused
// («Запись изменена другим пользователем: …») and leaves the store as it was. The server keeps
// no deleted rows: a deleted record is only hidden here until the store is packed or read anew.
// Reading anew brings only what was written since the last reading: the rows whose _changed
// transaction was not yet seen then, and the deletions recorded since.
// A shared open holds the table's shared advisory lock for the store's life, an exclusive
// one its exclusive lock, so that clearing a table needs every other copy to have let it go.
class ServerStore : public RecordStore, public TableMaintenance {
public:
    TableMaintenance& maintenance() override { return *this; }
    ServerStore(std::shared_ptr<ServerSession> session, const std::string& fileName, OpenMode mode);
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
    // Empties the table in one transaction (its exclusive lock held: no other copy has it
    // open); what any copy kept of its rows is void.
    void empty() override;
    void reload() override;
    bool prepareChanges(std::vector<std::uint32_t>& touched) override;
    void takeChanges(std::vector<std::uint32_t>& added) override;
    bool changedOnDisk() const override;
    bool grownOnDisk() const override { return false; }   // an append writes over no row
    // A closed component's store lets its lock go (another copy may then clear the table) and
    // takes it again, in the mode asked, when the component opens again.
    void release() override;
    bool reacquire(OpenMode mode) override;
    const std::string& repairNote() const override { return repairNote_; }

    // For the session: the unit of work this store wrote in ended (undone: read it all anew);
    // the connection was made anew (take the lock back: false when another copy has it now).
    void unitEnded(bool undone);
    bool lockAgain();

private:
    struct Row {
        std::int64_t id;       // _rec
        std::int64_t version;  // _version
    };
    // Rows as the server sent them: their _rec and _version, and their bytes one after another.
    struct Incoming {
        std::vector<Row> rows;
        std::string bytes;
    };

    std::size_t slot(std::uint32_t rec) const { return static_cast<std::size_t>(rec) * (static_cast<std::size_t>(length_) + 1); }
    PgConnection& db() const { return session_->db; }
    bool tryLock(OpenMode mode);
    void lock(OpenMode mode);
    void unlock() noexcept;
    PgParams valuesOf(std::string_view bytes, std::size_t row) const;
    // The snapshot's oldest running transaction and the table's generation, in one statement.
    std::pair<std::string, std::string> serverState() const;
    void readAll();
    void readChanges();
    // The rows written and deleted since the last reading, not yet taken in (false: the table
    // was made anew, and must be read whole).
    bool fetchChanges();
    void take(Incoming& incoming, const std::vector<std::int64_t>& gone, bool whole);
    void storeRow(const Incoming& incoming, std::size_t i, std::uint32_t rec);
    void wrote();
    std::optional<std::uint32_t> recordOfId(std::int64_t id) const;
    void indexRecord(std::uint32_t rec);
    void clearRows();
    bool readCache();
    void writeCache();
    [[noreturn]] void refused(const std::exception& e, const char* what, std::uint32_t rec) const;
    std::string changedByOther(std::uint32_t rec) const;

    std::shared_ptr<ServerSession> session_;
    std::string fileName_;
    ServerTable table_;
    const CodePage* codePage_ = nullptr;
    int length_ = 0;
    OpenMode mode_ = OpenMode::Shared;
    bool locked_ = false;
    std::string quotedTable_, fieldColumns_, insertSql_, updateSql_, copySql_, changedSql_, checkSql_;

    LargeVector<char> block_;           // per record: the deletion mark, then its bytes
    LargeVector<Row> rows_;             // per record
    // _rec → record, live or hidden: records [0, sorted_) hold ascending _rec (as read, in
    // _rec order) and are found by a binary search, the others (added out of order) in extra_.
    std::size_t sorted_ = 0;
    std::unordered_map<std::int64_t, std::uint32_t> extra_;
    // What the store keeps of its rows between runs (empty: nothing), and the rows taken in
    // since it was last written.
    std::string cachePath_, layout_;
    std::size_t changesSinceCache_ = 0;
    std::string generation_;            // of the table whose rows these are
    struct {
        Incoming rows;
        std::vector<std::int64_t> gone;
        std::string seen;
    } pending_;                         // fetched by fetchChanges, for take()
    // Every transaction older than this one was seen by the last reading (or found to have
    // written nothing new since): reading anew asks for the rows of this one and younger ones.
    mutable std::string seen_ = "0";
    bool readWhole_ = false;            // what is held may differ from the server anywhere
    bool wroteInUnit_ = false;
    std::string repairNote_;
};

// The stores of one server database, over one connection.
class ServerStoreFactory : public StoreFactory {
public:
    // Connects (ServerError with the server's message and where it tried), checks the
    // catalogue's release (bringing an older one up while no other copy is connected) and
    // listens for the other copies' writes.
    explicit ServerStoreFactory(const std::string& conninfo);
    std::unique_ptr<RecordStore> open(const std::string& fileName, OpenMode mode) override;
    // An advisory lock of the table's numbering, waited for at most as long as the
    // connection waits for any lock (then a DatabaseError says who numbers). Inside a unit of
    // work it is held until the unit ends, so that the new key is committed before another
    // copy reads the greatest key.
    std::unique_ptr<NumberingLock> lockNumbering(const std::string& fileName) override;
    std::string description() const override;
    bool holds(const std::string& fileName) override;
    void runAsOne(const std::function<void()>& action) override;
    bool keepsDeletedRecords() const override { return false; }
    int changeSocket() const override { return session_->db.socket(); }
    std::vector<std::string> takeChangedTables() override;
    bool connectionLost() const override { return !session_->db.alive(); }
    void reconnect() override;

private:
    std::shared_ptr<ServerSession> session_;
    std::vector<std::pair<std::string, std::string>> fileNames_;   // server table → file name
};
