// The tables of a database on a PostgreSQL server: their names by role, their columns from the dBase layouts, and the catalogue that keeps each table's layout and code page.
#include "data/server_schema.h"

#include <algorithm>
#include <cctype>

#include "data/errors.h"
#include "data/pg_connection.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The column type of a field, with the bounds the dBase field sets.
std::string columnOf(const FieldDef& f) {
    const std::string q = PgConnection::quoted(f.name);
    switch (f.type) {
    case 'C':
        return q + " text NOT NULL DEFAULT '' CHECK (char_length(" + q + ") <= " + std::to_string(f.width) + ")";
    case 'D':
        return q + " date";
    case 'L':
        return q + " boolean";
    default: {
        // N and F: the digits before the point are what the width leaves after the point and
        // the decimals; a minus sign takes one of them.
        const int whole = f.width - f.decimals - (f.decimals > 0 ? 1 : 0);
        const std::string limit = "1" + std::string(static_cast<std::size_t>(std::max(whole, 0)), '0');
        const std::string negative = "1" + std::string(static_cast<std::size_t>(std::max(whole - 1, 0)), '0');
        return q + " numeric(" + std::to_string(std::max(whole, 1) + f.decimals) + ", " + std::to_string(f.decimals) +
               ") CHECK (" + q + " < " + limit + " AND " + q + " > -" + negative + ")";
    }
    }
}

}  // namespace

std::string serverTableName(const std::string& fileName) {
    static const std::pair<const char*, const char*> roles[] = {
        {"tovar.dbf", "goods"},           {"client.dbf", "clients"},       {"sv_zakaz.dbf", "invoices"},
        {"zakaz.dbf", "invoice_lines"},   {"post_r.dbf", "requisites"},    {"factura.dbf", "print_lines"},
        {"sv_fact.dbf", "print_header"},   {"nds.dbf", "vat_rates"},         {"okei.dbf", "units"},
        {"oksm.dbf", "countries"},        {"post_dop.dbf", "firm_details"}, {"client_d.dbf", "client_details"},
        {"zak_dop.dbf", "invoice_details"}, {"sv_nds.dbf", "print_rate_shares"},
    };
    const std::string name = lower(fileName);
    for (const auto& [file, role] : roles)
        if (name == file) return role;
    std::string stem = name.substr(0, name.rfind('.'));
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return stem;
}

std::string sortKeyColumn(const FieldDef& field) { return field.name + "#key"; }

namespace {

// What every release-2 table carries: the transaction of its row's last write, the record of
// its deleted rows, and the notice of each write to the copies that listen.
void createChangeFunctions(PgConnection& db) {
    db.exec("CREATE TABLE IF NOT EXISTS invoices_deleted (table_name text NOT NULL, _rec bigint NOT NULL, "
            "_changed xid8 NOT NULL DEFAULT pg_current_xact_id())");
    db.exec("CREATE INDEX IF NOT EXISTS invoices_deleted_changed ON invoices_deleted (table_name, _changed)");
    db.exec("CREATE OR REPLACE FUNCTION invoices_touch() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN NEW._changed := pg_current_xact_id(); RETURN NEW; END$$");
    db.exec("CREATE OR REPLACE FUNCTION invoices_gone() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN INSERT INTO invoices_deleted (table_name, _rec) SELECT TG_TABLE_NAME, _rec FROM gone; RETURN NULL; END$$");
    db.exec(std::string("CREATE OR REPLACE FUNCTION invoices_notify() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$BEGIN PERFORM pg_notify('") +
            kChangesChannel + "', TG_TABLE_NAME); RETURN NULL; END$$");
}

void trackChanges(PgConnection& db, const std::string& table) {
    const std::string q = PgConnection::quoted(table);
    db.exec("CREATE INDEX ON " + q + " (_changed)");
    db.exec("CREATE TRIGGER invoices_touch BEFORE UPDATE ON " + q + " FOR EACH ROW EXECUTE FUNCTION invoices_touch()");
    db.exec("CREATE TRIGGER invoices_gone AFTER DELETE ON " + q +
            " REFERENCING OLD TABLE AS gone FOR EACH STATEMENT EXECUTE FUNCTION invoices_gone()");
    db.exec("CREATE TRIGGER invoices_notify AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " + q +
            " FOR EACH STATEMENT EXECUTE FUNCTION invoices_notify()");
}

// Release 1 → 2: the change tracking on every table, the database's instance and the
// tables' generations.
void upgradeFromRelease1(PgConnection& db) {
    db.exec("ALTER TABLE invoices_release ADD COLUMN instance uuid NOT NULL DEFAULT gen_random_uuid()");
    db.exec("ALTER TABLE invoices_tables ADD COLUMN generation uuid NOT NULL DEFAULT gen_random_uuid()");
    createChangeFunctions(db);
    const PgResult tables = db.exec("SELECT name FROM invoices_tables ORDER BY position");
    for (int i = 0; i < tables.rows(); ++i) {
        const std::string name(tables.value(i, 0));
        db.exec("ALTER TABLE " + PgConnection::quoted(name) + " ADD COLUMN _changed xid8 NOT NULL DEFAULT pg_current_xact_id()");
        trackChanges(db, name);
    }
}

}  // namespace

