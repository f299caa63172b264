// Clearing and packing the master tables: the four kinds of data of the group " Очистка таблиц ", their tables and questions.
#include "rules/housekeeping.h"

#include <exception>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/messages.h"
#include "data/table.h"

namespace {

// Closing a table drops the record being edited: a changed one is saved first.
void saveChange(TTable& table) {
    const TableState s = table.state();
    if ((s == TableState::Edit || s == TableState::Insert) && table.modified()) table.post();
}

}  // namespace

std::vector<TTable*> tablesOf(TDM& dm, TableSet set) {
    switch (set) {
        case TableSet::Invoices: return {&dm.Table6, &dm.Table7};
        case TableSet::Clients: return {&dm.Table5};
        case TableSet::Requisites: return {&dm.Table12};
        case TableSet::Goods: return {&dm.Table1};
    }
    return {};
}

std::string clearingQuestion(TableSet set) {
    switch (set) {
        case TableSet::Invoices: return "Очистить таблицу фактуры ?";
        case TableSet::Clients: return "Очистить таблицу клиенты ?";
        case TableSet::Requisites: return "Очистить таблицу реквизиты ?";
        case TableSet::Goods: return "Очистить таблицу товары ?";
    }
    return {};
}

bool clearTables(TDM& dm, TableSet set, Messages& messages) {
    if (!messages.askYesNo(clearingQuestion(set))) return false;
    const std::vector<TTable*> tables = tablesOf(dm, set);
    for (TTable* t : tables) saveChange(*t);

    // Every file of the set is held for this program alone, and known to be writable, before
    // the first is emptied: a file that cannot be emptied leaves all of them as they were.
    HoldTablesForWriting(tables);
    // The tables stay exclusive: until they are packed or the program ends, no other program
    // opens the emptied files.
    for (TTable* t : tables) t->emptyTable();
    return true;
}

void packTables(TDM& dm, TableSet set, Messages& messages) {
    for (TTable* t : tablesOf(dm, set)) {
        saveChange(*t);
        try {
            PackTable(*t, messages);
        } catch (const std::exception&) {
            RethrowWithNotes(ReopenAfterFailure(*t, false));
        }
    }
}
