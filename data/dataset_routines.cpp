// The small shared routines through which the program reopens, searches and packs tables (RoundFixed is in money.h).
#include "data/dataset_routines.h"

#include <exception>
#include <filesystem>

#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/messages.h"
#include "data/store_factory.h"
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

// The message of a failed pack: the words every pack failure has shown, then which table it
// was and why.
std::string packingError(const std::string& reason) { return std::string(kPackingError) + "\n" + reason; }

void pack(TTable& table, Messages& messages, bool inBackground) {
    // A table held exclusively already (by a clearing, or by a deletion that took it before
    // writing its marks) is packed as it stands: letting go of it first would let another
    // program take the file in between.
    if (!table.active() || !table.exclusive()) {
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
    }
    try {
        if (inBackground)
            table.packTableInBackground([&messages](const std::string& reason) { messages.showError(packingError(reason)); });
        else
            table.packTable();
    } catch (const std::exception& e) {
        messages.showError(packingError(e.what()));
    }
    table.close();
    table.setExclusive(false);
    table.open();
}

}  // namespace

void PackTable(TTable& table, Messages& messages) { pack(table, messages, false); }

void PackTableInBackground(TTable& table, Messages& messages) { pack(table, messages, true); }

void writeTableFile(const TTable& table, const std::string& path) {
    const RecordStore* store = table.store();
    if (!store) throw DatabaseError("Таблица " + table.tableName() + " не открыта");
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::filesystem::remove(path, ec);
    DbfFile::create(path, store->fields(), store->codePage().id());
    const std::unique_ptr<DbfFile> file = DbfFile::open(path, OpenMode::Exclusive);
    const std::size_t length = static_cast<std::size_t>(store->recordLength());
    for (std::uint32_t rec = 0; rec < store->recordCount(); ++rec)
        if (!store->isDeleted(rec)) file->appendRecord(std::string_view(store->record(rec), length));
}

bool keepsDeletedRecords(const TTable& table) {
    const std::shared_ptr<StoreFactory> stores = table.storeFactory();
    return !stores || stores->keepsDeletedRecords();
}

std::string ReopenAfterFailure(TTable& table, bool exclusive) {
    if (table.active() && table.exclusive() == exclusive) return {};
    table.close();
    table.setExclusive(exclusive);
    try {
        table.open();
        return {};
    } catch (const std::exception& e) {
        return std::string("\n") + e.what() + "\nТаблица " + table.tableName() + " осталась закрытой.";
    }
}

void RethrowWithNotes(const std::string& notes) {
    if (notes.empty()) throw;
    try {
        throw;
    } catch (const std::exception& failure) {
        throw DatabaseError(failure.what() + notes);
    }
}

void HoldTablesForWriting(const std::vector<TTable*>& tables) {
    std::vector<bool> wasExclusive;
    wasExclusive.reserve(tables.size());
    for (TTable* t : tables) wasExclusive.push_back(t->exclusive());
    std::size_t taken = 0;
    try {
        for (; taken < tables.size(); ++taken) {
            TTable& t = *tables[taken];
            t.close();
            t.setExclusive(true);
            t.open();
        }
        for (TTable* t : tables) t->checkWritable();
    } catch (const std::exception&) {
        std::string notes;
        for (std::size_t j = 0; j < tables.size(); ++j)
            if (j <= taken) notes += ReopenAfterFailure(*tables[j], j < taken && wasExclusive[j]);
        RethrowWithNotes(notes);
    }
}
