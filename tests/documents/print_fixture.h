// A database with the firm's requisites, a client and invoices, opened as the program opens it, for the tests of the print preparation and the documents.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_module.h"
#include "documents/print_preparation.h"
#include "rules/invoice_rules.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"

// One line of an invoice: price with VAT, quantity and rate as typed (blank texts stay blank).
struct TypedLine {
    std::string price;
    std::string quantity;
    std::string rate;
};

// Records what the preparation asks of a grid, with the client table's filter at that moment.
class RecordingGrid : public LineGridLink {
public:
    RecordingGrid(std::string name, TTable& clients) : name_(std::move(name)), clients_(clients) {}
    void detach() override { log->push_back(name_ + " detach" + (clients_.filtered() ? " filtered" : "")); }
    void reattach() override { log->push_back(name_ + " reattach" + (clients_.filtered() ? " filtered" : "")); }
    std::vector<std::string>* log = nullptr;

private:
    std::string name_;
    TTable& clients_;
};

class PrintFixture : public ::testing::Test {
protected:
    PrintFixture();
    ~PrintFixture() override;

    // The firm's requisites and the client with КОД_КЛ 3 ("ЗАО «Василек»").
    void putFirmAndClient();
    // An invoice header: key, number, client code ("" leaves it blank), dates 05.03.2024 and
    // 15.03.2024, remark "по договору 7"; and its lines with ТОВАР, ОПИСАНИЕ, СТРАНА, ГТД and
    // ЕД_ИЗМ made from their number.
    void putInvoice(int key, int number, const std::string& clientCode, const std::vector<TypedLine>& lines);
    // Opens the master tables; the header table is on its first invoice by key.
    void open();
    void goToInvoice(int key);

    // A field of the print tables over their records, as the tables hold them.
    std::vector<std::string> printLines(const char* field) { return viewColumn(dm.Table11, field); }
    std::string printHeader(const char* field) { return dm.Table14.fieldByName(field).asString(); }

    TempDir dir;
    TDM dm;
    std::vector<std::string> gridLog;
    RecordingGrid lineGrid{"lines", dm.Table5};
    RecordingGrid clientGrid{"clients", dm.Table5};
    PrintPreparation preparation{dm, dir.dir(), &lineGrid, &clientGrid};
};
