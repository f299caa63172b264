// The records of one table on a PostgreSQL server as a store of the table component: read whole at open, each write one statement, a row version against lost updates.
#include "data/server_store.h"

#include <unistd.h>

#include <cstring>

#include "data/errors.h"
#include "data/pg_connection.h"
#include "data/server_values.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

__int128 parseWhole(std::string_view text) {
    __int128 v = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-') negative = true;
        else if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

// The advisory locks of the program's tables: this space, the table's name hashed.
constexpr const char* kLockKey = "73011, hashtext($1) & 2147483647";
// The numbering of the program's tables: this space, the table's name hashed.
constexpr const char* kNumberingKey = "73012, hashtext($1) & 2147483647";
// How long a copy waits for a lock another copy holds (the numbering of a table, a row
// being written) before it says so.
constexpr const char* kLockWait = "5s";

class ServerNumberingLock : public NumberingLock {
public:
    ServerNumberingLock(std::shared_ptr<PgConnection> db, std::string table) : db_(std::move(db)), table_(std::move(table)) {}
    ~ServerNumberingLock() override {
        try {
            if (db_->alive()) db_->exec(std::string("SELECT pg_advisory_unlock(") + kNumberingKey + ")", {table_});
        } catch (...) {
            // The server lets a connection's locks go when it ends.
        }
    }
    ServerNumberingLock(const ServerNumberingLock&) = delete;
    ServerNumberingLock& operator=(const ServerNumberingLock&) = delete;

private:
    std::shared_ptr<PgConnection> db_;
    std::string table_;
};

}  // namespace

void ServerStore::Fingerprint::add(const Row& r, int sign) {
    count += sign;
    ids += sign * static_cast<__int128>(r.id);
    versions += sign * static_cast<__int128>(r.version);
    products += sign * static_cast<__int128>(r.id) * r.version;
}

ServerStore::ServerStore(std::shared_ptr<PgConnection> db, const std::string& fileName, OpenMode mode)
    : db_(std::move(db)), fileName_(fileName), mode_(mode) {
    const std::string wanted = lower(fileName);
    bool found = false;
    for (ServerTable& t : serverTables(*db_))
        if (lower(t.fileName) == wanted || t.name == serverTableName(fileName)) {
            table_ = std::move(t);
            found = true;
            break;
        }
    if (!found) throw DatabaseError("Таблица " + fileName + " не найдена в базе данных на сервере (" + db_->where() + ")");
    int offset = 0;
    for (FieldDef& f : table_.fields) {
        f.offset = offset;
        offset += f.width;
    }
    length_ = offset;
    codePage_ = &CodePage::forLanguageDriver(table_.languageDriver);

    quotedTable_ = PgConnection::quoted(table_.name);
    std::string fieldColumns, keyColumns, values, sets;
    int n = 0;
    for (const FieldDef& f : table_.fields) {
        fieldColumns += (fieldColumns.empty() ? "" : ", ") + PgConnection::quoted(f.name);
        sets += (sets.empty() ? "" : ", ") + PgConnection::quoted(f.name) + " = $" + std::to_string(++n);
    }
    for (const FieldDef& f : table_.fields)
        if (f.type == 'C') {
            keyColumns += ", " + PgConnection::quoted(sortKeyColumn(f));
            sets += ", " + PgConnection::quoted(sortKeyColumn(f)) + " = $" + std::to_string(++n) + "::bytea";
        }
    for (int i = 1; i <= n; ++i) values += (i > 1 ? ", $" : "$") + std::to_string(i);
    columns_ = fieldColumns + keyColumns;
    insertSql_ = "INSERT INTO " + quotedTable_ + " (" + columns_ + ") VALUES (" + values + ") RETURNING _rec, _version";
    updateSql_ = "UPDATE " + quotedTable_ + " SET " + sets + ", _version = _version + 1 WHERE _rec = $" +
                 std::to_string(n + 1) + " AND _version = $" + std::to_string(n + 2) + " RETURNING _version";
    copySql_ = "COPY (SELECT _rec, _version, " + fieldColumns + " FROM " + quotedTable_ + " ORDER BY _rec) TO STDOUT";

    lock(mode);
    try {
        readRows();
    } catch (...) {
        unlock();
        throw;
    }
}

