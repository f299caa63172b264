// Tests of the tab "Меню": the firm's requisites (fields, new record, arrows, saving) and the clearing and packing of tables.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app_fixture.h"
#include "data/errors.h"
#include "data/table.h"
#include "rules/document_requisites.h"
#include "rules/document_tables.h"
#include "invoices/menu_tab.h"
#include "support/file_size_limit.h"
#include "support/other_program.h"
#include "support/unwritable_file.h"
#include "widgets/colours.h"
#include "widgets/db_edit.h"
#include "widgets/text_fields_panel.h"

namespace {

using Texts = std::vector<std::string>;

class MenuTabTest : public AppFixture {
protected:
    MenuTab& menu() const { return *form().menuTab(); }
    void startOnMenu() {
        start();
        form().PageControl1->setCurrentWidget(&menu());
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Replaces what the edit shows by `text`, typed as the user types it.
    void typeInto(DBEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        typeText(edit, text);
    }
    static QString accessibleName(QWidget* w) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        return face ? face->text(QAccessible::Name) : QString();
    }
    std::string requisite(const char* field) const { return dm().Table12.fieldByName(field).asString(); }
    std::string path(const std::string& file) const { return dir.file(file); }

    void putRequisites(const Texts& firms) {
        std::vector<Row> rows;
        for (const std::string& firm : firms) rows.push_back({{"ПОСТАВЩИК", firm}, {"АДРЕС", "адрес " + firm}});
        put("post_r.dbf", rows);
    }
    // Three invoices with a line each (the second with two), a client, two goods, the firm,
    // and a print line that no clearing touches.
    void putEverything() {
        put("sv_zakaz.DBF", {invoice(1, 10), invoice(2, 11), invoice(3, 12)});
        put("zakaz.DBF", {line(1, "1", "10"), line(2, "2", "20"), line(2, "3", "30"), line(3, "4", "40")});
        put("client.DBF", {{{"КОД_КЛ", "1"}, {"КЛИЕНТ", "Ромашка"}}});
        put("TOVAR.DBF", {{{"ТОВАР", "1"}, {"ОПИСАНИЕ", "Чайник"}}, {{"ТОВАР", "2"}, {"ОПИСАНИЕ", "Утюг"}}});
        putRequisites({"ООО Первая"});
        put("FACTURA.DBF", {{{"ОПИСАНИЕ", "печать"}}});
    }
    // One column of each table file that says what it holds.
    Texts headerKeys() const { return column("sv_zakaz.DBF", "ЗАКАЗ"); }
    Texts lineQuantities() const { return column("zakaz.DBF", "КОЛ_ВО"); }
    // Deletes invoice 2 and its lines (marks them deleted in the files), as deleting in the
    // tables does before a pack.
    void deleteSecondInvoice() {
        goToInvoice(2);
        TTable& lines = dm().Table7;
        while (!lines.isEmpty()) lines.deleteRecord();
        dm().Table6.deleteRecord();
    }
    // The table is open and another opening of its file is refused.
    static bool heldAlone(TTable& table) {
        if (!table.active() || !table.exclusive()) return false;
        OtherProgram other(table.filePath(), OpenMode::Shared);
        return !other.holding();
    }
    static bool openShared(TTable& table) {
        if (!table.active() || table.exclusive()) return false;
        OtherProgram other(table.filePath(), OpenMode::Shared);
        return other.holding();
    }
};

// --- the requisites

TEST_F(MenuTabTest, RequisitesGroupShowsItsFieldsWithTheFieldWidthsAsTypingLimits) {
    putRequisites({"ООО Первая"});
    startOnMenu();
    MenuTab& m = menu();
    EXPECT_EQ(m.GroupBox1->title(), QStringLiteral(" Реквизиты "));
    struct Expected {
        QLabel* label;
        const char* labelName;
        const char* caption;
        DBEdit* edit;
        const char* editName;
        const char* field;
        int width;
        int limit;   // the field's width in the file
    };
    const Expected fields[] = {
        {m.Label2, "Label2", "Наименование", m.DBEdit1, "DBEdit1", "ПОСТАВЩИК", 177, 80},
        {m.Label3, "Label3", "Адрес", m.DBEdit2, "DBEdit2", "АДРЕС", 177, 100},
        {m.Label4, "Label4", "Тел.", m.DBEdit3, "DBEdit3", "ТЕЛ", 177, 30},
        {m.Label5, "Label5", "Р/c №", m.DBEdit4, "DBEdit4", "РС", 177, 20},
        {m.Label6, "Label6", "К/с №", m.DBEdit5, "DBEdit5", "КС", 177, 20},
        {m.Label7, "Label7", "в банке", m.DBEdit6, "DBEdit6", "БАНК", 177, 80},
        {m.Label8, "Label8", "БИК №", m.DBEdit9, "DBEdit9", "БИК", 89, 12},
        {m.Label9, "Label9", "ИНН №", m.DBEdit10, "DBEdit10", "ИНН", 89, 20},
        {m.Label10, "Label10", "Руководитель", m.DBEdit12, "DBEdit12", "РУКОВОДИТ", 177, 40},
        {m.Label11, "Label11", "Гл.бухгалтер", m.DBEdit13, "DBEdit13", "БУХГАЛТЕР", 177, 40},
        {m.Label12, "Label12", "Кассир", m.DBEdit15, "DBEdit15", "КАССИР", 177, 40},
    };
    for (const Expected& f : fields) {
        SCOPED_TRACE(f.field);
        EXPECT_EQ(f.label->objectName(), QString::fromLatin1(f.labelName));
        EXPECT_EQ(f.label->text(), QString::fromUtf8(f.caption));
        EXPECT_EQ(f.label->palette().color(QPalette::WindowText), QColor(0, 128, 128));
        EXPECT_EQ(f.edit->objectName(), QString::fromLatin1(f.editName));
        EXPECT_EQ(f.edit->dataSource(), &dm().DataSource12);
        EXPECT_EQ(f.edit->dataField(), QString::fromUtf8(f.field));
        EXPECT_EQ(f.edit->width(), f.width);
        EXPECT_EQ(textColourOf(f.edit), QColor(Qt::black));
        EXPECT_EQ(f.edit->maxLength(), f.limit);
        EXPECT_EQ(f.label->buddy(), f.edit);
        EXPECT_EQ(accessibleName(f.edit), QString::fromUtf8(f.caption));
    }
    EXPECT_EQ(m.DBEdit1->text(), QStringLiteral("ООО Первая"));

    // A text longer than the field stops at its width.
    typeInto(m.DBEdit9, QStringLiteral("04452522512345"));
    EXPECT_EQ(m.DBEdit9->text(), QStringLiteral("044525225123"));

    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {m.SpeedButton3, "SpeedButton3"}, {m.Button12, "Button12"}, {m.SpeedButton8, "SpeedButton8"},
        {m.SpeedButton11, "SpeedButton11"}, {m.SpeedButton4, "SpeedButton4"}, {m.Button1, "Button1"}};
    for (const auto& [button, name] : buttons) {
        EXPECT_EQ(button->objectName(), QString::fromLatin1(name));
        EXPECT_TRUE(button->isEnabled()) << name;
        EXPECT_FALSE(accessibleName(button).isEmpty()) << name;
    }
    EXPECT_EQ(m.Button12->text(), QStringLiteral("Новые"));
    EXPECT_EQ(m.Button1->text(), QStringLiteral("Сохранить"));
}

