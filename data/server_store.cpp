// The records of one table on a PostgreSQL server as a store of the table component: read whole at open, each write one statement, a row version against lost updates.
#include "data/server_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "data/errors.h"
#include "data/pg_connection.h"
#include "data/server_cache.h"
#include "data/server_values.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// How long a copy waits for a lock another copy holds (the numbering of a table, a row
// being written) before it says so.
constexpr const char* kLockWait = "5s";

// How many rows taken in since the rows were last kept make it worth keeping them anew (at
// the close, or after the changes read at the start): below that, reading them at the next
// start costs less than writing the table out.
constexpr std::size_t kCacheRewrite = 1000;

// What a store's rows are the rows of: the table's generation in the catalogue (new when it is
// cleared or made anew) and the table's own object (new when it is dropped and restored).
constexpr const char* kTableIdentity = "generation::text || '/' || coalesce(to_regclass(quote_ident(name))::oid::text, '')";

std::string lockKey() { return std::to_string(kTableLockClass) + ", " + kTableLockId; }
std::string numberingKey() { return std::to_string(kNumberingLockClass) + ", " + kTableLockId; }

// A numbering lock of the connection (let go here) or of the unit of work under way (let go
// by the server when the unit ends).
class ServerNumberingLock : public NumberingLock {
public:
    ServerNumberingLock(std::shared_ptr<ServerSession> session, std::string table)
        : session_(std::move(session)), table_(std::move(table)) {}
    ~ServerNumberingLock() override {
        if (!session_) return;
        try {
            if (session_->db.alive()) session_->db.exec("SELECT pg_advisory_unlock(" + numberingKey() + ")", {table_});
        } catch (...) {
            // The server lets a connection's locks go when it ends.
        }
    }
    ServerNumberingLock(const ServerNumberingLock&) = delete;
    ServerNumberingLock& operator=(const ServerNumberingLock&) = delete;

private:
    std::shared_ptr<ServerSession> session_;   // null: the unit's
    std::string table_;
};

std::vector<std::int64_t> idsOf(const PgResult& r, int column) {
    std::vector<std::int64_t> ids;
    ids.reserve(static_cast<std::size_t>(r.rows()));
    for (int i = 0; i < r.rows(); ++i) ids.push_back(std::stoll(std::string(r.value(i, column))));
    return ids;
}

}  // namespace

// ---------------------------------------------------------------- the session

ServerSession::ServerSession(const std::string& conninfo) : db(conninfo) {}

void ServerSession::prepare() {
    db.exec("SET DateStyle TO ISO, YMD");
    db.exec("SELECT set_config('lock_timeout', $1, false)", {std::string(kLockWait)});
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    db.exec("SELECT set_config('application_name', $1, false)",
            {"invoices " + std::string(host) + " " + std::to_string(::getpid())});
    // A database with the program's tables must be of this release; one without them is
    // left as it is (nothing is written by opening).
    catalogue.clear();
    if (db.exec("SELECT to_regclass('invoices_release') IS NOT NULL").value(0, 0) != "t") return;
    ensureServerCatalogue(db);
    // The database's identity for what a copy keeps of its rows: the catalogue's instance,
    // and the cluster, its timeline and the database's object, which a restore of a backup
    // changes (the rows kept from before would not be these).
    instance = std::string(db.exec("SELECT r.instance::text || '-' || s.system_identifier || '-' || c.timeline_id || '-' || d.oid "
                                   "FROM invoices_release r, pg_control_system() s, pg_control_checkpoint() c, pg_database d "
                                   "WHERE d.datname = current_database()")
                               .value(0, 0));
    holdDatabaseShared(db);
    db.exec(std::string("LISTEN ") + kChangesChannel);
}

ServerTable ServerSession::table(const std::string& fileName) {
    const std::string wanted = lower(fileName);
    const auto find = [&]() -> const ServerTable* {
        for (const ServerTable& t : catalogue)
            if (lower(t.fileName) == wanted || t.name == serverTableName(fileName)) return &t;
        return nullptr;
    };
    const ServerTable* found = find();
    if (found) {
        const PgResult now = db.exec("SELECT generation::text FROM invoices_tables WHERE name = $1", {found->name});
        if (now.rows() == 0 || now.value(0, 0) != found->generation) found = nullptr;
    }
    if (!found) {
        catalogue = serverTables(db);
        found = find();
    }
    if (!found) throw DatabaseError("Таблица " + fileName + " не найдена в базе данных на сервере (" + db.where() + ")");
    return *found;
}