ServerStore::~ServerStore() { unlock(); }

bool ServerStore::tryLock(OpenMode mode) {
    const std::string sql = std::string(mode == OpenMode::Exclusive ? "SELECT pg_try_advisory_lock("
                                                                    : "SELECT pg_try_advisory_lock_shared(") +
                            kLockKey + ")";
    if (db_->exec(sql, {table_.name}).value(0, 0) != "t") return false;
    locked_ = true;
    mode_ = mode;
    return true;
}

void ServerStore::unlock() noexcept {
    if (!locked_) return;
    locked_ = false;
    try {
        if (db_->alive())
            db_->exec(std::string(mode_ == OpenMode::Exclusive ? "SELECT pg_advisory_unlock("
                                                               : "SELECT pg_advisory_unlock_shared(") +
                          kLockKey + ")",
                      {table_.name});
    } catch (...) {
        // The server lets a connection's locks go when it ends.
    }
}

void ServerStore::release() { unlock(); }

bool ServerStore::reacquire(OpenMode mode) {
    unlock();
    try {
        return tryLock(mode);
    } catch (const DatabaseError&) {
        return false;   // opened anew, which says why
    }
}

void ServerStore::lock(OpenMode mode) {
    const bool exclusive = mode == OpenMode::Exclusive;
    if (tryLock(mode)) return;
    // Who holds it: the other copies' connections, as the server knows them.
    const PgResult holders = db_->exec(
        "SELECT coalesce(nullif(a.application_name, ''), 'программа'), coalesce(host(a.client_addr), 'этот компьютер'), a.pid "
        "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND "
        "l.classid = 73011 AND l.objid = (hashtext($1) & 2147483647)::oid AND l.objsubid = 2 AND l.pid <> pg_backend_pid() "
        "ORDER BY a.pid",
        {table_.name});
    std::string who;
    for (int i = 0; i < holders.rows(); ++i)
        who += (who.empty() ? "" : "; ") + std::string(holders.value(i, 0)) + " (" + std::string(holders.value(i, 1)) +
               ", процесс " + std::string(holders.value(i, 2)) + ")";
    if (who.empty()) who = "другое подключение";
    throw DatabaseError(std::string(exclusive ? "Таблица " + fileName_ + " открыта в другой копии программы: "
                                              : "Таблица " + fileName_ + " занята монопольно другой копией программы: ") +
                        who + ". Закройте её там и повторите.");
}

PgParams ServerStore::valuesOf(std::string_view bytes, std::size_t row) const {
    PgParams params;
    params.reserve(table_.fields.size() * 2);
    for (const FieldDef& f : table_.fields)
        params.push_back(serverValueOf(bytes.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)),
                                       f, *codePage_, fileName_, row));
    const std::size_t n = params.size();
    for (std::size_t i = 0; i < n; ++i)
        if (table_.fields[i].type == 'C')
            params.push_back(PgConnection::byteaText(codePage_->sortKey(params[i].value_or(std::string()))));
    return params;
}

// Reads every row again. A row this store holds keeps its record (bookmarks stay good); a new
// one comes after the others; one gone from the server is hidden.
void ServerStore::readRows() {
    const std::size_t columns = table_.fields.size() + 2;
    std::string incoming;
    std::vector<Row> incomingRows;
    std::string bytes(static_cast<std::size_t>(length_), ' ');
    db_->copyOut(copySql_, [&](std::string_view line) {
        const ServerRow values = parseCopyRow(line, columns);
        if (values.size() != columns || !values[0] || !values[1])
            throw DatabaseError("Таблица " + fileName_ + " на сервере не совпадает со своим описанием");
        for (std::size_t i = 0; i < table_.fields.size(); ++i) {
            const FieldDef& f = table_.fields[i];
            storeServerValue(values[i + 2], f, *codePage_, fileName_, incomingRows.size(),
                             bytes.data() + f.offset);
        }
        incoming += bytes;
        incomingRows.push_back(Row{std::stoll(*values[0]), std::stoll(*values[1])});
    });

    const std::size_t len = static_cast<std::size_t>(length_);
    std::vector<bool> seen(rows_.size(), false);
    Fingerprint fingerprint;
    for (std::size_t i = 0; i < incomingRows.size(); ++i) {
        const Row& r = incomingRows[i];
        std::uint32_t rec = 0;
        if (const auto it = recordOf_.find(r.id); it != recordOf_.end()) {
            rec = it->second;
            seen[rec] = true;
        } else {
            rec = static_cast<std::uint32_t>(rows_.size());
            block_.append(len + 1, ' ');
            rows_.push_back(r);
            seen.push_back(true);
            recordOf_.emplace(r.id, rec);
        }
        rows_[rec] = r;
        block_[slot(rec)] = ' ';
        std::memcpy(block_.data() + slot(rec) + 1, incoming.data() + i * len, len);
        fingerprint.add(r, 1);
    }
    for (std::uint32_t rec = 0; rec < seen.size(); ++rec)
        if (!seen[rec] && block_[slot(rec)] != '*') {
            block_[slot(rec)] = '*';
            recordOf_.erase(rows_[rec].id);
        }
    fingerprint_ = fingerprint;
}

