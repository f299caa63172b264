// Tests of the client list tab and the client card: the search and its modes, new clients, the card's fields, limits, navigator and closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "app_fixture.h"
#include "rules/document_requisites.h"
#include "rules/document_tables.h"
#include "widgets/db_navigator.h"
#include "widgets/text_fields_panel.h"
#include "data/dbf_file.h"
#include "data/schema.h"
#include "data/table.h"
#include "reference/client_card.h"
#include "reference/clients_tab.h"
#include "widgets/as_you_type_search.h"
#include "widgets/colours.h"
#include "widgets/db_edit.h"
#include "widgets/db_grid.h"
#include "widgets/dropdown_button.h"
#include "widgets/db_navigator.h"
#include "widgets/db_text.h"

namespace {

Row client(const char* code, const char* name, const char* city = "") {
    return {{"КОД_КЛ", code}, {"КЛИЕНТ", name}, {"ГОРОД", city}};
}

class ClientsTest : public AppFixture {
protected:
    // Clients 1 "Ромашка" "Москва"; 2 "Альфа" "Тверь"; 12 "Бета"; 5 "Альфа-Строй", in this
    // file order; by name: Альфа, Альфа-Строй, Бета, Ромашка.
    void putClients() {
        put("client.DBF", {client("1", "Ромашка", "Москва"), client("2", "Альфа", "Тверь"), client("12", "Бета"),
                           client("5", "Альфа-Строй")});
    }
    // Starts the program and shows the tab "Клиенты".
    void open() {
        start();
        form().PageControl1->setCurrentWidget(&clients());
    }
    ClientsTab& clients() const { return *form().clientsTab(); }
    TForm13& card() const { return program->clientCard(); }
    std::string current(const char* field) const { return dm().Table5.fieldByName(field).asString(); }
    std::vector<QColor> modeColumnColours() const {
        return {clients().DBGrid4->column(0).fontColour(), clients().DBGrid4->column(1).fontColour()};
    }
    // Opens the card with `opener` and runs `action` on it while it is shown; fails when no
    // modal window comes.
    void withCard(const std::function<void()>& opener, const std::function<void(TForm13&)>& action) {
        ModalDriver driver([&](QWidget* modal) {
            if (modal == &card()) action(card());
            modal->close();
        });
        opener();
        EXPECT_TRUE(driver.acted());
        EXPECT_EQ(driver.modalTitle(), QStringLiteral("Карточка клиента"));
        EXPECT_FALSE(card().isVisible());
    }
};

// --- the search

struct SearchCase {
    const char* name;
    QAction* ClientsTab::*mode;
    const char* typed;
    const char* client;   // the client current afterwards
    bool lime;
    const char* order;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class ClientListSearchTest : public ClientsTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ClientListSearchTest, TypingMovesToTheNearestClientOfTheModesField) {
    const SearchCase& c = GetParam();
    putClients();
    open();
    if (c.mode) (clients().*c.mode)->trigger();
    dm().Table5.moveTo(2);   // Бета (by name), so that a search that moves nothing shows
    typeText(clients().Edit5, QString::fromUtf8(c.typed));
    EXPECT_EQ(current("КОД_КЛ"), c.client);
    EXPECT_EQ(clients().DBGrid4->currentIndex().row(), dm().Table5.recNo());
    EXPECT_EQ(backgroundOf(clients().Edit5), c.lime ? kSearchMatch : kSearchGrey);
    EXPECT_EQ(dm().Table5.indexFieldNames(), c.order);
    EXPECT_EQ(dm().Table5.recordCount(), 4) << "the search never filters";
    EXPECT_TRUE(messages.empty());
}

const SearchCase kSearchCases[] = {
    {"NameModeAtStart", nullptr, "Альф", "2", false, "КЛИЕНТ"},
    {"WholeName", &ClientsTab::N7, "Альфа-Строй", "5", true, "КЛИЕНТ"},
    {"NameThatNoClientBeginsWith", &ClientsTab::N7, "Б", "12", false, "КЛИЕНТ"},
    {"Code", &ClientsTab::N6, "12", "12", true, "КОД_КЛ"},
    {"CodeWithLeadingZero", &ClientsTab::N6, "012", "12", false, "КОД_КЛ"},
    {"CodeModeTextThatIsNoNumber", &ClientsTab::N6, "x", "12", false, "КОД_КЛ"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClientListSearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(ClientsTest, ModesStartAtTheNameWithoutRedAndAChosenModeTurnsItsColumnRed) {
    putClients();
    open();
    EXPECT_TRUE(clients().N7->isChecked());
    EXPECT_FALSE(clients().N6->isChecked());
    EXPECT_EQ(modeColumnColours(), (std::vector<QColor>{Qt::black, Qt::black}));

    clients().N6->trigger();
    EXPECT_EQ(modeColumnColours(), (std::vector<QColor>{Qt::red, Qt::black}));
    EXPECT_TRUE(clients().N6->isChecked());
    EXPECT_FALSE(clients().N7->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), clients().Edit5);
    clients().N7->trigger();
    EXPECT_EQ(modeColumnColours(), (std::vector<QColor>{Qt::black, Qt::red}));
    EXPECT_EQ(clients().RxSpeedButton3->menu(), clients().PopupMenu3);
}

TEST_F(ClientsTest, TheSearchFieldKeepsTheColourOfTheLastComparisonWithoutTheFocus) {
    putClients();
    open();
    clients().Edit5->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(backgroundOf(clients().Edit5), kSearchGrey);
    typeText(clients().Edit5, QStringLiteral("Бета"));
    ASSERT_EQ(backgroundOf(clients().Edit5), kSearchMatch);
    clients().DBGrid4->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(backgroundOf(clients().Edit5), kSearchMatch);
}

// --- new clients, the grid

TEST_F(ClientsTest, NewClientWhileOrderedByNameIsTheLastRowOfTheGridNowOrderedByCode) {
    putClients();
    open();
    ASSERT_EQ(dm().Table5.indexFieldNames(), "КЛИЕНТ");
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(clients().Button2),
                                    static_cast<QAbstractButton*>(clients().SpeedButton23)}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const int before = dm().Table5.recordCount();
        ASSERT_TRUE(button->isEnabled());
        button->click();
        EXPECT_EQ(dm().Table5.indexFieldNames(), "КОД_КЛ");
        EXPECT_EQ(dm().Table5.recNo(), before);
        EXPECT_EQ(dm().Table5.state(), TableState::Browse);
        EXPECT_EQ(current("КЛИЕНТ"), "");
        EXPECT_EQ(clients().DBGrid4->currentIndex().row(), before);
        EXPECT_EQ(QApplication::focusWidget(), clients().DBGrid4);
    }
    EXPECT_EQ(viewColumn(dm().Table5, "КОД_КЛ"), (std::vector<std::string>{"1", "2", "5", "12", "13", "14"}));
    EXPECT_EQ(column("client.DBF", "КОД_КЛ").back(), "14");
}

