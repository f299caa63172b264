// The tables of a database on a PostgreSQL server: their names by role, their columns from the dBase layouts, and the catalogue that keeps each table's layout and code page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_store.h"

class PgConnection;

// The release of the tables' layout on a server; a server database of another release is
// brought up (or refused) before it is used.
inline constexpr int kServerSchemaRelease = 1;

// A table as a server database keeps it: the name of its role ("goods", "invoice_lines"),
// the file it stands for, and that file's layout and code page, so that a copy back to a
// folder gives the same file.
struct ServerTable {
    std::string name;            // the server's table
    std::string fileName;        // "TOVAR.DBF"
    std::vector<FieldDef> fields;
    std::uint8_t languageDriver = 0;
};

// The server table of a table file: its role for the program's own tables (TOVAR.DBF is
// "goods", zakaz.DBF "invoice_lines", ...), the file's name in lower case otherwise.
std::string serverTableName(const std::string& fileName);

// The column of a text field that holds its collation key (CodePage::sortKey), by which
// the field's order is kept: "ОПИСАНИЕ#key".
std::string sortKeyColumn(const FieldDef& field);

// Creates the catalogue when it is missing and refuses (DatabaseError) a server database of
// another release, naming the release found and the one expected.
void ensureServerCatalogue(PgConnection& db);

// The tables the catalogue names, in the order they were created; empty without catalogue.
std::vector<ServerTable> serverTables(PgConnection& db);

// Drops the table and its catalogue entry when they exist, then creates it empty with a
// column for each field, typed and bounded as the field is (a text no longer than its
// width, a number that fits its width and decimals), a collation key column for each text
// field, the record's position (_rec, the file's order) and its version (_version).
void createServerTable(PgConnection& db, const ServerTable& table);

// How many rows the table holds (0 when it does not exist).
long long serverRowCount(PgConnection& db, const std::string& table);
