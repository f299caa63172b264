// Small builders of test databases: rows put in through the table component's text forms, columns read back.
#include "support/db_builder.h"

#include "data/data_module.h"
#include "data/table.h"

void appendRecord(TTable& table, const Row& row) {
    table.append();
    table.edit();
    for (const auto& [name, text] : row) table.fieldByName(name).setAsString(text);
    table.post();
}

void fillTable(const std::string& directory, const std::string& fileName, const std::vector<Row>& rows) {
    TTable table("builder");
    table.setDatabaseName(directory);
    table.setTableName(fileName);
    table.open();
    for (const auto& row : rows) appendRecord(table, row);
    table.close();
}

std::vector<std::string> fileColumn(const std::string& directory, const std::string& fileName,
                                    const std::string& field) {
    TTable table("reader");
    table.setDatabaseName(directory);
    table.setTableName(fileName);
    table.open();
    return viewColumn(table, field);
}

std::vector<std::string> viewColumn(TTable& table, const std::string& field) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(table.recordCount()));
    TField& f = table.fieldByName(field);
    for (int i = 0; i < table.recordCount(); ++i) out.push_back(table.displayText(i, f.index()));
    return out;
}

void openMasterTables(TDM& dm, const std::string& directory) {
    for (TTable* t : {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7, &dm.Table12, &dm.Table11, &dm.Table14})
        t->setDatabaseName(directory);
    for (TTable* t : {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7, &dm.Table12}) t->open();
}