// ---------------------------------------------------------------- the store

ServerStore::ServerStore(std::shared_ptr<ServerSession> session, const std::string& fileName, OpenMode mode)
    : session_(std::move(session)), fileName_(fileName), mode_(mode) {
    table_ = session_->table(fileName);
    int offset = 0;
    for (FieldDef& f : table_.fields) {
        f.offset = offset;
        offset += f.width;
    }
    length_ = offset;
    codePage_ = &CodePage::forLanguageDriver(table_.languageDriver);

    quotedTable_ = PgConnection::quoted(table_.name);
    std::string keyColumns, values, sets;
    int n = 0;
    for (const FieldDef& f : table_.fields) {
        fieldColumns_ += (fieldColumns_.empty() ? "" : ", ") + PgConnection::quoted(f.name);
        sets += (sets.empty() ? "" : ", ") + PgConnection::quoted(f.name) + " = $" + std::to_string(++n);
    }
    for (const FieldDef& f : table_.fields)
        if (f.type == 'C') {
            keyColumns += ", " + PgConnection::quoted(sortKeyColumn(f));
            sets += ", " + PgConnection::quoted(sortKeyColumn(f)) + " = $" + std::to_string(++n) + "::bytea";
        }
    for (int i = 1; i <= n; ++i) values += (i > 1 ? ", $" : "$") + std::to_string(i);
    insertSql_ = "INSERT INTO " + quotedTable_ + " (" + fieldColumns_ + keyColumns + ") VALUES (" + values +
                 ") RETURNING _rec, _version";
    updateSql_ = "UPDATE " + quotedTable_ + " SET " + sets + ", _version = _version + 1 WHERE _rec = $" +
                 std::to_string(n + 1) + " AND _version = $" + std::to_string(n + 2) + " RETURNING _version";
    copySql_ = "COPY (SELECT _rec, _version, " + fieldColumns_ + " FROM " + quotedTable_ + " ORDER BY _rec) TO STDOUT";
    changedSql_ = "SELECT _rec, _version, " + fieldColumns_ + " FROM " + quotedTable_ +
                  " WHERE _changed >= $1::xid8 ORDER BY _rec";
    // What another copy wrote that this store does not hold, in one statement: the table's
    // generation, then the rows written by transactions not seen, then the rows deleted since.
    checkSql_ = std::string("SELECT 0, ") + kTableIdentity +
                ", pg_snapshot_xmin(pg_current_snapshot())::text FROM invoices_tables WHERE name = $1 "
                "UNION ALL SELECT 1, _rec::text, _version::text FROM " + quotedTable_ + " WHERE _changed >= $2::xid8 "
                "UNION ALL SELECT 2, _rec::text, NULL FROM invoices_deleted WHERE table_name = $1 AND _changed >= $2::xid8";

    cachePath_ = serverCachePath(session_->instance, table_.name);
    layout_ = table_.name + " " + std::to_string(table_.languageDriver);
    for (const FieldDef& f : table_.fields)
        layout_ += " " + f.name + ":" + f.type + std::to_string(f.width) + "." + std::to_string(f.decimals);

    lock(mode);
    try {
        // A start reads what it kept at the last close and the changes since; the whole
        // table only the first time, or when what was kept no longer serves.
        if (readCache()) {
            readChanges();
            if (changesSinceCache_ >= kCacheRewrite) writeCache();
        } else {
            readAll();
            writeCache();
        }
        // Rows deleted since they were kept are dropped before any record is numbered.
        for (std::uint32_t rec = 0; rec < recordCount(); ++rec)
            if (isDeleted(rec)) {
                pack();
                break;
            }
    } catch (...) {
        unlock();
        throw;
    }
    session_->stores.push_back(this);
}