void ServerStore::refused(const std::exception& e, const char* what, std::uint32_t rec) const {
    const std::string record = "Таблица " + fileName_ + ", запись " + std::to_string(rec + 1);
    if (const auto* s = dynamic_cast<const ServerError*>(&e); s && (s->sqlState() == "23514" || s->sqlState() == "22003"))
        throw DatabaseError(record + ": значение не помещается в поле (" + s->what() + ")");
    throw DatabaseError(record + std::string(what) + e.what());
}

std::string ServerStore::changedByOther(std::uint32_t rec) const {
    const bool gone =
        db_->exec("SELECT 1 FROM " + quotedTable_ + " WHERE _rec = $1", {std::to_string(rows_[rec].id)}).rows() == 0;
    return "Запись изменена другим пользователем: таблица " + fileName_ + ", запись " + std::to_string(rec + 1) +
           (gone ? " удалена" : "") + ". Обновите таблицу, чтобы увидеть её такой, какая она теперь.";
}

void ServerStore::writeRecord(std::uint32_t rec, std::string_view bytes) {
    if (rec >= recordCount() || isDeleted(rec))
        throw DatabaseError("Таблица " + fileName_ + ": записи " + std::to_string(rec + 1) + " нет");
    PgParams params = valuesOf(bytes, rec);
    params.push_back(std::to_string(rows_[rec].id));
    params.push_back(std::to_string(rows_[rec].version));
    std::int64_t version = 0;
    try {
        const PgResult result = db_->exec(updateSql_, params);
        if (result.rows() == 0) throw DatabaseError(changedByOther(rec));
        version = std::stoll(std::string(result.value(0, 0)));
    } catch (const ServerError& e) {
        refused(e, " не записана на сервер: ", rec);
    }
    fingerprint_.add(rows_[rec], -1);
    rows_[rec].version = version;
    fingerprint_.add(rows_[rec], 1);
    std::memcpy(block_.data() + slot(rec) + 1, bytes.data(), static_cast<std::size_t>(length_));
}

std::uint32_t ServerStore::appendRecord(std::string_view bytes) {
    const auto rec = static_cast<std::uint32_t>(rows_.size());
    const PgParams params = valuesOf(bytes, rec);
    Row row;
    try {
        const PgResult result = db_->exec(insertSql_, params);
        row.id = std::stoll(std::string(result.value(0, 0)));
        row.version = std::stoll(std::string(result.value(0, 1)));
    } catch (const ServerError& e) {
        refused(e, " не добавлена на сервер: ", rec);
    }
    block_ += ' ';
    block_.append(bytes.data(), static_cast<std::size_t>(length_));
    rows_.push_back(row);
    recordOf_.emplace(row.id, rec);
    fingerprint_.add(row, 1);
    return rec;
}

void ServerStore::markDeleted(std::uint32_t rec) {
    if (rec >= recordCount() || isDeleted(rec)) return;
    try {
        const PgResult result = db_->exec("DELETE FROM " + quotedTable_ + " WHERE _rec = $1 AND _version = $2",
                                          {std::to_string(rows_[rec].id), std::to_string(rows_[rec].version)});
        // A row another copy deleted first is as good as deleted; one it changed is not
        // deleted unseen.
        if (result.affected() == 0 &&
            db_->exec("SELECT 1 FROM " + quotedTable_ + " WHERE _rec = $1", {std::to_string(rows_[rec].id)}).rows() > 0)
            throw DatabaseError(changedByOther(rec));
    } catch (const ServerError& e) {
        refused(e, " не удалена на сервере: ", rec);
    }
    fingerprint_.add(rows_[rec], -1);
    recordOf_.erase(rows_[rec].id);
    block_[slot(rec)] = '*';
}

