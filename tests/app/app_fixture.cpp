// The whole program started over a small database of its own in a temporary directory, for the main window tests.
#include "app_fixture.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "data/record_store.h"
#include "data/schema.h"
#include "data/table.h"
#include "data/text_format.h"

Row invoice(int key, int number, const std::string& total, const std::string& paid) {
    Row row{{"ЗАКАЗ", std::to_string(key)}, {"НОМЕР_Ф", std::to_string(number)}};
    if (!total.empty()) row.push_back({"СУМ_С_НДС", total});
    if (!paid.empty()) row.push_back({"ОПЛАТА_С", paid});
    return row;
}

Row line(int key, const std::string& quantity, const std::string& price, const std::string& rate) {
    Row row{{"ЗАКАЗ", std::to_string(key)}, {"НДС", rate}, {"ЕД_ИЗМ", "шт"}};
    if (!quantity.empty()) row.push_back({"КОЛ_ВО", quantity});
    if (!price.empty()) row.push_back({"ЦЕНА_Р", price});
    return row;
}

AppFixture::AppFixture() {
    setDecimalSeparator('.');
    createDatabase(dir.dir());
}

AppFixture::~AppFixture() {
    program.reset();
#ifdef APP_TESTS_ON_SERVER
    server.reset();
#endif
    AllowLineInsert = false;
}

void AppFixture::put(const std::string& fileName, const std::vector<Row>& rows) { fillTable(dir.dir(), fileName, rows); }

void AppFixture::start() {
#ifdef APP_TESTS_ON_SERVER
    if (!server) server = std::make_unique<ServerCopy>(dir.dir(), [this] { return form().databaseDirectory(); });
    program = std::make_unique<Program>(server->conninfo(), &messages);
#else
    program = std::make_unique<Program>(dir.dir(), &messages);
#endif
    form().show();
    form().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form()));
    form().PageControl1->setCurrentWidget(&tab());
}

void AppFixture::goToInvoice(int key) {
    TTable& t = dm().Table6;
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName("ЗАКАЗ").asInteger() == key) return;
    ADD_FAILURE() << "no invoice " << key;
}

std::uint32_t AppFixture::recordsInFile(const std::string& fileName) const {
    TTable table("reader");
    table.setDatabaseName(dir.dir());
    table.setTableName(fileName);
    table.open();
    return table.store()->recordCount();
}
