// Clearing and packing the master tables: the four kinds of data of the group " Очистка таблиц ", their tables and questions.
#include "rules/housekeeping.h"

#include <exception>
#include <stdexcept>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/errors.h"
#include "data/messages.h"
#include "data/table.h"

namespace {

// Closing a table drops the record being edited: a changed one is saved first.
void saveChange(TTable& table) {
    const TableState s = table.state();
    if ((s == TableState::Edit || s == TableState::Insert) && table.modified()) table.post();
}

// Opens a table again after a step on it failed, with the exclusive flag given, so that no
// window is left on a closed table unawares. Returns what the user must be told when it
// cannot be opened either: it stays closed until an action opens it.
std::string reopen(TTable& table, bool exclusive) {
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

// Throws the failure being handled on, with what the reopening had to tell added to it.
[[noreturn]] void rethrowWith(const std::string& notes) {
    if (notes.empty()) throw;
    try {
        throw;
    } catch (const std::exception& failure) {
        throw DatabaseError(failure.what() + notes);
    }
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

    // Every file of the set is held for this program alone before the first is emptied.
    std::vector<bool> wasExclusive;
    wasExclusive.reserve(tables.size());
    for (TTable* t : tables) wasExclusive.push_back(t->exclusive());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        TTable& t = *tables[i];
        t.close();
        t.setExclusive(true);
        try {
            t.open();
        } catch (const std::exception&) {
            std::string notes;
            for (std::size_t j = 0; j < i; ++j) notes += reopen(*tables[j], wasExclusive[j]);
            notes += reopen(t, false);
            rethrowWith(notes);
        }
    }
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
            rethrowWith(reopen(*t, false));
        }
    }
}