void ServerStore::pack() {
    const std::size_t len = static_cast<std::size_t>(length_) + 1;
    std::string block;
    std::vector<Row> rows;
    for (std::uint32_t rec = 0; rec < rows_.size(); ++rec)
        if (!isDeleted(rec)) {
            block.append(block_, slot(rec), len);
            rows.push_back(rows_[rec]);
        }
    std::unordered_map<std::int64_t, std::uint32_t> recordOf;
    for (std::uint32_t rec = 0; rec < rows.size(); ++rec) recordOf.emplace(rows[rec].id, rec);
    block_ = std::move(block);
    rows_ = std::move(rows);
    recordOf_ = std::move(recordOf);
}

void ServerStore::empty() {
    try {
        db_->transaction([&] { db_->exec("DELETE FROM " + quotedTable_); });
    } catch (const ServerError& e) {
        throw DatabaseError("Таблица " + fileName_ + " не очищена на сервере: " + e.what());
    }
    block_.clear();
    rows_.clear();
    recordOf_.clear();
    fingerprint_ = Fingerprint{};
}

void ServerStore::reload() { readRows(); }

ServerStore::Fingerprint ServerStore::serverFingerprint() const {
    const PgResult r = db_->exec("SELECT count(*), coalesce(sum(_rec), 0), coalesce(sum(_version), 0), "
                                 "coalesce(sum(_rec::numeric * _version), 0) FROM " + quotedTable_);
    Fingerprint f;
    f.count = parseWhole(r.value(0, 0));
    f.ids = parseWhole(r.value(0, 1));
    f.versions = parseWhole(r.value(0, 2));
    f.products = parseWhole(r.value(0, 3));
    return f;
}

bool ServerStore::changedOnDisk() const {
    try {
        return !(serverFingerprint() == fingerprint_);
    } catch (const DatabaseError&) {
        return true;   // cannot tell: reading again says why
    }
}

// ---------------------------------------------------------------- the factory

ServerStoreFactory::ServerStoreFactory(const std::string& conninfo) : db_(std::make_shared<PgConnection>(conninfo)) {
    db_->exec("SET DateStyle TO ISO, YMD");
    db_->exec("SELECT set_config('lock_timeout', $1, false)", {std::string(kLockWait)});
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    db_->exec("SELECT set_config('application_name', $1, false)",
              {"invoices " + std::string(host) + " " + std::to_string(::getpid())});
    // A database with the program's tables must be of this release; one without them is
    // left as it is (nothing is written by opening).
    if (db_->exec("SELECT to_regclass('invoices_release') IS NOT NULL").value(0, 0) == "t") ensureServerCatalogue(*db_);
}

std::unique_ptr<RecordStore> ServerStoreFactory::open(const std::string& fileName, OpenMode mode) {
    return std::make_unique<ServerStore>(db_, fileName, mode);
}

std::unique_ptr<NumberingLock> ServerStoreFactory::lockNumbering(const std::string& fileName) {
    const std::string table = serverTableName(fileName);
    try {
        db_->exec(std::string("SELECT pg_advisory_lock(") + kNumberingKey + ")", {table});
    } catch (const ServerError& e) {
        if (e.sqlState() != "55P03") throw;
        throw DatabaseError("Новая запись таблицы " + fileName + " не получила номер: другая копия программы нумерует её уже " +
                            kLockWait + " (" + db_->where() + ")");
    }
    return std::make_unique<ServerNumberingLock>(db_, table);
}

std::string ServerStoreFactory::description() const { return "сервер: " + db_->where(); }

bool ServerStoreFactory::holds(const std::string& fileName) {
    return db_->exec("SELECT to_regclass($1) IS NOT NULL", {PgConnection::quoted(serverTableName(fileName))}).value(0, 0) == "t";
}
