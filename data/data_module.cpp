// The data module DM: the table components and data sources of the program, and the key numbering hooks.
#include "data/data_module.h"

#include <string>

#include "data/schema.h"

bool AllowLineInsert = false;
TDM* DM = nullptr;

namespace {

// Before an append to a table numbered by one key field (its filter already switched off,
// the filter text kept): the greatest key so far, read from the last record in key order.
// An empty table reads 0.
std::int64_t lastKeyOf(TTable& table, const std::string& keyField) {
    table.setIndexFieldNames(keyField);
    table.last();
    return table.fieldByName(keyField).asInteger();
}

// After the append: the empty new record is saved at once, then given `value` in `field`
// and saved again, in the order of that field.
void storeNumber(TTable& table, const std::string& field, std::int64_t value) {
    table.setIndexFieldNames(field);
    if (table.state() != TableState::Edit) table.edit();
    table.fieldByName(field).setAsInteger(value);
    if (table.state() == TableState::Edit) table.post();
}

void postPending(TTable& table) {
    if (table.state() == TableState::Edit || table.state() == TableState::Insert) table.post();
}

}  // namespace

TDM::TDM(Messages* messages) {
    Table1.setTableName(kGoodsTable);
    Table5.setTableName(kClientsTable);
    Table5.setIndexFieldNames("КЛИЕНТ");
    Table6.setTableName(kInvoicesTable);
    Table6.setIndexName("ЗАКАЗ");
    Table7.setTableName(kInvoiceLinesTable);
    Table7.setIndexName("ЗАКАЗ");
    Table12.setTableName(kRequisitesTable);
    Table11.setTableName(kPrintLinesTable);
    Table14.setTableName(kPrintHeaderTable);

    for (TTable* t : allTables()) t->setMessages(messages);

    Table1.beforeInsert = [this](TTable& t) { Table1BeforeInsert(t); };
    Table1.afterInsert = [this](TTable& t) { Table1AfterInsert(t); };
    Table5.beforeInsert = [this](TTable& t) { Table5BeforeInsert(t); };
    Table5.afterInsert = [this](TTable& t) { Table5AfterInsert(t); };
    Table6.beforeInsert = [this](TTable& t) { Table6BeforeInsert(t); };
    Table6.afterInsert = [this](TTable& t) { Table6AfterInsert(t); };
    Table7.onNewRecord = [this](TTable& t) { Table7NewRecord(t); };
    Table7.beforeDelete = [this](TTable& t) { Table7BeforeDelete(t); };
}

void TDM::holdNumbering(TTable& table) {
    numbering_.reset();
    if (!table.storeFactory()) return;
    numbering_ = table.storeFactory()->lockNumbering(table.tableName());
    if (numbering_) table.refresh();
}

void TDM::setStoreFactory(const std::shared_ptr<StoreFactory>& factory) {
    for (TTable* t : allTables()) t->setStoreFactory(factory);
}

// --- goods: ТОВАР = last ТОВАР + 1

void TDM::Table1BeforeInsert(TTable& table) {
    table.setFiltered(false);
    holdNumbering(table);
    LastKey = 0;   // stays 0 if the table cannot be read
    LastKey = lastKeyOf(table, "ТОВАР");
}

void TDM::Table1AfterInsert(TTable& table) {
    const std::unique_ptr<NumberingLock> numbering = std::move(numbering_);   // let go once saved
    postPending(table);
    storeNumber(table, "ТОВАР", LastKey + 1);
}

// --- clients: КОД_КЛ = last КОД_КЛ + 1

void TDM::Table5BeforeInsert(TTable& table) {
    table.setFiltered(false);
    holdNumbering(table);
    LastKey = 0;   // stays 0 if the table cannot be read
    LastKey = lastKeyOf(table, "КОД_КЛ");
}

void TDM::Table5AfterInsert(TTable& table) {
    const std::unique_ptr<NumberingLock> numbering = std::move(numbering_);   // let go once saved
    postPending(table);
    storeNumber(table, "КОД_КЛ", LastKey + 1);
}

// --- invoice headers: ЗАКАЗ = last ЗАКАЗ + 1, НОМЕР_Ф = НОМЕР_Ф of that last invoice + 1.
// The number continues from the newest invoice (the greatest key), not from the greatest
// number, so a number the user changed on the newest invoice is continued from.

void TDM::Table6BeforeInsert(TTable& table) {
    table.setFiltered(false);
    holdNumbering(table);
    LastKey = 0;   // stays 0 if the table cannot be read
    LastKey = lastKeyOf(table, "ЗАКАЗ");
    LastInvoiceNo = 0;
    LastInvoiceNo = table.fieldByName("НОМЕР_Ф").asInteger();
}

void TDM::Table6AfterInsert(TTable& table) {
    const std::unique_ptr<NumberingLock> numbering = std::move(numbering_);   // let go once saved
    postPending(table);
    storeNumber(table, "ЗАКАЗ", LastKey + 1);
    storeNumber(table, "НОМЕР_Ф", LastInvoiceNo + 1);
    table.setIndexFieldNames("ЗАКАЗ");
}

// --- invoice lines: only the program's line-adding actions may add a line; any other
// append (the grid's insert key, moving down past the last line) is taken away at once.

void TDM::Table7NewRecord(TTable& table) {
    if (!AllowLineInsert) {
        table.cancel();
        table.refresh();
    }
}

// Deleting a line touches nothing else: the invoice's stored total stays as it was until
// the total is recomputed.
void TDM::Table7BeforeDelete(TTable& table) {}

void TDM::runAsOne(const std::function<void()>& action) {
    const std::shared_ptr<StoreFactory> stores = Table6.storeFactory();
    if (!stores) return action();
    std::array<TableState, 7> before{};
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = allTables()[i]->state();
    try {
        stores->runAsOne(action);
    } catch (...) {
        // The unit's writes are undone on the server: a record the unit itself put into
        // editing goes with them, and the tables show the server as it is; what the user was
        // typing before the unit began stays.
        for (std::size_t i = 0; i < before.size(); ++i) {
            TTable* t = allTables()[i];
            if (!t->active()) continue;
            try {
                if (before[i] == TableState::Browse && t->state() != TableState::Browse) t->cancel();
                if (t->state() == TableState::Browse) t->refresh();
            } catch (const std::exception&) {
                // The failure of the unit is what the user is told.
            }
        }
        throw;
    }
}

void TDM::settlePacks(bool wait) {
    for (TTable* t : allTables()) t->settlePack(wait);
}
