// Tests of the sales window: the invoices of one client by its name taken literally, jumping to an invoice, closing with the invoice kept.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app_fixture.h"
#include "data/table.h"
#include "reference/clients_tab.h"
#include "rules/reference_rules.h"
#include "reference/sales_window.h"
#include "widgets/db_edit.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"

namespace {

Row sale(int key, const std::string& client, int clientCode = 0) {
    Row row = invoice(key, key, std::to_string(key * 100));
    row.push_back({"КЛИЕНТ", client});
    if (clientCode) row.push_back({"КОД_КЛ", std::to_string(clientCode)});
    row.push_back({"ДАТА_РАЗ", "0" + std::to_string(key % 9 + 1) + ".03.2024"});
    return row;
}

class SalesTest : public AppFixture {
protected:
    // Clients 1 "Ромашка" (invoices 3, 7, 5 in file order), 2 "Альфа" (invoice 4), 3 "Пустой"
    // (none); invoice 6 is written for another "Ромашка" of code 9.
    void putSales() {
        put("client.DBF", {{{"КОД_КЛ", "1"}, {"КЛИЕНТ", "Ромашка"}},
                           {{"КОД_КЛ", "2"}, {"КЛИЕНТ", "Альфа"}},
                           {{"КОД_КЛ", "3"}, {"КЛИЕНТ", "Пустой"}}});
        put("sv_zakaz.DBF", {sale(1, "Бета", 4), sale(3, "Ромашка", 1), sale(4, "Альфа", 2), sale(7, "Ромашка", 1),
                             sale(5, "Ромашка", 1), sale(6, "Ромашка", 9)});
        put("zakaz.DBF", {line(3, "1", "10"), line(5, "2", "20"), line(5, "3", "30")});
    }
    void selectClient(const std::string& name) {
        TTable& t = dm().Table5;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("КЛИЕНТ").asString() == name) return;
        ADD_FAILURE() << "no client " << name;
    }
    // Makes the client current on the "Клиенты" tab and asks for its sales.
    void salesOf(const std::string& name) {
        form().PageControl1->setCurrentWidget(form().clientsTab());
        selectClient(name);
        form().clientsTab()->SpeedButton15->click();
    }
    TForm2& sales() const { return program->salesWindow(); }
    std::vector<std::string> listed() const { return viewColumn(dm().Table6, "НОМЕР_Ф"); }
};

TEST_F(SalesTest, TheClientsNameIsMatchedLiterallyWhateverItHolds) {
    const std::vector<std::string> names = {
        "O'Brien",  "ООО \"Рога и копыта\"", "[Альфа]", "Бета]", "x=y", "'", "''",
        "Гамма' OR '1'='1", "[КЛИЕНТ]='Дельта'", "Дельта"};
    std::vector<Row> clients, headers;
    for (std::size_t i = 0; i < names.size(); ++i) {
        clients.push_back({{"КОД_КЛ", std::to_string(i + 1)}, {"КЛИЕНТ", names[i]}});
        headers.push_back(sale(static_cast<int>(10 * i + 1), names[i]));
        headers.push_back(sale(static_cast<int>(10 * i + 2), names[i]));
    }
    // Invoices of names that a filter taking the name apart would let through.
    for (const char* decoy : {"O", "OBrien", "Альфа", "Бета", "x", "y", "Гамма", "1", "", "ООО "})
        headers.push_back(sale(static_cast<int>(headers.size() + 500), decoy));
    put("client.DBF", clients);
    put("sv_zakaz.DBF", headers);
    start();

    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        salesOf(names[i]);
        EXPECT_EQ(listed(), (std::vector<std::string>{std::to_string(10 * i + 1), std::to_string(10 * i + 2)}));
        EXPECT_EQ(sales().DBGrid1->model()->rowCount(), 2);
        // Asked again while the window is open: the new filter and caption.
        EXPECT_TRUE(sales().isVisible());
        EXPECT_EQ(sales().windowTitle(), QString::fromStdString(names[i]));
        EXPECT_EQ(dm().Table6.filter(), salesFilter(names[i]));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SalesTest, WindowListsTheInvoicesByNameInTheOrderOfTheClientIndex) {
    putSales();
    start();
    EXPECT_EQ(sales().DBGrid1->dataSource(), nullptr) << "bound to no table until shown";
    EXPECT_EQ(sales().windowTitle(), QStringLiteral("Продажи"));
    salesOf("Ромашка");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sales()));

    // Invoice 6 carries the same name under another code: sales are found by name.
    EXPECT_EQ(listed(), (std::vector<std::string>{"3", "7", "5", "6"}));
    EXPECT_EQ(dm().Table6.indexFieldNames(), "КЛИЕНТ");
    EXPECT_FALSE(sales().isModal());
    EXPECT_TRUE(sales().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(sales().frameGeometry().size(), QSize(256, 401));
    EXPECT_EQ(sales().frameGeometry().right(), form().frameGeometry().right());

    DBGrid* grid = sales().DBGrid1;
    EXPECT_EQ(grid->dataSource(), &dm().DataSource6);
    EXPECT_TRUE(grid->isReadOnly());
    EXPECT_TRUE(grid->hasOption(DBGrid::RowSelect) && grid->hasOption(DBGrid::AlwaysShowSelection) &&
                grid->hasOption(DBGrid::Tabs));
    const std::pair<const char*, int> columns[] = {{"№ фактуры", 70}, {"Дата", 70}, {"Сумма", 70}};
    ASSERT_EQ(grid->columnCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(columns[i].first));
        EXPECT_EQ(grid->columnWidth(i), columns[i].second);
    }
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("700.00")) << "amounts show their kopecks";
    EXPECT_EQ(sales().focusWidget(), grid);
}

