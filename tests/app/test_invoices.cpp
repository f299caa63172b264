// Tests of the invoice tab: new invoices, moving between invoices, the search by number, the paid-amount colour, deleting, lines and totals.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app_fixture.h"
#include "data/errors.h"
#include "rules/document_requisites.h"
#include "invoices/document_requisites_window.h"
#include "widgets/text_fields_panel.h"
#include "data/dataset_routines.h"
#include "data/table.h"
#include "data/text_format.h"
#include "reference/clients_tab.h"
#include "reference/goods_chooser.h"
#include "support/file_size_limit.h"
#include "support/other_program.h"
#include "support/unwritable_file.h"
#include "widgets/colours.h"
#include "widgets/date_edit.h"
#include "widgets/db_edit.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/db_text.h"

namespace {

using Texts = std::vector<std::string>;

class InvoiceTest : public AppFixture {
protected:
    // Types a number into the search field as the user does and presses Enter.
    void searchFor(const QString& text) {
        tab().Edit2->setFocus();
        tab().Edit2->selectAll();
        typeText(tab().Edit2, text);
        pressKey(tab().Edit2, Qt::Key_Return);
    }
    void navigate(DBNavigator::Button which) { QTest::mouseClick(tab().DBNavigator7->button(which), Qt::LeftButton); }
    Texts lineKeys() { return viewColumn(dm().Table7, "ЗАКАЗ"); }
    QColor paidColour() const { return backgroundOf(tab().DBText2); }
    static QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }
};

// --- new invoices

