// A small database with goods, clients, invoices and lines, the data module on it and a stand-in main window, for the chooser tests.
#include "chooser_fixture.h"

#include <QApplication>
#include <QVBoxLayout>

#include "data/schema.h"

namespace {

std::vector<Row> goods() {
    auto good = [](const char* no, const char* article, const char* name, const char* country, const char* customs,
                   const char* unit, const char* vat, const char* price) {
        return Row{{"ТОВАР", no},      {"АРТИКУЛ", article}, {"ОПИСАНИЕ", name}, {"СТРАНА", country},
                   {"ГТД", customs},   {"ЕД_ИЗМ", unit},     {"НДС", vat},       {"Ц_ПОСТ", "1"},
                   {"НАЦ_ЦП", "10"},   {"Ц_РЕАЛ", price}};
    };
    return {
        good("3", "A-300", "Чайник электрический", "Китай", "10130010/010101/0001234", "шт", "20", "1500.5"),
        good("12", "B-12", "Молоток", "Россия", "", "", "20", "250"),
        good("5", "K-5", "Кабель медный", "Россия", "", "м", "20", "35.55"),
        good("120", "C-7", "Мыло детское", "Беларусь", "", "кусок", "10", "12.3"),
        good("7", "", "Молоко", "Россия", "", "л", "10", "80"),
        good("8", "12-В", "Аккумулятор 12 В", "Китай", "10130010/020202/0004321", "шт", "20", "3200"),
        good("9", "Z-9", "Сейф", "Германия", "", "", "20", "999999999.99"),
    };
}

std::vector<Row> clients() {
    auto client = [](const char* no, const char* name, const char* city, const char* address) {
        return Row{{"КОД_КЛ", no}, {"КЛИЕНТ", name}, {"ГОРОД", city}, {"АДРЕС", address}, {"ТЕЛ", "123-45-67"}};
    };
    return {
        client("1", "Ромашка ООО", "Москва", "ул. Ленина, 1"),
        client("2", "Альфа ЗАО", "Тверь", "пр. Мира, 5"),
        client("3", "Вектор", "", ""),
        client("5", "Бета", "Омск", "ул. Новая, 7"),
        client("4", "Гамма", "Псков", ""),
    };
}

std::vector<Row> headers() {
    return {
        {{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}, {"КЛИЕНТ", "Старый клиент"}, {"КОД_КЛ", "9"},
         {"ГОР_ПОЛ", "Новгород"}, {"АДР_ПОЛ", "ул. Старая, 2"}, {"ДАТА_РАЗ", "01.03.2024"}},
        {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "2"}, {"ДАТА_РАЗ", "02.03.2024"}},
    };
}

}  // namespace

ChooserFixture::ChooserFixture() : previousDM_(DM) {
    createDatabase(dir.dir());
    fillTable(dir.dir(), "TOVAR.DBF", goods());
    fillTable(dir.dir(), "client.DBF", clients());
    fillTable(dir.dir(), "sv_zakaz.DBF", headers());
#ifdef APP_TESTS_ON_SERVER
    server = std::make_unique<ServerCopy>(dir.dir());
#endif
    openMasterTables(dm, dir.dir());
    DM = &dm;
    // The invoice-change handler of the main window narrows the lines to the current invoice.
    dm.Table7.setIndexFieldNames("ЗАКАЗ");
    dm.Table7.setFilter("[ЗАКАЗ]=1");
    dm.Table7.setFiltered(true);

    mainWindow.setObjectName(QStringLiteral("Form1"));
    mainWindow.setWindowTitle(QStringLiteral("Счета-фактуры"));
    auto* layout = new QVBoxLayout(&mainWindow);
    lineGrid = new QWidget(&mainWindow);
    lineGrid->setObjectName(QStringLiteral("DBGrid5"));
    lineGrid->setFocusPolicy(Qt::StrongFocus);
    auto* other = new QWidget(&mainWindow);
    other->setObjectName(QStringLiteral("Edit2"));
    other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(other);
    layout->addWidget(lineGrid);
    mainWindow.setGeometry(40, 30, 700, 500);
    mainWindow.show();
    other->setFocus();
}

ChooserFixture::~ChooserFixture() {
    DM = previousDM_;
    AllowLineInsert = false;
}

void ChooserFixture::startLine() {
    AllowLineInsert = true;
    dm.Table7.append();
    AllowLineInsert = false;
    dm.Table7.fieldByName("ЗАКАЗ").setAsString(dm.Table6.fieldByName("ЗАКАЗ").asString());
    dm.Table7.fieldByName("НДС").setAsString("20");
    dm.Table7.fieldByName("ЕД_ИЗМ").setAsString("шт");
}

std::map<std::string, std::string> ChooserFixture::record(TTable& table) {
    std::map<std::string, std::string> out;
    for (int i = 0; i < table.fieldCount(); ++i) out[table.field(i).fieldName()] = table.field(i).asString();
    return out;
}