// Where a control of the main window lies on the screen.
QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

TEST_F(SalesTest, TheWindowLeavesTheStripOfTheClientsTabFreeWhereverItIsAskedFrom) {
    putSales();
    start();
    salesOf("Ромашка");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sales()));
    ClientsTab& clients = *form().clientsTab();
    const QRect strip = onScreen(clients.Panel4);
    auto expectStripFree = [&] {
        const QRect window = sales().frameGeometry();
        for (const QWidget* w : {static_cast<QWidget*>(clients.SpeedButton15),
                                 static_cast<QWidget*>(clients.SpeedButton14), clients.Panel4})
            EXPECT_FALSE(window.intersects(onScreen(w))) << w->objectName().toStdString();
        // Right under the strip, flush with the main window's right edge.
        EXPECT_EQ(window.top(), strip.bottom() + 1);
        EXPECT_EQ(window.right(), form().frameGeometry().right());
    };
    expectStripFree();

    // The user asks for another client's sales with the button the window left free, then
    // goes to the invoices and back: the window stays clear of the strip.
    QTest::mouseClick(form().clientsTab()->SpeedButton15, Qt::LeftButton);
    sales().Button1->click();
    sales().FormActivate();
    expectStripFree();
    EXPECT_TRUE(messages.empty());
}

struct CloseCase {
    const char* name;
    bool throughTheFrame;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class SalesCloseTest : public SalesTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SalesCloseTest, ClosingLiftsTheFilterAndKeepsTheInvoiceChosenLast) {
    putSales();
    start();
    salesOf("Ромашка");
    // Moving in the grid moves the invoice shown on the "Фактуры" tab, with its lines.
    QTest::mouseClick(sales().DBGrid1->viewport(), Qt::LeftButton, {},
                      sales().DBGrid1->visualRect(sales().DBGrid1->model()->index(2, 0)).center());
    ASSERT_EQ(header("ЗАКАЗ"), "5");
    EXPECT_EQ(form().invoiceTab()->DBEdit7->text(), QStringLiteral("5"));
    EXPECT_EQ(viewColumn(dm().Table7, "КОЛ_ВО"), (std::vector<std::string>{"2", "3"}));

    if (GetParam().throughTheFrame)
        sales().close();
    else
        sales().Button2->click();
    EXPECT_FALSE(sales().isVisible());
    EXPECT_FALSE(dm().Table6.filtered());
    EXPECT_EQ(dm().Table6.filter(), salesFilter("Ромашка")) << "the text stays, without effect";
    EXPECT_EQ(header("ЗАКАЗ"), "5");
    EXPECT_EQ(dm().Table6.indexFieldNames(), "КЛИЕНТ");
    EXPECT_EQ(listed(), (std::vector<std::string>{"4", "1", "3", "7", "5", "6"}));
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, SalesCloseTest,
                         ::testing::Values(CloseCase{"ButtonClose", false}, CloseCase{"Frame", true}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(SalesTest, GoToShowsTheInvoicesTabWhoseNavigatorStaysAmongTheClientsInvoices) {
    putSales();
    start();
    salesOf("Ромашка");
    sales().Button1->click();
    EXPECT_EQ(form().PageControl1->currentWidget(), form().invoiceTab());
    EXPECT_TRUE(sales().isVisible());
    EXPECT_TRUE(dm().Table6.filtered());
    DBNavigator* nav = form().invoiceTab()->DBNavigator7;
    nav->click(DBNavigator::Last);
    EXPECT_EQ(header("ЗАКАЗ"), "6");
    nav->click(DBNavigator::First);
    EXPECT_EQ(header("ЗАКАЗ"), "3");
}

TEST_F(SalesTest, AClientWithoutInvoicesListsNothingAndGoToShowsAnEmptyInvoiceTab) {
    putSales();
    start();
    salesOf("Пустой");
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(sales().DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(sales().windowTitle(), QStringLiteral("Пустой"));
    sales().Button1->click();
    EXPECT_EQ(form().PageControl1->currentWidget(), form().invoiceTab());
    EXPECT_EQ(form().invoiceTab()->DBEdit11->text(), QString());
    sales().Button2->click();
    EXPECT_FALSE(dm().Table6.filtered());
    EXPECT_EQ(dm().Table6.recordCount(), 6);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SalesTest, AnotherClientsSalesWhileOpenLeaveTheWindowWhereItIs) {
    putSales();
    start();
    salesOf("Ромашка");
    sales().move(sales().x() - 100, sales().y() + 50);
    QApplication::processEvents();
    const QPoint place = sales().pos();
    salesOf("Альфа");
    EXPECT_EQ(sales().pos(), place);
    EXPECT_EQ(sales().windowTitle(), QStringLiteral("Альфа"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"4"}));
}

}  // namespace