TEST_F(ClientsTest, GridShowsItsColumnsTheCodeCannotBeEditedAndTheNavigatorDeletesAfterAQuestion) {
    putClients();
    open();
    DBGrid* grid = clients().DBGrid4;
    const std::pair<const char*, int> columns[] = {{"Код", 40}, {"Название", 250}, {"Город", 100}, {"Адрес", 134},
                                                   {"Тел.", 60}};
    ASSERT_EQ(grid->columnCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(columns[i].first)) << i;
        EXPECT_EQ(grid->columnWidth(i), columns[i].second) << i;
    }
    EXPECT_EQ(grid->column(0).background(), QColor(0, 255, 255));
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->hasOption(DBGrid::AlwaysShowSelection));
    // The strip's hints and the search field.
    EXPECT_EQ(clients().SpeedButton23->toolTip(), QStringLiteral("<Новый клиент>"));
    EXPECT_EQ(clients().SpeedButton15->toolTip(), QStringLiteral("Анализ продаж по клиенту"));
    EXPECT_EQ(clients().SpeedButton14->toolTip(), QStringLiteral("Карточка клиента"));
    EXPECT_EQ(clients().Edit5->toolTip(), QStringLiteral("Поиск"));
    EXPECT_EQ(clients().Edit5->width(), 125);
    EXPECT_EQ(clients().Panel4->height(), 40);

    DBNavigator* nav = clients().DBNavigator5;
    EXPECT_TRUE(nav->visibleButtons().testFlag(DBNavigator::Delete));
    dm().Table5.first();   // Альфа
    messages.answerNext(false);
    nav->click(DBNavigator::Delete);
    EXPECT_EQ(column("client.DBF", "КОД_КЛ").size(), 4u);
    messages.answerNext(true);
    nav->click(DBNavigator::Delete);
    EXPECT_EQ(column("client.DBF", "КОД_КЛ"), (std::vector<std::string>{"1", "12", "5"}));
    EXPECT_EQ(messages.questions().size(), 2u);
}

