// The small shared routines through which the program reopens, searches and packs tables (RoundFixed is in money.h).
#include "data/dataset_routines.h"

#include <exception>

#include "data/errors.h"
#include "data/messages.h"
#include "data/table.h"
#include "data/text_format.h"

void OpenTable(TTable& table, const std::string& databaseName, const std::string& tableName,
               const std::string& indexFieldNames, const std::string& filter) {
    if (table.state() == TableState::Edit) table.post();
    if (table.active()) table.close();
    table.setDatabaseName(databaseName);
    table.setTableName(tableName);
    // No index field names means the physical order of the file, whatever tag was set.
    if (indexFieldNames.empty()) table.setIndexName("");
    table.setIndexFieldNames(indexFieldNames);
    if (trimBlanks(filter).empty()) {
        table.setFilter("");
        table.setFiltered(false);
    } else {
        table.setFilter(filter);
        table.setFiltered(true);
    }
    table.open();
}

bool Goto_Key_I(TTable& table, const std::string& indexFieldNames, const std::string& keyField,
                std::int64_t key, bool showError, Messages& messages) {
    table.setIndexFieldNames(indexFieldNames);
    table.first();
    table.setKey();
    table.fieldByName(keyField).setAsInteger(key);
    if (table.gotoKey()) return true;
    if (showError)
        messages.showMessage("Goto_Key_I: Ошибка при поиске, " + table.tableName() + ", " + std::to_string(key));
    return false;
}

namespace {

const char* const kPackingError = " Packing Error ";

void pack(TTable& table, Messages& messages, bool inBackground) {
    table.close();
    table.setExclusive(true);
    try {
        table.open();
    } catch (...) {
        // Another opening holds the file: the table stays closed, and a later open of it
        // is an ordinary shared one again.
        table.setExclusive(false);
        throw;
    }
    try {
        if (inBackground)
            table.packTableInBackground([&messages] { messages.showError(kPackingError); });
        else
            table.packTable();
    } catch (const std::exception&) {
        messages.showError(kPackingError);
    }
    table.close();
    table.setExclusive(false);
    table.open();
}

}  // namespace

void PackTable(TTable& table, Messages& messages) { pack(table, messages, false); }

void PackTableInBackground(TTable& table, Messages& messages) { pack(table, messages, true); }