ServerStore::~ServerStore() {
    std::erase(session_->stores, this);
    if (changesSinceCache_ >= kCacheRewrite) writeCache();
    unlock();
}

bool ServerStore::tryLock(OpenMode mode) {
    const std::string sql = std::string(mode == OpenMode::Exclusive ? "SELECT pg_try_advisory_lock("
                                                                    : "SELECT pg_try_advisory_lock_shared(") +
                            lockKey() + ")";
    if (db().exec(sql, {table_.name}).value(0, 0) != "t") return false;
    locked_ = true;
    mode_ = mode;
    return true;
}

void ServerStore::unlock() noexcept {
    if (!locked_) return;
    locked_ = false;
    try {
        if (db().alive())
            db().exec(std::string(mode_ == OpenMode::Exclusive ? "SELECT pg_advisory_unlock("
                                                               : "SELECT pg_advisory_unlock_shared(") +
                          lockKey() + ")",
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

bool ServerStore::lockAgain() {
    if (!locked_) return true;
    locked_ = false;
    return tryLock(mode_);
}

void ServerStore::lock(OpenMode mode) {
    const bool exclusive = mode == OpenMode::Exclusive;
    if (tryLock(mode)) return;
    // Who holds it: the other copies' connections, as the server knows them.
    std::string who = lockHolders(db(), {kTableLockClass}, kTableLockId, {table_.name});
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

std::pair<std::string, std::string> ServerStore::serverState() const {
    const PgResult r = db().exec("SELECT pg_snapshot_xmin(pg_current_snapshot())::text, "
                                 "(SELECT " + std::string(kTableIdentity) + " FROM invoices_tables WHERE name = $1)",
                                 {table_.name});
    return {std::string(r.value(0, 0)), std::string(r.value(0, 1))};
}

// Every row. The oldest running transaction is taken before the rows are: whatever the rows
// do not show was written by it or a younger one, which the next reading asks for.
void ServerStore::readAll() {
    const auto [seen, generation] = serverState();
    const std::size_t columns = table_.fields.size() + 2;
    Incoming incoming;
    std::string bytes(static_cast<std::size_t>(length_), ' ');
    db().copyOut(copySql_, [&](std::string_view line) {
        const ServerRow values = parseCopyRow(line, columns);
        if (values.size() != columns || !values[0] || !values[1])
            throw DatabaseError("Таблица " + fileName_ + " на сервере не совпадает со своим описанием");
        for (std::size_t i = 0; i < table_.fields.size(); ++i) {
            const FieldDef& f = table_.fields[i];
            storeServerValue(values[i + 2], f, *codePage_, fileName_, incoming.rows.size(), bytes.data() + f.offset);
        }
        incoming.bytes += bytes;
        incoming.rows.push_back(Row{std::stoll(*values[0]), std::stoll(*values[1])});
    });
    if (generation != generation_) {
        // Another table than the one held (cleared, copied anew): its rows are other rows.
        clearRows();
        generation_ = generation;
    }
    take(incoming, {}, true);
    seen_ = seen;
    readWhole_ = false;
}

// What was written since the last reading: the rows of transactions it did not see, and the
// deletions recorded since.
bool ServerStore::fetchChanges() {
    const auto [seen, generation] = serverState();
    if (generation != generation_) return false;
    const PgResult changed = db().exec(changedSql_, {seen_});
    const PgResult gone = db().exec("SELECT _rec FROM invoices_deleted WHERE table_name = $1 AND _changed >= $2::xid8",
                                    {table_.name, seen_});
    const std::size_t columns = table_.fields.size() + 2;
    if (static_cast<std::size_t>(changed.columns()) != columns)
        throw DatabaseError("Таблица " + fileName_ + " на сервере не совпадает со своим описанием");
    Incoming incoming;
    std::string bytes(static_cast<std::size_t>(length_), ' ');
    for (int r = 0; r < changed.rows(); ++r) {
        for (std::size_t i = 0; i < table_.fields.size(); ++i) {
            const FieldDef& f = table_.fields[i];
            const int c = static_cast<int>(i) + 2;
            const std::optional<std::string> value =
                changed.isNull(r, c) ? std::nullopt : std::optional<std::string>(std::string(changed.value(r, c)));
            storeServerValue(value, f, *codePage_, fileName_, incoming.rows.size(), bytes.data() + f.offset);
        }
        incoming.bytes += bytes;
        incoming.rows.push_back(Row{std::stoll(std::string(changed.value(r, 0))), std::stoll(std::string(changed.value(r, 1)))});
    }
    pending_.rows = std::move(incoming);
    pending_.gone = idsOf(gone, 0);
    pending_.seen = seen;
    return true;
}

void ServerStore::readChanges() {
    if (!fetchChanges()) return readAll();
    take(pending_.rows, pending_.gone, false);
    seen_ = pending_.seen;
    pending_ = {};
}

bool ServerStore::prepareChanges(std::vector<std::uint32_t>& touched) {
    if (readWhole_ || !fetchChanges()) return false;
    for (const Row& r : pending_.rows.rows)
        if (const std::optional<std::uint32_t> rec = recordOfId(r.id); rec && !isDeleted(*rec)) touched.push_back(*rec);
    for (const std::int64_t id : pending_.gone)
        if (const std::optional<std::uint32_t> rec = recordOfId(id); rec && !isDeleted(*rec)) touched.push_back(*rec);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return true;
}

void ServerStore::takeChanges(std::vector<std::uint32_t>& added) {
    // Records hidden here that the server has again come back to life, like the new ones.
    for (const Row& r : pending_.rows.rows)
        if (const std::optional<std::uint32_t> rec = recordOfId(r.id); rec && isDeleted(*rec)) added.push_back(*rec);
    const auto before = static_cast<std::uint32_t>(rows_.size());
    take(pending_.rows, pending_.gone, false);
    for (std::uint32_t rec = before; rec < rows_.size(); ++rec)
        if (!isDeleted(rec)) added.push_back(rec);
    seen_ = pending_.seen;
    pending_ = {};
}

void ServerStore::storeRow(const Incoming& incoming, std::size_t i, std::uint32_t rec) {
    const std::size_t len = static_cast<std::size_t>(length_);
    rows_[rec] = incoming.rows[i];
    block_[slot(rec)] = ' ';
    std::memcpy(block_.data() + slot(rec) + 1, incoming.bytes.data() + i * len, len);
}

// Takes rows in: a row this store holds keeps its record (bookmarks stay good), a new one comes
// after the others; the rows `gone`, and with `whole` every row not among them, are hidden.
void ServerStore::take(Incoming& incoming, const std::vector<std::int64_t>& gone, bool whole) {
    const std::size_t len = static_cast<std::size_t>(length_);
    std::vector<bool> seen(whole ? rows_.size() : 0, false);
    for (std::size_t i = 0; i < incoming.rows.size(); ++i) {
        const Row& r = incoming.rows[i];
        // A row hidden here but on the server still (a deletion undone) comes back in its
        // record; one not held at all is added.
        std::uint32_t rec = 0;
        if (const std::optional<std::uint32_t> held = recordOfId(r.id)) {
            rec = *held;
        } else {
            rec = static_cast<std::uint32_t>(rows_.size());
            block_.insert(block_.end(), len + 1, ' ');
            rows_.push_back(r);
            if (whole) seen.push_back(false);
            indexRecord(rec);
        }
        if (whole) seen[rec] = true;
        storeRow(incoming, i, rec);
    }
    changesSinceCache_ += incoming.rows.size() + gone.size();
    const auto hide = [&](std::uint32_t rec) { block_[slot(rec)] = '*'; };
    for (const std::int64_t id : gone)
        if (const std::optional<std::uint32_t> rec = recordOfId(id)) hide(*rec);
    if (whole)
        for (std::uint32_t rec = 0; rec < seen.size(); ++rec)
            if (!seen[rec] && block_[slot(rec)] != '*') hide(rec);
}

void ServerStore::refused(const std::exception& e, const char* what, std::uint32_t rec) const {
    const std::string record = "Таблица " + fileName_ + ", запись " + std::to_string(rec + 1);
    if (const auto* s = dynamic_cast<const ServerError*>(&e); s && (s->sqlState() == "23514" || s->sqlState() == "22003"))
        throw DatabaseError(record + ": значение не помещается в поле (" + s->what() + ")");
    throw DatabaseError(record + std::string(what) + e.what());
}

std::string ServerStore::changedByOther(std::uint32_t rec) const {
    const bool gone =
        db().exec("SELECT 1 FROM " + quotedTable_ + " WHERE _rec = $1", {std::to_string(rows_[rec].id)}).rows() == 0;
    return "Запись изменена другим пользователем: таблица " + fileName_ + ", запись " + std::to_string(rec + 1) +
           (gone ? " удалена" : "") + ". Обновите таблицу, чтобы увидеть её такой, какая она теперь.";
}

void ServerStore::wrote() {
    if (session_->unitDepth > 0) wroteInUnit_ = true;
    ++changesSinceCache_;
}

std::optional<std::uint32_t> ServerStore::recordOfId(std::int64_t id) const {
    const auto end = rows_.begin() + static_cast<std::ptrdiff_t>(sorted_);
    const auto it = std::lower_bound(rows_.begin(), end, id, [](const Row& r, std::int64_t v) { return r.id < v; });
    if (it != end && it->id == id) return static_cast<std::uint32_t>(it - rows_.begin());
    if (const auto m = extra_.find(id); m != extra_.end()) return m->second;
    return std::nullopt;
}

void ServerStore::indexRecord(std::uint32_t rec) {
    if (sorted_ == rec && (rec == 0 || rows_[rec - 1].id < rows_[rec].id)) ++sorted_;
    else extra_.emplace(rows_[rec].id, rec);
}

void ServerStore::clearRows() {
    block_.clear();
    rows_.clear();
    sorted_ = 0;
    extra_.clear();
}

// The rows kept at the last close, when they are of this table's generation and layout; the
// changes since are read next.
bool ServerStore::readCache() {
    CachedRows kept;
    if (!readServerCache(cachePath_, layout_, length_, kept)) return false;
    clearRows();
    rows_.resize(kept.ids.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i] = Row{kept.ids[i], kept.versions[i]};
        indexRecord(static_cast<std::uint32_t>(i));
    }
    block_ = std::move(kept.bytes);
    generation_ = std::move(kept.generation);
    seen_ = std::move(kept.seen);
    changesSinceCache_ = 0;
    return true;
}

void ServerStore::writeCache() {
    if (cachePath_.empty() || readWhole_) return;
    CachedRows kept;
    kept.generation = generation_;
    kept.seen = seen_;
    const std::size_t len = static_cast<std::size_t>(length_) + 1;
    kept.bytes.reserve(block_.size());
    kept.ids.reserve(rows_.size());
    kept.versions.reserve(rows_.size());
    for (std::uint32_t rec = 0; rec < rows_.size(); ++rec)
        if (!isDeleted(rec)) {
            kept.ids.push_back(rows_[rec].id);
            kept.versions.push_back(rows_[rec].version);
            kept.bytes.insert(kept.bytes.end(), block_.begin() + static_cast<std::ptrdiff_t>(slot(rec)),
                              block_.begin() + static_cast<std::ptrdiff_t>(slot(rec) + len));
        }
    writeServerCache(cachePath_, layout_, length_, kept);
    changesSinceCache_ = 0;
}

void ServerStore::unitEnded(bool undone) {
    if (undone && wroteInUnit_) readWhole_ = true;
    wroteInUnit_ = false;
}

void ServerStore::writeRecord(std::uint32_t rec, std::string_view bytes) {
    if (rec >= recordCount() || isDeleted(rec))
        throw DatabaseError("Таблица " + fileName_ + ": записи " + std::to_string(rec + 1) + " нет");
    PgParams params = valuesOf(bytes, rec);
    params.push_back(std::to_string(rows_[rec].id));
    params.push_back(std::to_string(rows_[rec].version));
    std::int64_t version = 0;
    try {
        const PgResult result = db().exec(updateSql_, params);
        if (result.rows() == 0) throw RecordChangedElsewhere(changedByOther(rec));
        version = std::stoll(std::string(result.value(0, 0)));
    } catch (const ServerError& e) {
        refused(e, " не записана на сервер: ", rec);
    }
    wrote();
    rows_[rec].version = version;
    std::memcpy(block_.data() + slot(rec) + 1, bytes.data(), static_cast<std::size_t>(length_));
}

std::uint32_t ServerStore::appendRecord(std::string_view bytes) {
    const auto rec = static_cast<std::uint32_t>(rows_.size());
    const PgParams params = valuesOf(bytes, rec);
    Row row;
    try {
        const PgResult result = db().exec(insertSql_, params);
        row.id = std::stoll(std::string(result.value(0, 0)));
        row.version = std::stoll(std::string(result.value(0, 1)));
    } catch (const ServerError& e) {
        refused(e, " не добавлена на сервер: ", rec);
    }
    wrote();
    block_.push_back(' ');
    block_.insert(block_.end(), bytes.begin(), bytes.end());
    rows_.push_back(row);
    indexRecord(rec);
    return rec;
}

void ServerStore::markDeleted(std::uint32_t rec) {
    if (rec >= recordCount() || isDeleted(rec)) return;
    try {
        const PgResult result = db().exec("DELETE FROM " + quotedTable_ + " WHERE _rec = $1 AND _version = $2",
                                          {std::to_string(rows_[rec].id), std::to_string(rows_[rec].version)});
        // A row another copy deleted first is as good as deleted; one it changed is not
        // deleted unseen.
        if (result.affected() == 0 &&
            db().exec("SELECT 1 FROM " + quotedTable_ + " WHERE _rec = $1", {std::to_string(rows_[rec].id)}).rows() > 0)
            throw RecordChangedElsewhere(changedByOther(rec));
    } catch (const ServerError& e) {
        refused(e, " не удалена на сервере: ", rec);
    }
    wrote();
    block_[slot(rec)] = '*';
}

void ServerStore::pack() {
    const std::size_t len = static_cast<std::size_t>(length_) + 1;
    LargeVector<char> block;
    LargeVector<Row> rows;
    for (std::uint32_t rec = 0; rec < rows_.size(); ++rec)
        if (!isDeleted(rec)) {
            block.insert(block.end(), block_.begin() + static_cast<std::ptrdiff_t>(slot(rec)),
                         block_.begin() + static_cast<std::ptrdiff_t>(slot(rec) + len));
            rows.push_back(rows_[rec]);
        }
    block_ = std::move(block);
    rows_ = std::move(rows);
    sorted_ = 0;
    extra_.clear();
    for (std::uint32_t rec = 0; rec < rows_.size(); ++rec) indexRecord(rec);
}

void ServerStore::empty() {
    std::string generation;
    try {
        // TRUNCATE is undone with its transaction; the table's new generation tells every copy
        // that what it kept of the old rows is void, so their deletions need no record.
        db().transaction([&] {
            db().exec("TRUNCATE " + quotedTable_);
            db().exec("DELETE FROM invoices_deleted WHERE table_name = $1", {table_.name});
            generation = std::string(db().exec("UPDATE invoices_tables SET generation = gen_random_uuid() WHERE name = $1 "
                                               "RETURNING " + std::string(kTableIdentity),
                                               {table_.name})
                                         .value(0, 0));
        });
    } catch (const ServerError& e) {
        throw DatabaseError("Таблица " + fileName_ + " не очищена на сервере: " + e.what());
    }
    wrote();
    clearRows();
    generation_ = generation;
}

void ServerStore::reload() {
    if (readWhole_) readAll();
    else readChanges();
}

bool ServerStore::changedOnDisk() const {
    if (readWhole_) return true;
    try {
        const PgResult r = db().exec(checkSql_, {table_.name, seen_});
        std::string seen;
        bool changed = false;
        for (int i = 0; i < r.rows() && !changed; ++i) {
            const std::string_view what = r.value(i, 0);
            if (what == "0") {
                changed = r.value(i, 1) != generation_;
                seen = std::string(r.value(i, 2));
                continue;
            }
            const std::int64_t id = std::stoll(std::string(r.value(i, 1)));
            const std::optional<std::uint32_t> rec = recordOfId(id);
            const bool live = rec && !isDeleted(*rec);
            if (what == "1")
                changed = !live || std::to_string(rows_[*rec].version) != r.value(i, 2);
            else
                changed = live;
        }
        if (seen.empty()) return true;   // the table is gone from the catalogue
        // Nothing new up to the statement's snapshot: the next question starts from there.
        if (!changed) seen_ = seen;
        return changed;
    } catch (const DatabaseError&) {
        return true;   // cannot tell: reading again says why
    }
}

// ---------------------------------------------------------------- the factory

ServerStoreFactory::ServerStoreFactory(const std::string& conninfo)
    : session_(std::make_shared<ServerSession>(conninfo)) {
    session_->prepare();
}

std::unique_ptr<RecordStore> ServerStoreFactory::open(const std::string& fileName, OpenMode mode) {
    return std::make_unique<ServerStore>(session_, fileName, mode);
}

std::unique_ptr<NumberingLock> ServerStoreFactory::lockNumbering(const std::string& fileName) {
    const std::string table = serverTableName(fileName);
    const bool inUnit = session_->unitDepth > 0;
    try {
        session_->db.exec(std::string(inUnit ? "SELECT pg_advisory_xact_lock(" : "SELECT pg_advisory_lock(") +
                              numberingKey() + ")",
                          {table});
    } catch (const ServerError& e) {
        if (e.sqlState() != "55P03") throw;
        throw DatabaseError("Новая запись таблицы " + fileName + " не получила номер: другая копия программы нумерует её уже " +
                            kLockWait + " (" + session_->db.where() + ")");
    }
    return std::make_unique<ServerNumberingLock>(inUnit ? nullptr : session_, table);
}

std::string ServerStoreFactory::description() const {
    // The database's name first: where a window has little room, it is what tells one
    // database of the server from another.
    return "сервер: база " + session_->db.database() + " (" + session_->db.where() + ")";
}

bool ServerStoreFactory::holds(const std::string& fileName) {
    return session_->db.exec("SELECT to_regclass($1) IS NOT NULL", {PgConnection::quoted(serverTableName(fileName))})
               .value(0, 0) == "t";
}

void ServerStoreFactory::runAsOne(const std::function<void()>& action) {
    if (session_->unitDepth > 0) return action();   // part of the unit under way
    session_->db.exec("BEGIN");
    session_->unitDepth = 1;
    bool undone = true;
    try {
        action();
        session_->db.exec("COMMIT");
        undone = false;
    } catch (...) {
        session_->db.rollbackQuietly();
        session_->unitDepth = 0;
        for (ServerStore* s : session_->stores) s->unitEnded(true);
        throw;
    }
    session_->unitDepth = 0;
    for (ServerStore* s : session_->stores) s->unitEnded(undone);
}

std::vector<std::string> ServerStoreFactory::takeChangedTables() {
    std::vector<std::string> files;
    for (const std::string& table : session_->db.takeNotifications()) {
        auto known = std::find_if(fileNames_.begin(), fileNames_.end(), [&](const auto& p) { return p.first == table; });
        if (known == fileNames_.end()) {
            const PgResult r = session_->db.exec("SELECT file_name FROM invoices_tables WHERE name = $1", {table});
            if (r.rows() == 0) continue;
            known = fileNames_.insert(fileNames_.end(), {table, std::string(r.value(0, 0))});
        }
        if (std::find(files.begin(), files.end(), known->second) == files.end()) files.push_back(known->second);
    }
    return files;
}

void ServerStoreFactory::reconnect() {
    session_->db.reconnect();
    session_->unitDepth = 0;
    session_->prepare();
    std::string lost;
    for (ServerStore* s : session_->stores) {
        s->unitEnded(true);
        if (!s->lockAgain()) lost += (lost.empty() ? "" : ", ") + s->fileName();
    }
    if (!lost.empty())
        throw DatabaseError("Подключение к серверу восстановлено, но таблицы " + lost +
                            " заняты другой копией программы. Закройте их там и повторите.");
}
