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

void ensureServerCatalogue(PgConnection& db) {
    db.exec("CREATE TABLE IF NOT EXISTS invoices_release (release integer NOT NULL)");
    db.exec("CREATE TABLE IF NOT EXISTS invoices_tables (position serial, name text PRIMARY KEY, file_name text NOT NULL, "
            "language_driver integer NOT NULL)");
    db.exec("CREATE TABLE IF NOT EXISTS invoices_fields (table_name text NOT NULL REFERENCES invoices_tables(name) "
            "ON DELETE CASCADE, position integer NOT NULL, name text NOT NULL, type text NOT NULL, width integer NOT NULL, "
            "decimals integer NOT NULL, PRIMARY KEY (table_name, position))");
    const PgResult release = db.exec("SELECT release FROM invoices_release");
    if (release.rows() == 0) {
        db.exec("INSERT INTO invoices_release VALUES ($1)", {std::to_string(kServerSchemaRelease)});
    } else if (release.value(0, 0) != std::to_string(kServerSchemaRelease)) {
        throw DatabaseError("База данных на сервере другого выпуска: " + std::string(release.value(0, 0)) +
                            ", программа ожидает выпуск " + std::to_string(kServerSchemaRelease));
    }
}

std::vector<ServerTable> serverTables(PgConnection& db) {
    std::vector<ServerTable> tables;
    if (db.exec("SELECT to_regclass('invoices_tables') IS NOT NULL").value(0, 0) != "t") return tables;
    const PgResult t = db.exec("SELECT name, file_name, language_driver FROM invoices_tables ORDER BY position");
    for (int i = 0; i < t.rows(); ++i) {
        ServerTable table;
        table.name = std::string(t.value(i, 0));
        table.fileName = std::string(t.value(i, 1));
        table.languageDriver = static_cast<std::uint8_t>(std::stoi(std::string(t.value(i, 2))));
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
    std::string columns = "_rec bigserial PRIMARY KEY, _version integer NOT NULL DEFAULT 1";
    for (const FieldDef& f : table.fields) columns += ", " + columnOf(f);
    for (const FieldDef& f : table.fields)
        if (f.type == 'C') columns += ", " + PgConnection::quoted(sortKeyColumn(f)) + " bytea NOT NULL DEFAULT ''";
    db.exec("CREATE TABLE " + q + " (" + columns + ")");
    db.exec("INSERT INTO invoices_tables (name, file_name, language_driver) VALUES ($1, $2, $3)",
            {table.name, table.fileName, std::to_string(table.languageDriver)});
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
