// The data module DM: the table components and data sources of the program, and the key numbering hooks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "data/data_source.h"
#include "data/store_factory.h"
#include "data/table.h"

class Messages;

// Program-wide flag: only the program's own line-adding actions raise it around the append
// of one invoice line; a line appended while it is off is taken away at once.
extern bool AllowLineInsert;

class TDM {
public:
    // No table is open and none has a database directory yet. `messages` receives what the
    // tables report when they open a damaged file (may be null).
    explicit TDM(Messages* messages = nullptr);

    TTable Table1{"Table1"};   // goods, "TOVAR.DBF", physical order
    TTable Table5{"Table5"};   // clients, "client.DBF", by КЛИЕНТ
    TTable Table6{"Table6"};   // invoice headers, "sv_zakaz.DBF", tag ЗАКАЗ
    TTable Table7{"Table7"};   // invoice lines, "zakaz.DBF", tag ЗАКАЗ
    TTable Table12{"Table12"}; // the firm's requisites, "post_r.dbf", physical order
    TTable Table11{"Table11"}; // print lines, "FACTURA.DBF"
    TTable Table14{"Table14"}; // print header, "SV_FACT.DBF"

    TDataSource DataSource1{"DataSource1", &Table1};
    TDataSource DataSource5{"DataSource5", &Table5};
    TDataSource DataSource6{"DataSource6", &Table6};
    TDataSource DataSource7{"DataSource7", &Table7};
    TDataSource DataSource12{"DataSource12", &Table12};
    TDataSource DataSource11{"DataSource11", &Table11};
    TDataSource DataSource14{"DataSource14", &Table14};

    // Scratch state between the before-insert and the after-insert hook of one append.
    std::int64_t LastKey = 0;
    std::int64_t LastInvoiceNo = 0;

    void Table1BeforeInsert(TTable& table);
    void Table1AfterInsert(TTable& table);
    void Table5BeforeInsert(TTable& table);
    void Table5AfterInsert(TTable& table);
    void Table6BeforeInsert(TTable& table);
    void Table6AfterInsert(TTable& table);
    void Table7NewRecord(TTable& table);
    void Table7BeforeDelete(TTable& table);

    // Where the tables live: a database server's stores, or null for the table files of
    // each table's directory (the default). Set while the tables are closed.
    void setStoreFactory(const std::shared_ptr<StoreFactory>& factory);

    // Runs `action` as one unit of work on the tables' database (StoreFactory::runAsOne):
    // on a server, one transaction; on the table files, as it comes.
    void runAsOne(const std::function<void()>& action);

    // Every table component of the module.
    std::array<TTable*, 7> allTables() { return {&Table1, &Table5, &Table6, &Table7, &Table12, &Table11, &Table14}; }

    // Settles the packs of the tables written on helper threads (waiting for them with
    // `wait`), telling a failed one.
    void settlePacks(bool wait);

private:
    // Before a new key is read: where other copies number the table too, waits for their
    // numbering, holds it off until the new record is saved (numbering_) and reads the table
    // again, so that the greatest key is the one they saved last.
    void holdNumbering(TTable& table);
    std::unique_ptr<NumberingLock> numbering_;

};

// The one data module of the program; set by whoever creates it (the program start, a test).
extern TDM* DM;