// --- the card

TEST_F(ClientsTest, DoubleClickAndTheIconButtonOpenTheCardOnTheCurrentClientAtTheTopRight) {
    putClients();
    open();
    dm().Table5.moveTo(2);   // Бета, code 12
    const QRect main = form().frameGeometry();
    auto checkCard = [&](TForm13& c) {
        EXPECT_TRUE(c.isModal());
        EXPECT_TRUE(c.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(c.frameGeometry().size(), QSize(469, 385));
        EXPECT_EQ(c.frameGeometry().top(), main.top() + 22);
        EXPECT_EQ(c.frameGeometry().right(), main.right());
        EXPECT_EQ(c.DBText1->text(), QStringLiteral("12"));
        EXPECT_EQ(textColourOf(c.DBText1), QColor(255, 0, 0));
        EXPECT_EQ(c.DBEdit1->text(), QStringLiteral("Бета"));
    };
    withCard(
        [&] {
            const QRect cell = clients().DBGrid4->visualRect(clients().DBGrid4->model()->index(2, 1));
            QTest::mouseClick(clients().DBGrid4->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(clients().DBGrid4->viewport(), Qt::LeftButton, {}, cell.center());
        },
        checkCard);
    EXPECT_EQ(clients().DBGrid4->gridDelegate()->editor(), nullptr) << "the double click opens no cell editor";
    withCard([&] { clients().SpeedButton14->click(); }, checkCard);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ClientsTest, CardShowsEveryFieldUnderItsTealLabel) {
    open();
    const std::pair<const char*, const char*> labels[] = {
        {"Label2", "Клиент "}, {"Label3", "Город "},   {"Label4", "Адрес "},  {"Label5", "Тел"},
        {"Label6", "Банк"},     {"Label7", "р/с"},     {"Label8", "к/с"},     {"Label9", "ИНН"},
        {"Label10", "БИК"},     {"Label11", "Юр.адрес"}, {"Label12", "Паспорт"}, {"Label13", "Св-во"},
        {"Label14", "ОКОНХ"},   {"Label15", "ОКПО"},   {"Label16", "№ догов"}, {"Label17", "Дата"}};
    const char* fields[] = {"КЛИЕНТ", "ГОРОД", "АДРЕС", "ТЕЛ", "БАНК", "Н_СЧЕТА", "Н_КОР", "Н_ИНН",
                            "БИК", "ЮР_АДРЕС", "ПАСПОРТ", "СВИДЕТ", "ОКОНХ", "ОКПО", "Н_ДОГОВ", "ДАТА_ДОГОВ"};
    for (int i = 0; i < 16; ++i) {
        auto* label = card().findChild<QLabel*>(QString::fromLatin1(labels[i].first));
        ASSERT_NE(label, nullptr) << labels[i].first;
        EXPECT_EQ(label->text(), QString::fromUtf8(labels[i].second));
        EXPECT_EQ(textColourOf(label), QColor(0, 128, 128));
        auto* edit = qobject_cast<DBEdit*>(label->buddy());
        ASSERT_NE(edit, nullptr) << labels[i].first;
        EXPECT_EQ(edit->dataField(), QString::fromUtf8(fields[i]));
        EXPECT_EQ(edit->dataSource(), &dm().DataSource5);
    }
    EXPECT_EQ(card().Label1->text(), QStringLiteral("Код "));
    EXPECT_EQ(card().DBText1->dataField(), QStringLiteral("КОД_КЛ"));
    // The name runs across the card; the right column is level with the left one.
    EXPECT_GT(card().DBEdit1->width(), card().DBEdit2->width() * 2);
    EXPECT_EQ(card().DBEdit10->y(), card().DBEdit2->y());
    EXPECT_EQ(card().DBEdit13->y(), card().DBEdit5->y());
    EXPECT_EQ(card().Bevel2->y(), card().Bevel1->y());
    EXPECT_GT(card().Bevel3->y(), card().DBEdit14->y());
    EXPECT_EQ(card().DBNavigator1->visibleButtons(),
              DBNavigator::First | DBNavigator::Prior | DBNavigator::Next | DBNavigator::Last | DBNavigator::Post);
    EXPECT_EQ(card().Button1->text(), QStringLiteral("Закрыть"));
}

// Replaces the client file with one whose name and city are wider than the card lets the user type.
void wideClientFields(const TempDir& dir) {
    std::vector<FieldDef> fields = layoutOf("client.DBF").fields;
    for (FieldDef& f : fields)
        if (f.name == "КЛИЕНТ") f.width = 80;
    std::filesystem::remove(dir.file("client.DBF"));
    DbfFile::create(dir.file("client.DBF"), fields, kNewTableCodePage);
}

TEST_F(ClientsTest, CardFieldsTakeAtMostTheirLimitEvenWhereTheFieldIsWider) {
    wideClientFields(dir);
    put("client.DBF", {client("1", "Ромашка")});
    open();
    const std::pair<DBEdit* TForm13::*, int> limits[] = {
        {&TForm13::DBEdit1, 50},  {&TForm13::DBEdit2, 15},  {&TForm13::DBEdit3, 50},  {&TForm13::DBEdit4, 10},
        {&TForm13::DBEdit5, 20},  {&TForm13::DBEdit6, 20},  {&TForm13::DBEdit7, 20},  {&TForm13::DBEdit8, 20},
        {&TForm13::DBEdit9, 20},  {&TForm13::DBEdit10, 50}, {&TForm13::DBEdit11, 50}, {&TForm13::DBEdit12, 50},
        {&TForm13::DBEdit13, 10}, {&TForm13::DBEdit14, 10}, {&TForm13::DBEdit15, 20}};
    withCard([&] { clients().SpeedButton14->click(); },
             [&](TForm13& c) {
                 for (const auto& [edit, limit] : limits) {
                     DBEdit* e = c.*edit;
                     SCOPED_TRACE(e->dataField().toStdString());
                     e->setFocus();
                     e->selectAll();
                     typeText(e, QString(70, QChar(u'ж')));
                     EXPECT_EQ(e->text().size(), limit);
                 }
                 // Letters are no ИНН: that one is checked and refused, so it is let go again.
                 c.DBEdit8->reset();
             });
    EXPECT_EQ(dm().Table5.state(), TableState::Edit);
    dm().Table5.post();
    EXPECT_EQ(column("client.DBF", "КЛИЕНТ")[0], QString(50, QChar(u'ж')).toStdString());
    EXPECT_EQ(column("client.DBF", "ГОРОД")[0], QString(15, QChar(u'ж')).toStdString());
}

TEST_F(ClientsTest, AValueLongerThanTheCardsLimitIsShownWholeAndCannotGrow) {
    put("client.DBF", {{{"КОД_КЛ", "1"}, {"КЛИЕНТ", "Ромашка"}, {"ТЕЛ", "(4912)24-35-67"}}});
    open();
    withCard([&] { clients().SpeedButton14->click(); },
             [&](TForm13& c) {
                 EXPECT_EQ(c.DBEdit4->text(), QStringLiteral("(4912)24-35-67"));
                 c.DBEdit4->setFocus();
                 c.DBEdit4->end(false);
                 typeText(c.DBEdit4, QStringLiteral("8"));
                 EXPECT_EQ(c.DBEdit4->text(), QStringLiteral("(4912)24-35-67"));
                 // Typed over a selection it keeps its length; shortened, it cannot grow
                 // past the limit again.
                 c.DBEdit4->setSelection(13, 1);
                 typeText(c.DBEdit4, QStringLiteral("8"));
                 EXPECT_EQ(c.DBEdit4->text(), QStringLiteral("(4912)24-35-68"));
                 pressKey(c.DBEdit4, Qt::Key_Backspace);
                 typeText(c.DBEdit4, QStringLiteral("9"));
                 EXPECT_EQ(c.DBEdit4->text(), QStringLiteral("(4912)24-35-6"));
             });
    dm().Table5.post();
    EXPECT_EQ(column("client.DBF", "ТЕЛ")[0], "(4912)24-35-6");
}

TEST_F(ClientsTest, CloseLeavesTheChangePendingAndTheNextMoveSavesIt) {
    putClients();
    open();
    dm().Table5.first();   // Альфа, Тверь
    withCard([&] { clients().SpeedButton14->click(); },
             [&](TForm13& c) {
                 c.DBEdit2->setFocus();
                 c.DBEdit2->selectAll();
                 typeText(c.DBEdit2, QStringLiteral("Псков"));
                 c.Button1->click();
             });
    EXPECT_EQ(dm().Table5.state(), TableState::Edit) << "neither saved nor dropped";
    EXPECT_EQ(current("ГОРОД"), "Псков");
    EXPECT_EQ(column("client.DBF", "ГОРОД")[1], "Тверь");
    clients().DBNavigator5->click(DBNavigator::Next);
    EXPECT_EQ(dm().Table5.state(), TableState::Browse);
    EXPECT_EQ(column("client.DBF", "ГОРОД")[1], "Псков");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ClientsTest, CardNavigatorMovesTheClientTableAndSavesWithPost) {
    putClients();
    open();
    dm().Table5.first();
    withCard([&] { clients().SpeedButton14->click(); },
             [&](TForm13& c) {
                 c.DBNavigator1->click(DBNavigator::Next);
                 EXPECT_EQ(c.DBEdit1->text(), QStringLiteral("Альфа-Строй"));
                 EXPECT_EQ(clients().DBGrid4->currentIndex().row(), 1) << "the grid follows";
                 c.DBEdit4->setFocus();
                 typeText(c.DBEdit4, QStringLiteral("55-55"));
                 c.DBNavigator1->click(DBNavigator::Post);
                 EXPECT_EQ(dm().Table5.state(), TableState::Browse);
                 c.DBNavigator1->click(DBNavigator::Last);
                 EXPECT_EQ(c.DBText1->text(), QStringLiteral("1"));
             });
    EXPECT_EQ(column("client.DBF", "ТЕЛ"), (std::vector<std::string>{"", "", "", "55-55"}));
}

}  // namespace

namespace {

TEST_F(ClientsTest, TheCardShowsAndSavesTheClientsFurtherRequisitesCheckingTheKpp) {
    put("client.DBF", {client("1", "Ромашка"), client("2", "Альфа")});
    createMissingDocumentTables(dir.dir());
    fillTable(dir.dir(), kClientDataFile, {{{"КОД_КЛ", "2"}, {"КПП", "690101001"}, {"ГРУЗОПОЛ", "Склад"}}});
    open();
    dm().Table5.setIndexFieldNames("КОД_КЛ");
    dm().Table5.first();
    withCard([&] { clients().SpeedButton14->click(); },
             [&](TForm13& c) {
                 auto* kpp = c.ClientPanel->findChild<QLineEdit*>(QStringLiteral("ClientKpp"));
                 auto* consignee = c.ClientPanel->findChild<QLineEdit*>(QStringLiteral("ClientConsignee"));
                 ASSERT_TRUE(kpp && consignee);
                 EXPECT_EQ(kpp->text(), QString());
                 // Another client through the card's navigator: its requisites follow.
                 c.DBNavigator1->click(DBNavigator::Next);
                 EXPECT_EQ(kpp->text(), QStringLiteral("690101001"));
                 EXPECT_EQ(consignee->text(), QStringLiteral("Склад"));
                 c.DBNavigator1->click(DBNavigator::First);

                 kpp->setFocus();
                 typeText(kpp, QStringLiteral("1234"));
                 QTest::keyClick(kpp, Qt::Key_Return);
                 EXPECT_EQ(messages.errors(), (std::vector<std::string>{"Поле «КПП»: КПП состоит из 9 цифр, а не «1234»"}));
                 messages.log.clear();
                 kpp->selectAll();
                 typeText(kpp, QStringLiteral("770101001"));
                 QTest::keyClick(kpp, Qt::Key_Return);
                 consignee->setFocus();
                 typeText(consignee, QStringLiteral("Ромашка, склад № 1"));
             });
    // What was typed last is saved when the card goes.
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
    EXPECT_EQ(clientData(dm(), 1)["КПП"], "770101001");
    EXPECT_EQ(clientData(dm(), 1)["ГРУЗОПОЛ"], "Ромашка, склад № 1");
    EXPECT_EQ(clientData(dm(), 2)["КПП"], "690101001");
}

TEST_F(ClientsTest, ANewClientTakingACodeAgainStartsWithoutTheRequisitesOfTheDeletedOne) {
    putClients();   // the greatest code is 12
    createMissingDocumentTables(dir.dir());
    fillTable(dir.dir(), kClientDataFile, {{{"КОД_КЛ", "13"}, {"КПП", "690101001"}}, {{"КОД_КЛ", "12"}, {"КПП", "502401001"}}});
    open();
    clients().Button2->click();
    EXPECT_EQ(current("КОД_КЛ"), "13");
    EXPECT_TRUE(clientData(dm(), 13).empty());
    EXPECT_EQ(clientData(dm(), 12)["КПП"], "502401001");
}

}  // namespace
