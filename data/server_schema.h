// The tables of a database on a PostgreSQL server: their names by role, their columns from the dBase layouts, and the catalogue that keeps each table's layout and code page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/pg_connection.h"
#include "data/record_store.h"

// The release of the tables' layout on a server; a server database of another release is
// brought up (or refused) before it is used.
// Release 2 tracks changes: each row carries the transaction that last wrote it (_changed),
// deleted rows leave their _rec in invoices_deleted, and every write notifies the other copies.
inline constexpr int kServerSchemaRelease = 2;

// A table as a server database keeps it: the name of its role ("goods", "invoice_lines"),
// the file it stands for, and that file's layout and code page, so that a copy back to a
// folder gives the same file.
struct ServerTable {
    std::string name;            // the server's table
    std::string fileName;        // "TOVAR.DBF"
    std::vector<FieldDef> fields;
    std::uint8_t languageDriver = 0;
    std::string generation;      // as the catalogue has it (empty before release 2)
};

// The server table of a table file: its role for the program's own tables (TOVAR.DBF is
// "goods", zakaz.DBF "invoice_lines", ...), the file's name in lower case otherwise.
std::string serverTableName(const std::string& fileName);

// The column of a text field that holds its collation key (CodePage::sortKey), by which
// the field's order is kept: "ОПИСАНИЕ#key".
std::string sortKeyColumn(const FieldDef& field);

// The channel on which every write to a table of the program is told, with the table's name.
inline constexpr const char* kChangesChannel = "invoices_changed";

// Creates the catalogue when it is missing and brings a database of an older release up to
// this one, in one transaction, while no other copy of the program is connected; refuses
// (DatabaseError) a newer release, or an older one while other copies are connected, naming
// the releases and the copies.
void ensureServerCatalogue(PgConnection& db);

// Held by every copy of the program for as long as it is connected to a database, so that an
// upgrade of the tables' layout can tell whether others are. Not held while an upgrade runs.
void holdDatabaseShared(PgConnection& db);
// The other connections to this database that hold one of the program's locks of the spaces
// `classIds` (of the object `objectIdSql` computes from `params`, or any), as the user may read
// them: "invoices host 1234 (этот компьютер); psql (10.0.0.5, подключение 5678)".
std::string lockHolders(PgConnection& db, const std::vector<int>& classIds, const std::string& objectIdSql,
                        const PgParams& params);
// The advisory lock spaces of the program: the database as a whole, each table's openings,
// and each table's key numbering (the table's name hashed: kTableLockId).
inline constexpr int kDatabaseLockClass = 73010;
inline constexpr int kTableLockClass = 73011;
inline constexpr int kNumberingLockClass = 73012;
inline constexpr const char* kTableLockId = "hashtext($1) & 2147483647";

// The tables the catalogue names, in the order they were created; empty without catalogue.
std::vector<ServerTable> serverTables(PgConnection& db);

// Drops the table and its catalogue entry when they exist, then creates it empty with a
// column for each field, typed and bounded as the field is (a text no longer than its
// width, a number that fits its width and decimals), a collation key column for each text
// field, the record's position (_rec, the file's order) and its version (_version).
void createServerTable(PgConnection& db, const ServerTable& table);

// How many rows the table holds (0 when it does not exist).
long long serverRowCount(PgConnection& db, const std::string& table);