TEST_F(InvoiceTest, NewInvoiceContinuesFromTheNewestAndGetsOneLineDatedWithTheStartDate) {
    put("sv_zakaz.DBF", {invoice(40, 9), invoice(41, 7)});
    put("zakaz.DBF", {line(40, "1", "5"), line(41, "2", "3")});
    start();
    const std::string day = formatDate(form().startDate());

    QTest::mouseClick(tab().Button9, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
    EXPECT_EQ(header("ЗАКАЗ"), "42");
    EXPECT_EQ(header("НОМЕР_Ф"), "8");
    EXPECT_EQ(header("ДАТА_РАЗ"), day);
    EXPECT_EQ(header("ДАТА_ОПЛ"), day);
    EXPECT_EQ(header("КЛИЕНТ"), "");
    EXPECT_EQ(header("СУМ_С_НДС"), "");
    EXPECT_EQ(tab().DateEdit1->text().toStdString(), day);
    EXPECT_EQ(tab().DBEdit11->text(), QStringLiteral("8"));
    EXPECT_EQ(dm().Table5.indexFieldNames(), "КЛИЕНТ");
    EXPECT_FALSE(AllowLineInsert);
    // Its one line, and the grid shows only it.
    EXPECT_EQ(column("zakaz.DBF", "ЗАКАЗ"), (Texts{"40", "41", "42"}));
    EXPECT_EQ(column("zakaz.DBF", "ЕД_ИЗМ")[2], "шт");
    // The standard rate in force on the start date (today, after 01.01.2026).
    EXPECT_EQ(column("zakaz.DBF", "НДС")[2], "22");
    EXPECT_EQ(column("zakaz.DBF", "КОЛ_ВО")[2], "");
    EXPECT_EQ(lineKeys(), (Texts{"42"}));
    EXPECT_EQ(tab().DBGrid5->model()->rowCount(), 1);
    EXPECT_EQ(column("sv_zakaz.DBF", "ДАТА_РАЗ")[2], day);

    // The icon button beside it does the same.
    QTest::mouseClick(tab().SpeedButton13, Qt::LeftButton);
    EXPECT_EQ(header("ЗАКАЗ"), "43");
    EXPECT_EQ(header("НОМЕР_Ф"), "9");
    EXPECT_EQ(lineKeys(), (Texts{"43"}));
}

TEST_F(InvoiceTest, NewInvoiceAfterASearchByNumberPutsTheHeadersBackInKeyOrder) {
    put("sv_zakaz.DBF", {invoice(1, 30), invoice(2, 20)});
    start();
    searchFor("20");
    ASSERT_EQ(dm().Table6.indexFieldNames(), "НОМЕР_Ф");
    QTest::mouseClick(tab().Button9, Qt::LeftButton);
    EXPECT_EQ(dm().Table6.indexFieldNames(), "ЗАКАЗ");
    EXPECT_EQ(header("ЗАКАЗ"), "3");
    EXPECT_EQ(header("НОМЕР_Ф"), "21");
    EXPECT_EQ(viewColumn(dm().Table6, "ЗАКАЗ"), (Texts{"1", "2", "3"}));
}

// --- moving and searching

TEST_F(InvoiceTest, MovingToAnotherInvoiceNarrowsTheLinesToIt) {
    put("sv_zakaz.DBF", {invoice(1, 1), invoice(2, 2), invoice(3, 3)});
    put("zakaz.DBF", {line(2, "1", "1"), line(1, "2", "1"), line(3, "3", "1"), line(2, "4", "1"), line(2, "5", "1")});
    start();
    EXPECT_EQ(lineKeys(), (Texts{"1"}));
    navigate(DBNavigator::Next);
    EXPECT_EQ(tab().DBText1->text(), QStringLiteral("2"));
    EXPECT_EQ(viewColumn(dm().Table7, "КОЛ_ВО"), (Texts{"1", "4", "5"}));
    EXPECT_EQ(tab().DBGrid5->model()->rowCount(), 3);
    navigate(DBNavigator::Last);
    EXPECT_EQ(lineKeys(), (Texts{"3"}));
    navigate(DBNavigator::First);
    EXPECT_EQ(lineKeys(), (Texts{"1"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(InvoiceTest, SearchByNumberFindsTheFirstInNumberOrderOrReportsWhatWentWrong) {
    struct Case {
        const char* typed;
        const char* currentKey;   // after the search
        const char* order;        // of the header table after the search
        std::vector<std::string> messages;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases{
        {"7", "3", "НОМЕР_Ф", {}, {}},
        {"5", "2", "НОМЕР_Ф", {}, {}},   // two invoices carry 5: the first of them by number
        {"57", "4", "НОМЕР_Ф", {"Goto_Key_I: Ошибка при поиске, sv_zakaz.DBF, 57"}, {}},
        {"abc", "1", "", {}, {"'abc' is not a valid integer value"}},
    };
    put("sv_zakaz.DBF", {invoice(1, 9), invoice(2, 5), invoice(3, 7), invoice(4, 2), invoice(5, 5)});
    put("zakaz.DBF", {line(1, "1", "1"), line(2, "2", "1"), line(3, "3", "1"), line(4, "4", "1")});
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each search starts from the state after start-up: the first invoice, in key order.
        dm().Table6.setIndexName("ЗАКАЗ");
        dm().Table6.first();
        messages.clear();
        searchFor(QString::fromLatin1(c.typed));
        EXPECT_EQ(header("ЗАКАЗ"), c.currentKey);
        EXPECT_EQ(dm().Table6.indexFieldNames(), c.order);
        EXPECT_EQ(messages.messages(), c.messages);
        EXPECT_EQ(messages.errors(), c.errors);
        EXPECT_EQ(lineKeys(), (Texts{c.currentKey}));
        EXPECT_EQ(tab().Edit2->text(), QString::fromLatin1(c.typed));
    }
}

TEST_F(InvoiceTest, ThePaidAmountIsRedWhileItDiffersFromTheTotalInWholeRubles) {
    put("sv_zakaz.DBF", {invoice(1, 1, "2.40", "2.00"), invoice(2, 2, "2.40", "1.00"), invoice(3, 3, "2.50", "2.00"),
                         invoice(4, 4, "3.50", "3.00"), invoice(5, 5), invoice(6, 6, "0.40")});
    start();
    const std::vector<std::pair<const char*, QColor>> expected{
        {"2.40/2.00", buttonFace()}, {"2.40/1.00", QColor(Qt::red)}, {"2.50/2.00", buttonFace()},
        {"3.50/3.00", QColor(Qt::red)}, {"empty/empty", buttonFace()}, {"0.40/empty", buttonFace()}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        if (i > 0) navigate(DBNavigator::Next);
        EXPECT_EQ(paidColour(), expected[i].second);
    }
    // A paid sum recorded on the current invoice shows once the invoice changes again.
    navigate(DBNavigator::First);
    dm().Table6.edit();
    dm().Table6.fieldByName("ОПЛАТА_С").setAsString("1.00");
    dm().Table6.post();
    EXPECT_EQ(paidColour(), buttonFace());
    navigate(DBNavigator::Next);
    navigate(DBNavigator::Prior);
    EXPECT_EQ(paidColour(), QColor(Qt::red));
    EXPECT_EQ(tab().DBText2->text(), QStringLiteral("1.00"));
}

TEST_F(InvoiceTest, FindShowsTheClientsTabOnTheClientWithThatNameOrTheNextByName) {
    put("client.DBF", {{{"КОД_КЛ", "1"}, {"КЛИЕНТ", "Гамма"}},
                       {{"КОД_КЛ", "2"}, {"КЛИЕНТ", "Альфа"}},
                       {{"КОД_КЛ", "3"}, {"КЛИЕНТ", "Вега"}}});
    put("sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}, {"КЛИЕНТ", "Бета"}},
                         {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "2"}, {"КЛИЕНТ", "Гамма"}}});
    start();
    dm().Table5.setIndexFieldNames("КОД_КЛ");
    tab().N2->trigger();
    EXPECT_EQ(form().PageControl1->currentWidget(), form().clientsTab());
    EXPECT_EQ(dm().Table5.indexFieldNames(), "КЛИЕНТ");
    EXPECT_EQ(dm().Table5.fieldByName("КЛИЕНТ").asString(), "Вега");

    form().PageControl1->setCurrentWidget(&tab());
    navigate(DBNavigator::Next);
    tab().N2->trigger();
    EXPECT_EQ(dm().Table5.fieldByName("КЛИЕНТ").asString(), "Гамма");
    EXPECT_EQ(form().clientsTab()->DBGrid4->currentIndex().row(), 2);
    EXPECT_TRUE(messages.empty());
}

// --- deleting

TEST_F(InvoiceTest, DeletingAnInvoiceAsksFirstAndLeavesNothingOfItInTheFiles) {
    put("sv_zakaz.DBF", {invoice(1, 1), invoice(2, 2), invoice(3, 3)});
    put("zakaz.DBF", {line(1, "1", "1"), line(2, "2", "1"), line(3, "3", "1"), line(2, "4", "1")});
    start();
    navigate(DBNavigator::Next);

    messages.answerNext(false);
    QTest::mouseClick(tab().SpeedButton21, Qt::LeftButton);
    EXPECT_EQ(messages.questions(), (Texts{"Удалить фактуру ?"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "2", "3"}));
    EXPECT_EQ(header("ЗАКАЗ"), "2");

    messages.clear();
    messages.answerNext(true);
    QTest::mouseClick(tab().SpeedButton21, Qt::LeftButton);
    EXPECT_EQ(messages.questions(), (Texts{"Удалить фактуру ?"}));
    // The tab shows the invoice gone at once; the files are packed on helper threads.
    EXPECT_EQ(header("ЗАКАЗ"), "3");
    dm().settlePacks(true);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(messages.errors().empty());
    EXPECT_EQ(column("sv_zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "3"}));
    EXPECT_EQ(column("zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "3"}));
    EXPECT_EQ(recordsInFile("sv_zakaz.DBF"), 2u);
    EXPECT_EQ(recordsInFile("zakaz.DBF"), 2u);
    // The invoice that followed is current, in key order, with its lines.
    EXPECT_EQ(header("ЗАКАЗ"), "3");
    EXPECT_EQ(dm().Table6.indexFieldNames(), "ЗАКАЗ");
    EXPECT_EQ(lineKeys(), (Texts{"3"}));
    EXPECT_EQ(tab().DBGrid5->model()->rowCount(), 1);
}

// The packs of a deletion run on helper threads; when their new files cannot be written, the
// program shows that as soon as they end, and the invoice stays gone.
TEST_F(InvoiceTest, APackThatFailsAfterTheDeletionIsShownWhenItEnds) {
    put("sv_zakaz.DBF", {invoice(1, 1), invoice(2, 2), invoice(3, 3)});
    put("zakaz.DBF", {line(1, "1", "1"), line(2, "2", "1"), line(3, "3", "1"), line(2, "4", "1")});
    start();
    navigate(DBNavigator::Next);
    {
        FileSizeLimit limit(64);   // no new file can be written; the marks go into the mapped files
        messages.answerNext(true);
        QTest::mouseClick(tab().SpeedButton21, Qt::LeftButton);
        EXPECT_EQ(header("ЗАКАЗ"), "3");
        QTRY_COMPARE_WITH_TIMEOUT(messages.errors().size(), std::size_t(2), 5000);
    }
    // Each names its table; the two packs end in either order.
    Texts errors = messages.errors();
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (Texts{" Packing Error \nНе удалось записать в таблицу sv_zakaz.DBF: файл слишком велик",
                             " Packing Error \nНе удалось записать в таблицу zakaz.DBF: файл слишком велик"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "3"}));
    EXPECT_EQ(column("zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "3"}));
    EXPECT_EQ(recordsInFile("sv_zakaz.DBF"), 3u);
    EXPECT_EQ(recordsInFile("zakaz.DBF"), 4u);
    EXPECT_EQ(lineKeys(), (Texts{"3"}));
}

// A deletion that cannot be finished, for a file that another program holds or that cannot
// be written, does not start: the invoice stays whole and current, both tables stay open, and
// the message names the table. Once the other program has let go, a new invoice gets its
// header and its line, and the deletion goes through.
struct StoppedDeletion {
    const char* file;
    bool held;   // held by another program; otherwise not writable
};

class StoppedDeletionTest : public InvoiceTest, public ::testing::WithParamInterface<StoppedDeletion> {};

TEST_P(StoppedDeletionTest, LeavesTheInvoiceWholeWithBothTablesOpenAndNamesTheTable) {
    const std::string file = GetParam().file;
    put("sv_zakaz.DBF", {invoice(1, 1), invoice(2, 2), invoice(3, 3)});
    put("zakaz.DBF", {line(1, "1", "1"), line(2, "2", "1"), line(3, "3", "1"), line(2, "4", "1")});
    start();
    navigate(DBNavigator::Next);
    std::optional<OtherProgram> other;
    std::optional<UnwritableFile> unwritable;
    if (GetParam().held) {
        other.emplace(dir.file(file), OpenMode::Shared);
        ASSERT_TRUE(other->holding());
    } else {
        unwritable.emplace(dir.file(file));
        if (!unwritable->ok()) GTEST_SKIP() << unwritable->why();
    }

    messages.answerNext(true);
    QTest::mouseClick(tab().SpeedButton21, Qt::LeftButton);
    dm().settlePacks(true);
    ASSERT_EQ(messages.errors().size(), 1u);
    const std::string error = messages.errors()[0];
    const std::string why = GetParam().held ? " занята другой программой" : " доступна только для чтения: ";
    EXPECT_EQ(error.rfind("Таблица " + file + why, 0), 0u) << error;
    EXPECT_TRUE(error.ends_with("\nФактура не удалена.")) << error;
    // Not even a deletion mark was written.
    EXPECT_EQ(recordsInFile("sv_zakaz.DBF"), 3u);
    EXPECT_EQ(recordsInFile("zakaz.DBF"), 4u);
    EXPECT_EQ(column("sv_zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "2", "3"}));
    EXPECT_EQ(column("zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "2", "3", "2"}));
    for (TTable* t : {&dm().Table6, &dm().Table7}) {
        EXPECT_TRUE(t->active()) << t->tableName();
        EXPECT_FALSE(t->exclusive()) << t->tableName();
    }
    EXPECT_EQ(header("ЗАКАЗ"), "2");
    EXPECT_EQ(lineKeys(), (Texts{"2", "2"}));

    // A file freed by the other program serves at once. (One that has become writable again
    // is written once the program opens it anew.)
    if (!GetParam().held) return;
    other.reset();
    messages.clear();
    QTest::mouseClick(tab().Button9, Qt::LeftButton);
    EXPECT_TRUE(messages.errors().empty()) << messages.errors()[0];
    EXPECT_EQ(header("ЗАКАЗ"), "4");
    EXPECT_EQ(lineKeys(), (Texts{"4"}));
    goToInvoice(2);
    messages.answerNext(true);
    QTest::mouseClick(tab().SpeedButton21, Qt::LeftButton);
    dm().settlePacks(true);
    EXPECT_TRUE(messages.errors().empty()) << messages.errors()[0];
    EXPECT_EQ(column("sv_zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "3", "4"}));
    EXPECT_EQ(column("zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "3", "4"}));
    EXPECT_EQ(header("ЗАКАЗ"), "3");
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedDeletionTest,
                         ::testing::Values(StoppedDeletion{"sv_zakaz.DBF", true}, StoppedDeletion{"zakaz.DBF", true},
                                           StoppedDeletion{"sv_zakaz.DBF", false}, StoppedDeletion{"zakaz.DBF", false}),
                         [](const ::testing::TestParamInfo<StoppedDeletion>& info) {
                             return std::string(info.param.file[0] == 's' ? "Headers" : "Lines") +
                                    (info.param.held ? "Held" : "NotWritable");
                         });

// The start finishes a deletion that a kill cut short between its marks: the lines of a
// header marked deleted go too, unless a live header carries the key again.
TEST_F(InvoiceTest, TheStartFinishesADeletionCutShortBetweenItsMarks) {
    put("sv_zakaz.DBF", {invoice(1, 1), invoice(2, 2), invoice(3, 3), invoice(3, 4)});
    put("zakaz.DBF", {line(1, "1", "1"), line(2, "2", "1"), line(3, "3", "1"), line(2, "4", "1")});
    {
        // Header 2 and one of its lines marked, as a killed deletion left them; the first
        // header 3 deleted, a new invoice having taken its key again.
        TTable headers("headers"), lines("lines");
        for (TTable* t : {&headers, &lines}) t->setDatabaseName(dir.dir());
        headers.setTableName("sv_zakaz.DBF");
        lines.setTableName("zakaz.DBF");
        headers.open();
        lines.open();
        headers.moveTo(2);
        headers.deleteRecord();
        headers.moveTo(1);
        headers.deleteRecord();
        lines.moveTo(1);
        lines.deleteRecord();
    }
    start();
    EXPECT_TRUE(messages.empty()) << messages.log[0].text;
    EXPECT_EQ(column("zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "3"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "3"}));
    EXPECT_EQ(header("ЗАКАЗ"), "1");
    EXPECT_EQ(lineKeys(), (Texts{"1"}));
    EXPECT_EQ(tab().DBGrid5->model()->rowCount(), 1);
}

TEST_F(InvoiceTest, DeletingTheOnlyInvoiceEmptiesBothTablesAndReportsTheKeyZero) {
    put("sv_zakaz.DBF", {invoice(5, 1)});
    put("zakaz.DBF", {line(5, "1", "1"), line(5, "2", "1")});
    start();
    messages.answerNext(true);
    QTest::mouseClick(tab().SpeedButton21, Qt::LeftButton);
    dm().settlePacks(true);
    EXPECT_EQ(messages.messages(), (Texts{"Goto_Key_I: Ошибка при поиске, sv_zakaz.DBF, 0"}));
    EXPECT_TRUE(messages.errors().empty());
    EXPECT_EQ(recordsInFile("sv_zakaz.DBF"), 0u);
    EXPECT_EQ(recordsInFile("zakaz.DBF"), 0u);
    EXPECT_TRUE(dm().Table6.isEmpty());
    EXPECT_TRUE(dm().Table7.isEmpty());
    EXPECT_EQ(tab().DBEdit11->text(), QString());
}

// --- lines and totals

TEST_F(InvoiceTest, TheTotalRecomputesEveryLineAndStoresTheInvoiceTotal) {
    put("sv_zakaz.DBF", {invoice(1, 1), invoice(2, 2), invoice(3, 3), invoice(4, 4, "9.99")});
    put("zakaz.DBF", {line(1, "7", "10.00"), line(2, "2", "1.255"), line(3, "1", "11.00", "10"),
                      line(2, "3", "0.10"), line(3, "4", "5.55", "0"), line(3, "", "", "")});
    start();
    struct Case {
        int key;
        std::vector<double> net, amount;
        double total;
    };
    const std::vector<Case> cases{
        {1, {8.333}, {70.00}, 70.00},
        {2, {1.042, 0.083}, {2.50, 0.30}, 2.80},   // 1.255 is reckoned at 1.25, without VAT too
        {3, {10.000, 5.55, 0}, {11.00, 22.20, 0}, 33.20},
        {4, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        goToInvoice(c.key);
        QTest::mouseClick(tab().Button11, Qt::LeftButton);
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
        ASSERT_EQ(dm().Table7.recordCount(), static_cast<int>(c.net.size()));
        for (int i = 0; i < dm().Table7.recordCount(); ++i) {
            dm().Table7.moveTo(i);
            EXPECT_DOUBLE_EQ(dm().Table7.fieldByName("ЦЕНА").asFloat(), c.net[i]) << i;
            EXPECT_DOUBLE_EQ(dm().Table7.fieldByName("СУММА").asFloat(), c.amount[i]) << i;
        }
        EXPECT_DOUBLE_EQ(dm().Table6.fieldByName("СУМ_С_НДС").asFloat(), c.total);
        EXPECT_FALSE(dm().Table6.fieldByName("СУМ_С_НДС").isNull());
    }
    // The price with VAT itself is kept as typed.
    EXPECT_EQ(column("zakaz.DBF", "ЦЕНА_Р")[1], "1.255");
}

TEST_F(InvoiceTest, RecalcOrderLeavesTheLinesReopenedOnTheInvoiceAfterItsLastLine) {
    put("sv_zakaz.DBF", {invoice(1, 1), invoice(2, 2)});
    put("zakaz.DBF", {line(2, "1", "3"), line(1, "1", "1"), line(2, "2", "4")});
    start();
    dm().Table6.edit();
    dm().Table6.fieldByName("ДОПОЛНЕНИЕ").setAsString("срочно");

    EXPECT_DOUBLE_EQ(static_cast<double>(form().rules().RecalcOrder(2)), 11.0);
    EXPECT_EQ(dm().Table6.state(), TableState::Browse);
    EXPECT_EQ(column("sv_zakaz.DBF", "ДОПОЛНЕНИЕ")[0], "срочно");
    TTable& lines = dm().Table7;
    EXPECT_EQ(lines.tableName(), "zakaz.dbf");
    EXPECT_EQ(lines.indexFieldNames(), "ЗАКАЗ");
    EXPECT_EQ(lines.filter(), "[ЗАКАЗ]=2");
    EXPECT_TRUE(lines.filtered());
    EXPECT_TRUE(lines.eof());
    EXPECT_EQ(lines.fieldByName("КОЛ_ВО").asString(), "2");
    EXPECT_EQ(tab().DBGrid5->dataSource(), &dm().DataSource7);
    EXPECT_EQ(tab().DBGrid5->model()->rowCount(), 2);
}

TEST_F(InvoiceTest, AQuantityTypedInTheGridIsSavedBeforeTheTotalIsComputed) {
    put("sv_zakaz.DBF", {invoice(1, 1)});
    put("zakaz.DBF", {line(1, "", "10.00")});
    start();
    DBGrid* grid = tab().DBGrid5;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 5));
    typeText(grid, QStringLiteral("7"));
    ASSERT_NE(grid->gridDelegate()->editor(), nullptr);

    QTest::mouseClick(tab().Button11, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
    EXPECT_EQ(column("zakaz.DBF", "КОЛ_ВО"), (Texts{"7"}));
    EXPECT_EQ(column("zakaz.DBF", "СУММА"), (Texts{"70"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "СУМ_С_НДС"), (Texts{"70"}));
    EXPECT_EQ(tab().DBText3->text(), QStringLiteral("70.00"));
}

TEST_F(InvoiceTest, TheTotalWithoutAnyInvoiceStopsAtTheConversionOfItsKey) {
    put("zakaz.DBF", {line(1, "1", "5")});
    start();
    QTest::mouseClick(tab().Button11, Qt::LeftButton);
    EXPECT_EQ(messages.errors(), (Texts{"'' is not a valid integer value"}));
    EXPECT_EQ(column("zakaz.DBF", "СУММА"), (Texts{""}));
    EXPECT_EQ(tab().DBGrid5->dataSource(), &dm().DataSource7);
}

TEST_F(InvoiceTest, TheLineGridStartsNoLineOfItsOwn) {
    put("sv_zakaz.DBF", {invoice(1, 1)});
    put("zakaz.DBF", {line(1, "1", "5"), line(1, "2", "5")});
    start();
    DBGrid* grid = tab().DBGrid5;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    pressKey(grid, Qt::Key_Insert);
    pressKey(grid, Qt::Key_Down);
    EXPECT_EQ(dm().Table7.state(), TableState::Browse);
    EXPECT_EQ(dm().Table7.recordCount(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(recordsInFile("zakaz.DBF"), 2u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(InvoiceTest, AddingLinesGivesTheCurrentInvoiceANewLastLine) {
    put("sv_zakaz.DBF", {invoice(1, 1), invoice(2, 2)});
    put("zakaz.DBF", {line(2, "5", "1")});
    start();
    navigate(DBNavigator::Next);

    QTest::mouseClick(tab().Button16, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
    EXPECT_EQ(lineKeys(), (Texts{"2", "2"}));
    EXPECT_EQ(dm().Table7.recNo(), 1);
    EXPECT_EQ(dm().Table7.fieldByName("ЕД_ИЗМ").asString(), "шт");
    EXPECT_EQ(dm().Table7.fieldByName("НДС").asString(), "22");
    EXPECT_EQ(dm().Table7.state(), TableState::Browse);
    EXPECT_FALSE(AllowLineInsert);

    // "+ Товар" adds the same line and opens the goods chooser on it.
    QTest::mouseClick(tab().SpeedButton7, Qt::LeftButton);
    EXPECT_EQ(lineKeys(), (Texts{"2", "2", "2"}));
    EXPECT_EQ(column("zakaz.DBF", "ЕД_ИЗМ"), (Texts{"шт", "шт", "шт"}));
    EXPECT_TRUE(Form10->isVisible());
    Form10->hide();
    EXPECT_FALSE(AllowLineInsert);
}

}  // namespace

TEST_F(InvoiceTest, ARateTypedIntoALineIsTakenWhenInForceAndRefusedNamingTheRatesThatAre) {
    put("sv_zakaz.DBF", {invoice(1, 1)});   // no date: the rates of today
    put("zakaz.DBF", {line(1, "1", "10.00", "20")});
    start();
    DBGrid* grid = tab().DBGrid5;
    const QModelIndex rate = grid->model()->index(0, 7);
    EXPECT_EQ(rate.data().toString(), QStringLiteral("20"));   // a saved rate shows as it is

    grid->setFocus();
    grid->setCurrentIndex(rate);
    typeText(grid, QStringLiteral("18"));
    ASSERT_NE(grid->gridDelegate()->editor(), nullptr);
    QTest::mouseClick(tab().Button11, Qt::LeftButton);   // "Сумма" takes what is typed first
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("Ставка НДС 18 % не применяется"), std::string::npos) << messages.errors()[0];
    EXPECT_NE(messages.errors()[0].find("Ставки в силе: 22 %, 10 %, 0 %, без НДС."), std::string::npos);
    EXPECT_EQ(dm().Table7.fieldByName("НДС").asString(), "20");
    messages.log.clear();

    grid->setFocus();
    grid->setCurrentIndex(rate);
    typeText(grid, QStringLiteral("без ндс"));
    ASSERT_NE(grid->gridDelegate()->editor(), nullptr);
    QTest::mouseClick(tab().Button11, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
    EXPECT_EQ(column("zakaz.DBF", "НДС"), (Texts{"-1"}));
    EXPECT_EQ(column("zakaz.DBF", "ЦЕНА"), (Texts{"10"}));
    EXPECT_EQ(grid->model()->index(0, 7).data().toString(), QStringLiteral("без НДС"));
}

TEST_F(InvoiceTest, TheDocumentRequisitesWindowShowsDefaultsSavesTheInvoicesDataAndNamesUnmappedLines) {
    put("client.DBF", {{{"КОД_КЛ", "3"}, {"КЛИЕНТ", "Ромашка"}, {"Н_ДОГОВ", "14/24"}, {"ДАТА_ДОГОВ", "15.01.2024"}}});
    Row header = invoice(1, 1);
    header.push_back({"КОД_КЛ", "3"});
    put("sv_zakaz.DBF", {header});
    Row cement = line(1, "1", "500", "22");
    cement.push_back({"ОПИСАНИЕ", "Цемент"});
    cement.push_back({"ЕД_ИЗМ", "меш"});
    cement.push_back({"СТРАНА", "Россия"});
    put("zakaz.DBF", {cement});
    start();
    DocumentRequisitesWindow& w = *tab().DocumentRequisites;
    w.load(1);
    auto field = [&](const char* name) { return w.Panel->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    EXPECT_EQ(field("ShipmentDocument")->text(), QStringLiteral("Универсальный передаточный документ"));
    EXPECT_EQ(field("ContractNumber")->text(), QStringLiteral("14/24"));
    EXPECT_EQ(field("ContractDate")->text(), QStringLiteral("15.01.2024"));
    EXPECT_NE(w.Warning->text().indexOf(QStringLiteral("Строка 1 «Цемент»: единицы «меш» нет в ОКЕИ.")), -1)
        << w.Warning->text().toStdString();

    field("PaymentDate")->setText(QStringLiteral("32.01.2026"));
    EXPECT_THROW(w.save(), ConvertError);
    field("PaymentNumber")->setText(QStringLiteral("118"));
    field("PaymentDate")->setText(QStringLiteral("16.02.2026"));
    field("AdvanceInvoices")->setText(QStringLiteral("№ 10 от 16.02.2026"));
    w.save();
    const FieldTexts saved = invoiceData(dm(), 1);
    EXPECT_EQ(saved.at("ПЛАТ_НОМ"), "118");
    EXPECT_EQ(saved.at("ПЛАТ_ДАТА"), "16.02.2026");
    EXPECT_EQ(saved.at("АВАНС"), "№ 10 от 16.02.2026");
    EXPECT_EQ(saved.at("ОТГР_ДОК"), "Универсальный передаточный документ");
    EXPECT_EQ(saved.at("ДОГ_НОМ"), "14/24");
}