TEST_F(MenuTabTest, ArrowsStepThroughTheRequisitesAndStopAtBothEnds) {
    putRequisites({"Первая", "Вторая", "Третья"});
    startOnMenu();
    MenuTab& m = menu();
    click(m.SpeedButton8);   // already on the first
    EXPECT_EQ(m.DBEdit1->text(), QStringLiteral("Первая"));
    click(m.SpeedButton11);
    EXPECT_EQ(m.DBEdit1->text(), QStringLiteral("Вторая"));
    EXPECT_EQ(m.DBEdit2->text(), QStringLiteral("адрес Вторая"));
    click(m.SpeedButton11);
    click(m.SpeedButton11);   // no wrap-around to the first
    EXPECT_EQ(m.DBEdit1->text(), QStringLiteral("Третья"));
    EXPECT_EQ(requisite("ПОСТАВЩИК"), "Третья");   // the record the documents print
    click(m.SpeedButton8);
    click(m.SpeedButton8);
    click(m.SpeedButton8);
    EXPECT_EQ(m.DBEdit1->text(), QStringLiteral("Первая"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MenuTabTest, ANewRecordLeftBlankIsDroppedByAnArrowAndATypedOneIsSavedByIt) {
    putRequisites({"Первая", "Вторая"});
    startOnMenu();
    MenuTab& m = menu();
    click(m.SpeedButton3);
    EXPECT_EQ(dm().Table12.state(), TableState::Insert);
    for (DBEdit* e : {m.DBEdit1, m.DBEdit2, m.DBEdit9, m.DBEdit15}) EXPECT_EQ(e->text(), QString());
    click(m.SpeedButton8);
    EXPECT_EQ(dm().Table12.state(), TableState::Browse);
    EXPECT_EQ(dm().Table12.recordCount(), 2);
    EXPECT_EQ(recordsInFile("post_r.dbf"), 2u);

    // Typed into, the new record is saved by the move instead.
    click(m.Button12);
    typeInto(m.DBEdit1, QStringLiteral("Третья"));
    click(m.SpeedButton8);
    EXPECT_EQ(column("post_r.dbf", "ПОСТАВЩИК"), (Texts{"Первая", "Вторая", "Третья"}));
    EXPECT_EQ(m.DBEdit1->text(), QStringLiteral("Вторая"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MenuTabTest, SaveKeepsTheChangeAndGoesBackToTheFirstRecord) {
    putRequisites({"Первая", "Вторая"});
    startOnMenu();
    MenuTab& m = menu();

    // A new firm, saved with "Сохранить".
    click(m.Button12);
    typeInto(m.DBEdit1, QStringLiteral("ООО Третья фирма"));
    typeInto(m.DBEdit10, QStringLiteral("7701234560"));
    click(m.Button1);
    EXPECT_EQ(column("post_r.dbf", "ПОСТАВЩИК"), (Texts{"Первая", "Вторая", "ООО Третья фирма"}));
    EXPECT_EQ(column("post_r.dbf", "ИНН"), (Texts{"", "", "7701234560"}));
    EXPECT_EQ(dm().Table12.state(), TableState::Browse);
    EXPECT_EQ(m.DBEdit1->text(), QStringLiteral("Первая"));

    // A change of the second record, saved with the diskette: the first is current again.
    click(m.SpeedButton11);
    typeInto(m.DBEdit2, QStringLiteral("Москва, ул. Новая, 1"));
    click(m.SpeedButton4);
    EXPECT_EQ(column("post_r.dbf", "АДРЕС"), (Texts{"адрес Первая", "Москва, ул. Новая, 1", ""}));
    EXPECT_EQ(requisite("ПОСТАВЩИК"), "Первая");
    EXPECT_EQ(m.DBEdit2->text(), QStringLiteral("адрес Первая"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MenuTabTest, TypingIntoAnEmptyRequisitesTableCreatesTheFirstRecord) {
    startOnMenu();
    MenuTab& m = menu();
    EXPECT_EQ(m.DBEdit1->text(), QString());
    typeInto(m.DBEdit1, QStringLiteral("ООО Единственная"));
    click(m.Button1);
    EXPECT_EQ(column("post_r.dbf", "ПОСТАВЩИК"), Texts{"ООО Единственная"});
    EXPECT_EQ(m.DBEdit1->text(), QStringLiteral("ООО Единственная"));
    EXPECT_TRUE(messages.empty());
}

// --- clearing and packing

TEST_F(MenuTabTest, ClearingGroupHasItsFourRowsNamedAndEnabled) {
    startOnMenu();
    MenuTab& m = menu();
    EXPECT_EQ(m.GroupBox2->title(), QStringLiteral(" Очистка таблиц "));
    EXPECT_EQ(m.GroupBox2->palette().color(QPalette::WindowText), QColor(0, 128, 128));
    struct Row {
        QToolButton* icon;
        const char* iconName;
        QPushButton* clear;
        const char* clearName;
        const char* caption;
        QPushButton* pack;
        const char* packName;
    };
    const Row rows[] = {
        {m.SpeedButton2, "SpeedButton2", m.Button10, "Button10", "Очистить табл. фактуры", m.Button18, "Button18"},
        {m.SpeedButton5, "SpeedButton5", m.Button4, "Button4", "Очистить табл. клиенты", m.Button19, "Button19"},
        {m.SpeedButton12, "SpeedButton12", m.Button13, "Button13", "Очистить табл. реквизиты", m.Button20, "Button20"},
        {m.SpeedButton18, "SpeedButton18", m.Button15, "Button15", "Очистить табл. товары", m.Button21, "Button21"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clearName);
        EXPECT_EQ(r.icon->objectName(), QString::fromLatin1(r.iconName));
        EXPECT_EQ(r.clear->objectName(), QString::fromLatin1(r.clearName));
        EXPECT_EQ(r.pack->objectName(), QString::fromLatin1(r.packName));
        EXPECT_EQ(r.clear->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(r.pack->text(), QStringLiteral("Упаковать"));
        EXPECT_EQ(r.clear->width(), 145);
        EXPECT_EQ(accessibleName(r.icon), QString::fromUtf8(r.caption));
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(r.icon), static_cast<QAbstractButton*>(r.clear),
                                   static_cast<QAbstractButton*>(r.pack)})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // The row reads left to right: icon, clear button, pack button.
        EXPECT_LT(r.icon->x(), r.clear->x());
        EXPECT_LT(r.clear->x(), r.pack->x());
    }
}

TEST_F(MenuTabTest, EveryClearButtonAsksItsQuestionAndNoChangesNothing) {
    putEverything();
    startOnMenu();
    goToInvoice(2);
    MenuTab& m = menu();
    const std::pair<QAbstractButton*, const char*> asks[] = {
        {m.Button10, "Очистить таблицу фактуры ?"},   {m.SpeedButton2, "Очистить таблицу фактуры ?"},
        {m.Button4, "Очистить таблицу клиенты ?"},    {m.SpeedButton5, "Очистить таблицу клиенты ?"},
        {m.Button13, "Очистить таблицу реквизиты ?"}, {m.SpeedButton12, "Очистить таблицу реквизиты ?"},
        {m.Button15, "Очистить таблицу товары ?"},    {m.SpeedButton18, "Очистить таблицу товары ?"},
    };
    for (const auto& [button, question] : asks) {
        messages.clear();
        messages.answerNext(false);
        click(button);
        EXPECT_EQ(messages.questions(), Texts{question}) << button->objectName().toStdString();
        EXPECT_EQ(messages.log.size(), 1u);
    }
    EXPECT_EQ(headerKeys(), (Texts{"1", "2", "3"}));
    EXPECT_EQ(lineQuantities(), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(column("client.DBF", "КЛИЕНТ"), Texts{"Ромашка"});
    EXPECT_EQ(column("TOVAR.DBF", "ОПИСАНИЕ"), (Texts{"Чайник", "Утюг"}));
    EXPECT_EQ(column("post_r.dbf", "ПОСТАВЩИК"), Texts{"ООО Первая"});
    for (TTable* t : {&dm().Table1, &dm().Table5, &dm().Table6, &dm().Table7, &dm().Table12})
        EXPECT_TRUE(openShared(*t)) << t->name();
    EXPECT_EQ(header("ЗАКАЗ"), "2");   // nothing even moved
    EXPECT_EQ(viewColumn(dm().Table7, "КОЛ_ВО"), (Texts{"2", "3"}));
}

TEST_F(MenuTabTest, ClearingEmptiesExactlyTheRowsTablesAndHoldsThemForThisProgram) {
    putEverything();
    startOnMenu();
    MenuTab& m = menu();
    messages.defaultAnswer = true;

    click(m.SpeedButton18);   // the goods, through the bin icon
    EXPECT_EQ(messages.questions(), Texts{"Очистить таблицу товары ?"});
    EXPECT_EQ(dm().Table1.recordCount(), 0);
    EXPECT_EQ(dm().Table1.store()->recordCount(), 0u);
    EXPECT_TRUE(heldAlone(dm().Table1));
    EXPECT_THROW(column("TOVAR.DBF", "ТОВАР"), DatabaseError);
    EXPECT_EQ(lineQuantities(), (Texts{"1", "2", "3", "4"}));   // the lines keep their copies of the goods

    click(m.SpeedButton5);   // the clients
    EXPECT_EQ(dm().Table5.store()->recordCount(), 0u);
    EXPECT_TRUE(heldAlone(dm().Table5));
    EXPECT_EQ(headerKeys(), (Texts{"1", "2", "3"}));

    click(m.Button13);   // the requisites
    EXPECT_EQ(dm().Table12.store()->recordCount(), 0u);
    EXPECT_TRUE(heldAlone(dm().Table12));
    EXPECT_EQ(m.DBEdit1->text(), QString());

    click(m.Button10);   // the invoices: headers, then lines
    EXPECT_EQ(dm().Table6.store()->recordCount(), 0u);
    EXPECT_EQ(dm().Table7.store()->recordCount(), 0u);
    EXPECT_TRUE(heldAlone(dm().Table6));
    EXPECT_TRUE(heldAlone(dm().Table7));
    EXPECT_EQ(column("FACTURA.DBF", "ОПИСАНИЕ"), Texts{"печать"});   // the print tables have no row
    EXPECT_TRUE(messages.errors().empty());
    EXPECT_EQ(messages.questions().size(), 4u);

    // Emptied tables number from 1 again.
    click(tab().Button9);
    EXPECT_EQ(header("ЗАКАЗ"), "1");
    EXPECT_EQ(header("НОМЕР_Ф"), "1");
    EXPECT_EQ(dm().Table7.recordCount(), 1);
    EXPECT_TRUE(messages.errors().empty());
}

TEST_F(MenuTabTest, ClearingWhileAnotherProgramHoldsTheLineFileEmptiesNeitherTable) {
    putEverything();
    startOnMenu();
    OtherProgram other(path("zakaz.DBF"), OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    messages.answerNext(true);
    click(menu().Button10);
    EXPECT_EQ(messages.errors(), Texts{"Таблица zakaz.DBF занята другой программой"});
    EXPECT_EQ(headerKeys(), (Texts{"1", "2", "3"}));
    EXPECT_EQ(lineQuantities(), (Texts{"1", "2", "3", "4"}));
    EXPECT_TRUE(openShared(dm().Table6));
    EXPECT_TRUE(openShared(dm().Table7));
    EXPECT_EQ(header("ЗАКАЗ"), "1");
    EXPECT_EQ(viewColumn(dm().Table7, "КОЛ_ВО"), Texts{"1"});   // still narrowed to the current invoice

    // Once the other program has let go, the same button empties both.
    other.release();
    messages.clear();
    messages.answerNext(true);
    click(menu().Button10);
    EXPECT_TRUE(messages.errors().empty());
    EXPECT_EQ(dm().Table6.store()->recordCount(), 0u);
    EXPECT_EQ(dm().Table7.store()->recordCount(), 0u);
}

// A file of the row that cannot be written (read-only, unchangeable) stops the clearing before
// any table is emptied: the message names it, and both tables keep every record.
class UnwritableClearingTest : public MenuTabTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnwritableClearingTest, EmptiesNeitherTableAndNamesTheFile) {
    const std::string file = GetParam();
    putEverything();
    UnwritableFile unwritable(path(file));
    if (!unwritable.ok()) GTEST_SKIP() << unwritable.why();
    startOnMenu();
    messages.answerNext(true);
    click(menu().Button10);
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_EQ(messages.errors()[0].rfind("Таблица " + file + " доступна только для чтения: ", 0), 0u)
        << messages.errors()[0];
    EXPECT_EQ(headerKeys(), (Texts{"1", "2", "3"}));
    EXPECT_EQ(lineQuantities(), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(header("ЗАКАЗ"), "1");
    EXPECT_EQ(viewColumn(dm().Table7, "КОЛ_ВО"), Texts{"1"});
    unwritable.restore();
    EXPECT_TRUE(openShared(dm().Table6));
    EXPECT_TRUE(openShared(dm().Table7));

    // Writable again, the same button empties both, and the next invoice starts afresh.
    messages.clear();
    messages.answerNext(true);
    click(menu().Button10);
    EXPECT_TRUE(messages.errors().empty()) << messages.errors()[0];
    EXPECT_EQ(dm().Table6.store()->recordCount(), 0u);
    EXPECT_EQ(dm().Table7.store()->recordCount(), 0u);
    click(tab().Button9);
    EXPECT_EQ(header("ЗАКАЗ"), "1");
    EXPECT_EQ(dm().Table7.recordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(EitherFile, UnwritableClearingTest, ::testing::Values("sv_zakaz.DBF", "zakaz.DBF"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 's' ? "Headers" : "Lines");
                         });

TEST_F(MenuTabTest, ATableThatCannotBeOpenedAgainAfterAFailedClearingIsNamedAndItsPackOpensIt) {
    putEverything();
    startOnMenu();
    dm().Table5.close();
    OtherProgram other(path("client.DBF"), OpenMode::Exclusive);
    ASSERT_TRUE(other.holding());
    messages.answerNext(true);
    click(menu().Button4);
    EXPECT_EQ(messages.errors(), Texts{"Таблица client.DBF занята другой программой\n"
                                       "Таблица client.DBF открыта другой программой монопольно\n"
                                       "Таблица client.DBF осталась закрытой."});
    EXPECT_FALSE(dm().Table5.active());

    other.release();
    messages.clear();
    click(menu().Button19);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(openShared(dm().Table5));
    EXPECT_EQ(dm().Table5.fieldByName("КЛИЕНТ").asString(), "Ромашка");
}

TEST_F(MenuTabTest, PackingTheInvoicesRemovesTheDeletedHeadersAndLinesAndReopensBothShared) {
    putEverything();
    startOnMenu();
    deleteSecondInvoice();
    EXPECT_EQ(recordsInFile("sv_zakaz.DBF"), 3u);
    EXPECT_EQ(recordsInFile("zakaz.DBF"), 4u);
    goToInvoice(3);

    click(menu().Button18);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(recordsInFile("sv_zakaz.DBF"), 2u);
    EXPECT_EQ(recordsInFile("zakaz.DBF"), 2u);
    EXPECT_EQ(headerKeys(), (Texts{"1", "3"}));
    EXPECT_EQ(lineQuantities(), (Texts{"1", "4"}));
    EXPECT_TRUE(openShared(dm().Table6));
    EXPECT_TRUE(openShared(dm().Table7));
    // Each table keeps its order and filter and is on its first record.
    EXPECT_EQ(dm().Table6.indexName(), "ЗАКАЗ");
    EXPECT_EQ(header("ЗАКАЗ"), "1");
    EXPECT_TRUE(dm().Table7.filtered());
    EXPECT_EQ(dm().Table7.filter(), "[ЗАКАЗ]=1");
    EXPECT_EQ(viewColumn(dm().Table7, "КОЛ_ВО"), Texts{"1"});
}

TEST_F(MenuTabTest, PackingSavesTheChangeBeingTypedAndGivesAClearedTableBackToOtherPrograms) {
    putEverything();
    startOnMenu();
    MenuTab& m = menu();

    // A change typed into the requisites and not saved yet survives their pack.
    typeInto(m.DBEdit3, QStringLiteral("495-123-45-67"));
    click(m.Button20);
    EXPECT_EQ(column("post_r.dbf", "ТЕЛ"), Texts{"495-123-45-67"});

    // Goods without deleted records keep every record in its order; a cleared table is
    // shared again once packed.
    click(m.Button21);
    EXPECT_EQ(column("TOVAR.DBF", "ОПИСАНИЕ"), (Texts{"Чайник", "Утюг"}));
    messages.answerNext(true);
    click(m.Button4);
    EXPECT_TRUE(heldAlone(dm().Table5));
    click(m.Button19);
    EXPECT_TRUE(openShared(dm().Table5));
    EXPECT_EQ(recordsInFile("client.DBF"), 0u);
    EXPECT_TRUE(messages.errors().empty());
}

TEST_F(MenuTabTest, AFailedPackOfTheHeadersSaysPackingErrorAndTheLinesArePackedAllTheSame) {
    std::vector<Row> headers;
    for (int key = 1; key <= 10; ++key) headers.push_back(invoice(key, key));
    put("sv_zakaz.DBF", headers);
    put("zakaz.DBF", {line(1, "1", "10"), line(2, "2", "20")});
    startOnMenu();
    deleteSecondInvoice();
    {
        // Room for the packed lines (one record) but not for the nine headers.
        FileSizeLimit limit(1500);
        click(menu().Button18);
    }
    EXPECT_EQ(messages.errors(), Texts{" Packing Error \nНе удалось записать в таблицу sv_zakaz.DBF: файл слишком велик"});
    EXPECT_EQ(recordsInFile("sv_zakaz.DBF"), 10u);   // the deleted header still takes its room
    EXPECT_EQ(recordsInFile("zakaz.DBF"), 1u);
    EXPECT_TRUE(openShared(dm().Table6));
    EXPECT_TRUE(openShared(dm().Table7));
    EXPECT_EQ(dm().Table6.recordCount(), 9);
    EXPECT_EQ(header("ЗАКАЗ"), "1");
}

TEST_F(MenuTabTest, PackingAHeaderFileAnotherProgramHoldsShowsTheEnginesMessageAndLeavesTheLinesAlone) {
    putEverything();
    startOnMenu();
    deleteSecondInvoice();
    OtherProgram other(path("sv_zakaz.DBF"), OpenMode::Shared);
    ASSERT_TRUE(other.holding());
    click(menu().Button18);
    EXPECT_EQ(messages.errors(), Texts{"Таблица sv_zakaz.DBF занята другой программой"});
    EXPECT_TRUE(openShared(dm().Table6));   // opened again at once, not left closed
    EXPECT_EQ(dm().Table6.recordCount(), 2);
    EXPECT_EQ(recordsInFile("sv_zakaz.DBF"), 3u);
    EXPECT_EQ(recordsInFile("zakaz.DBF"), 4u);   // the action ended before the lines
    EXPECT_TRUE(openShared(dm().Table7));
}

}  // namespace

namespace {

TEST_F(MenuTabTest, TheFirmsFurtherRequisitesFollowTheRecordAreCheckedAndSavedWithIt) {
    // The first firm's ИНН fails its check: it shows as it is and does not stop other changes.
    put("post_r.dbf", {{{"ПОСТАВЩИК", "Первая"}, {"ИНН", "5047123456"}}, {{"ПОСТАВЩИК", "Вторая"}}});
    createMissingDocumentTables(dir.dir());
    fillTable(dir.dir(), kFirmDataFile, {{{"ЗАПИСЬ", "2"}, {"КПП", "502401001"}, {"РЕЖИМ", "УСН7"}}});
    startOnMenu();
    MenuTab& m = menu();
    auto* kpp = m.FirmPanel->findChild<QLineEdit*>(QStringLiteral("FirmKpp"));
    auto* regime = m.FirmPanel->findChild<QComboBox*>(QStringLiteral("FirmRegime"));
    ASSERT_TRUE(kpp && regime);
    EXPECT_EQ(m.DBEdit10->text(), QStringLiteral("5047123456"));
    EXPECT_EQ(kpp->text(), QString());
    click(m.SpeedButton11);
    EXPECT_EQ(kpp->text(), QStringLiteral("502401001"));
    EXPECT_EQ(regime->currentText(), QStringLiteral("УСН 7 %"));
    click(m.SpeedButton8);
    EXPECT_EQ(kpp->text(), QString());

    typeInto(m.DBEdit12, QStringLiteral("Соколов"));
    kpp->setText(QStringLiteral("12345"));
    click(m.Button1);
    EXPECT_EQ(messages.errors(), (Texts{"Поле «КПП»: КПП состоит из 9 цифр, а не «12345»"}));
    EXPECT_EQ(column(kFirmDataFile, "ЗАПИСЬ"), (Texts{"2"}));
    messages.log.clear();

    kpp->setText(QStringLiteral("504701001"));
    regime->setCurrentIndex(1);
    click(m.Button1);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
    EXPECT_EQ(column("post_r.dbf", "РУКОВОДИТ"), (Texts{"Соколов", ""}));
    EXPECT_EQ(column("post_r.dbf", "ИНН"), (Texts{"5047123456", ""}));
    EXPECT_EQ(column(kFirmDataFile, "ЗАПИСЬ"), (Texts{"2", "1"}));
    EXPECT_EQ(column(kFirmDataFile, "КПП"), (Texts{"502401001", "504701001"}));
    EXPECT_EQ(firmRegime(dm()), TaxRegime::Simplified5);

    // An ИНН typed with a wrong check digit is refused naming the field.
    typeInto(m.DBEdit10, QStringLiteral("5047123457"));
    click(m.Button1);
    // Told when the edit is left, and again by the save it stops.
    ASSERT_FALSE(messages.errors().empty());
    for (const std::string& e : messages.errors()) EXPECT_EQ(e, "Поле «ИНН»: в ИНН 5047123457 неверное контрольное число");
    EXPECT_EQ(column("post_r.dbf", "ИНН"), (Texts{"5047123456", ""}));
}

}  // namespace
