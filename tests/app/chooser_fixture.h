// A small database with goods, clients, invoices and lines, the data module on it and a stand-in main window, for the chooser tests.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "data/data_module.h"
#include "rules/invoice_rules.h"
#include "support/db_builder.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "server_copy.h"
#include "../widgets/gui_helpers.h"

// Goods (ТОВАР: АРТИКУЛ, ОПИСАНИЕ, ЕД_ИЗМ): 3 "A-300" "Чайник электрический" "шт";
// 12 "B-12" "Молоток", no unit; 5 "K-5" "Кабель медный" "м"; 120 "C-7" "Мыло детское" "кусок";
// 7, no article, "Молоко" "л"; 8 "12-В" "Аккумулятор 12 В" "шт"; 9 "Z-9" "Сейф", no unit, with
// a price too wide for a line's price field.
// Clients (КОД_КЛ: КЛИЕНТ, ГОРОД, АДРЕС): 1 "Ромашка ООО" "Москва" "ул. Ленина, 1";
// 2 "Альфа ЗАО" "Тверь" "пр. Мира, 5"; 3 "Вектор", no city, no address; 5 "Бета" "Омск"
// "ул. Новая, 7"; 4 "Гамма" "Псков", no address.
// Invoices: 1 with the client 9 "Старый клиент" from "Новгород", "ул. Старая, 2"; 2 without
// a client. No lines yet.
//
// The tables are open as at program start (clients by КЛИЕНТ, headers and lines by the tag
// ЗАКАЗ), the line table narrowed to invoice 1, the header table on invoice 1. The stand-in
// main window is shown at a fixed place and holds a focusable widget as the line grid.
class ChooserFixture : public ::testing::Test {
protected:
    ChooserFixture();
    ~ChooserFixture() override;

    // What "+ Товар" does before it opens the goods chooser: appends a line to the current
    // invoice with "шт" and 20 and saves it. The new line is current.
    void addLine() { rules.addLine(); }
    // The same without saving: the line table stays in the insert state.
    void startLine();

    // The text forms of every field of the current record.
    static std::map<std::string, std::string> record(TTable& table);
    std::string good(const std::string& field) { return dm.Table1.fieldByName(field).asString(); }
    std::string line(const std::string& field) { return dm.Table7.fieldByName(field).asString(); }
    std::string header(const std::string& field) { return dm.Table6.fieldByName(field).asString(); }
    std::string client(const std::string& field) { return dm.Table5.fieldByName(field).asString(); }

    RecordingMessages messages;
    MessagesScope scope{messages};
    TempDir dir;
#ifdef APP_TESTS_ON_SERVER
    std::unique_ptr<ServerCopy> server;   // the folder's tables on a server database
#endif
    TDM dm;
    InvoiceRules rules{dm, dir.dir()};
    QWidget mainWindow;
    QWidget* lineGrid;   // owned by mainWindow

private:
    TDM* previousDM_;
};
