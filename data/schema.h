// The field layouts of the seven tables of a database, and creating them in a directory.
#pragma once

#include <string>
#include <vector>

#include "data/codepage.h"
#include "data/record_store.h"

// The program's tables by their role. Each name is the table's file in a database folder; a
// server database keeps the table under its role (serverTableName).
inline constexpr const char* kGoodsTable = "TOVAR.DBF";
inline constexpr const char* kClientsTable = "client.DBF";
inline constexpr const char* kInvoicesTable = "sv_zakaz.DBF";
inline constexpr const char* kInvoiceLinesTable = "zakaz.DBF";
inline constexpr const char* kRequisitesTable = "post_r.dbf";
inline constexpr const char* kPrintLinesTable = "FACTURA.DBF";
inline constexpr const char* kPrintHeaderTable = "SV_FACT.DBF";

struct TableLayout {
    std::string fileName;          // "TOVAR.DBF", ...
    std::vector<FieldDef> fields;  // offsets are worked out when the file is created
};

// Goods, clients, invoice headers, invoice lines, requisites, print lines, print header.
const std::vector<TableLayout>& databaseLayouts();
const TableLayout& layoutOf(const std::string& fileName);   // name matched without regard to case

// Code page of the tables that the program creates.
constexpr CodePageId kNewTableCodePage = CodePageId::Cp1251;

// Creates the seven empty tables in `directory`. Refuses (DatabaseError) when any of them
// exists already, before it writes anything.
void createDatabase(const std::string& directory);
