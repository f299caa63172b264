// A database with a few invoices, the data module on it, a stand-in main window with the hidden key edit, and the payment window.
#include "payment_fixture.h"

#include "data/schema.h"
#include "data/table.h"
#include "data/text_format.h"

PaymentFixture::PaymentFixture() { setDecimalSeparator('.'); }

PaymentFixture::~PaymentFixture() {
    Form4 = nullptr;
    mainWindow.reset();   // the windows go before the data sources they are bound to
    dm.reset();
    DM = nullptr;
    setDecimalSeparator('.');
}

void PaymentFixture::open(const std::vector<Row>& headers, const std::vector<Row>& lines) {
    createDatabase(dir.dir());
    fillTable(dir.dir(), "sv_zakaz.DBF", headers);
    fillTable(dir.dir(), "zakaz.DBF", lines);
#ifdef APP_TESTS_ON_SERVER
    server = std::make_unique<ServerCopy>(dir.dir());
#endif

    dm = std::make_unique<TDM>(&messages);
    DM = dm.get();
    for (TTable* t : {&dm->Table1, &dm->Table5, &dm->Table6, &dm->Table7, &dm->Table12, &dm->Table11, &dm->Table14})
        t->setDatabaseName(dir.dir());
    dm->Table6.setIndexName("ЗАКАЗ");
    dm->Table7.setIndexName("ЗАКАЗ");
    dm->Table6.open();
    dm->Table7.open();

    mainWindow = std::make_unique<QWidget>();
    mainWindow->setObjectName(QStringLiteral("Form1"));
    mainWindow->setGeometry(100, 50, 800, 600);
    keyEdit = new DBEdit(mainWindow.get());
    keyEdit->setObjectName(QStringLiteral("DBEdit7"));
    keyEdit->setDataSource(&dm->DataSource6);
    keyEdit->setDataField(QStringLiteral("ЗАКАЗ"));
    keyEdit->hide();
    form = new TForm4(*dm, mainWindow.get(), keyEdit);
    Form4 = form;
}

void PaymentFixture::goToInvoice(int key) {
    TTable& t = dm->Table6;
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName("ЗАКАЗ").asInteger() == key) return;
    ADD_FAILURE() << "no invoice " << key;
}

std::string PaymentFixture::stored(int key, const std::string& field) const {
    const auto keys = fileColumn(dir.dir(), "sv_zakaz.DBF", "ЗАКАЗ");
    const auto values = fileColumn(dir.dir(), "sv_zakaz.DBF", field);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == std::to_string(key)) return values[i];
    ADD_FAILURE() << "no invoice " << key << " in the file";
    return {};
}

std::string PaymentFixture::current(const std::string& field) { return dm->Table6.fieldByName(field).asString(); }

bool PaymentFixture::runWindow(const std::function<void(TForm4&)>& action) {
    ModalDriver driver([&](QWidget* w) {
        auto* window = qobject_cast<TForm4*>(w);
        if (!window) {
            ADD_FAILURE() << "the modal window is not the payment window";
            w->close();
            return;
        }
        action(*window);
        // Whatever the action left open is closed, so that no test hangs on the window.
        if (window->isVisible()) window->reject();
    });
    result = form->exec();
    return driver.acted();
}