std::string lockHolders(PgConnection& db, const std::vector<int>& classIds, const std::string& objectIdSql,
                        const PgParams& params) {
    std::string classes;
    for (int c : classIds) classes += (classes.empty() ? "" : ", ") + std::to_string(c);
    // Advisory locks are the database's own, but the server lists those of every database.
    const PgResult holders = db.exec(
        "SELECT coalesce(nullif(a.application_name, ''), 'программа'), coalesce(host(a.client_addr), 'этот компьютер'), "
        "a.pid FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND "
        "l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) AND l.classid IN (" + classes +
            ") AND l.objsubid = 2 AND l.pid <> pg_backend_pid()" +
            (objectIdSql.empty() ? std::string() : " AND l.objid = (" + objectIdSql + ")::oid") +
            " GROUP BY 1, 2, 3 ORDER BY a.pid",
        params);
    // A copy of the program names itself "invoices HOST PID" (its own process); another
    // client is told by the server's process that serves it.
    std::string who;
    for (int i = 0; i < holders.rows(); ++i) {
        const std::string name(holders.value(i, 0));
        who += (who.empty() ? "" : "; ") + name + " (" + std::string(holders.value(i, 1)) +
               (name.rfind("invoices ", 0) == 0 ? std::string() : ", подключение " + std::string(holders.value(i, 2))) + ")";
    }
    return who;
}

void holdDatabaseShared(PgConnection& db) {
    db.exec("SELECT pg_try_advisory_lock_shared(" + std::to_string(kDatabaseLockClass) + ", 0)");
}

void ensureServerCatalogue(PgConnection& db) {
    if (db.exec("SELECT to_regclass('invoices_release') IS NOT NULL").value(0, 0) != "t") {
        db.transaction([&] {
            db.exec("CREATE TABLE invoices_release (release integer NOT NULL, instance uuid NOT NULL DEFAULT gen_random_uuid())");
            db.exec("CREATE TABLE invoices_tables (position serial, name text PRIMARY KEY, file_name text NOT NULL, "
                    "language_driver integer NOT NULL, generation uuid NOT NULL DEFAULT gen_random_uuid())");
            db.exec("CREATE TABLE invoices_fields (table_name text NOT NULL REFERENCES invoices_tables(name) "
                    "ON DELETE CASCADE, position integer NOT NULL, name text NOT NULL, type text NOT NULL, width integer NOT NULL, "
                    "decimals integer NOT NULL, PRIMARY KEY (table_name, position))");
            createChangeFunctions(db);
            db.exec("INSERT INTO invoices_release (release) VALUES ($1)", {std::to_string(kServerSchemaRelease)});
        });
        return;
    }
    const PgResult release = db.exec("SELECT release FROM invoices_release");
    const int found = release.rows() == 0 ? 0 : std::stoi(std::string(release.value(0, 0)));
    if (found == kServerSchemaRelease) return;
    const std::string releases = "База данных на сервере выпуска " + std::to_string(found) + ", программа ожидает выпуск " +
                                 std::to_string(kServerSchemaRelease);
    if (found != 1) throw DatabaseError(releases + (found > kServerSchemaRelease ? "; обновите программу" : ""));
    db.transaction([&] {
        // Every other copy must be gone: they hold the database's lock (or, of the older
        // release, their tables' locks) while connected.
        const std::string others = lockHolders(db, {kDatabaseLockClass, kTableLockClass}, "", {});
        if (!others.empty() ||
            db.exec("SELECT pg_try_advisory_xact_lock(" + std::to_string(kDatabaseLockClass) + ", 0)").value(0, 0) != "t")
            throw DatabaseError(releases + ". Чтобы обновить её, закройте другие копии программы: " +
                                (others.empty() ? std::string("другое подключение") : others));
        upgradeFromRelease1(db);
        db.exec("UPDATE invoices_release SET release = $1", {std::to_string(kServerSchemaRelease)});
    });
}

std::vector<ServerTable> serverTables(PgConnection& db) {
    std::vector<ServerTable> tables;
    if (db.exec("SELECT to_regclass('invoices_tables') IS NOT NULL").value(0, 0) != "t") return tables;
    const bool generations =
        db.exec("SELECT 1 FROM pg_attribute WHERE attrelid = 'invoices_tables'::regclass AND attname = 'generation'").rows() > 0;
    const PgResult t = db.exec(std::string("SELECT name, file_name, language_driver, ") +
                               (generations ? "generation::text" : "''") + " FROM invoices_tables ORDER BY position");
    for (int i = 0; i < t.rows(); ++i) {
        ServerTable table;
        table.name = std::string(t.value(i, 0));
        table.fileName = std::string(t.value(i, 1));
        table.languageDriver = static_cast<std::uint8_t>(std::stoi(std::string(t.value(i, 2))));
        table.generation = std::string(t.value(i, 3));
        const PgResult f = db.exec(
            "SELECT name, type, width, decimals FROM invoices_fields WHERE table_name = $1 ORDER BY position", {table.name});
        for (int j = 0; j < f.rows(); ++j) {
            FieldDef def;
            def.name = std::string(f.value(j, 0));
            def.type = f.value(j, 1).empty() ? 'C' : f.value(j, 1)[0];
            def.width = std::stoi(std::string(f.value(j, 2)));
            def.decimals = std::stoi(std::string(f.value(j, 3)));
            table.fields.push_back(def);
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

void createServerTable(PgConnection& db, const ServerTable& table) {
    ensureServerCatalogue(db);
    const std::string q = PgConnection::quoted(table.name);
    db.exec("DROP TABLE IF EXISTS " + q);
    db.exec("DELETE FROM invoices_tables WHERE name = $1", {table.name});
    std::string columns =
        "_rec bigserial PRIMARY KEY, _version integer NOT NULL DEFAULT 1, _changed xid8 NOT NULL DEFAULT pg_current_xact_id()";
    for (const FieldDef& f : table.fields) columns += ", " + columnOf(f);
    for (const FieldDef& f : table.fields)
        if (f.type == 'C') columns += ", " + PgConnection::quoted(sortKeyColumn(f)) + " bytea NOT NULL DEFAULT ''";
    db.exec("CREATE TABLE " + q + " (" + columns + ")");
    db.exec("INSERT INTO invoices_tables (name, file_name, language_driver) VALUES ($1, $2, $3)",
            {table.name, table.fileName, std::to_string(table.languageDriver)});
    trackChanges(db, table.name);
    int position = 0;
    for (const FieldDef& f : table.fields)
        db.exec("INSERT INTO invoices_fields VALUES ($1, $2, $3, $4, $5, $6)",
                {table.name, std::to_string(++position), f.name, std::string(1, f.type), std::to_string(f.width),
                 std::to_string(f.decimals)});
}

long long serverRowCount(PgConnection& db, const std::string& table) {
    if (db.exec("SELECT to_regclass($1) IS NOT NULL", {PgConnection::quoted(table)}).value(0, 0) != "t") return 0;
    return std::stoll(std::string(db.exec("SELECT count(*) FROM " + PgConnection::quoted(table)).value(0, 0)));
}
