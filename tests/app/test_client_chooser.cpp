// Tests of the client chooser: the search by name on Enter, choosing a client into the invoice header, the binding of its grid.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

#include "chooser_fixture.h"
#include "data/table.h"
#include "reference/client_chooser.h"
#include "widgets/as_you_type_search.h"
#include "widgets/colours.h"
#include "widgets/db_grid.h"

namespace {

class ClientChooserTest : public ChooserFixture {
protected:
    ClientChooserTest() : chooser(std::make_unique<TForm11>(dm, rules, &mainWindow)) {}

    // Shows the chooser as "Выбрать" does, and lets it become the active window.
    void open() {
        chooser->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(chooser.get()));
    }
    // The client table ordered by code and on the client with the code, as the "Клиенты" tab
    // may leave it.
    void goToClient(const char* code) {
        dm.Table5.setIndexFieldNames("КОД_КЛ");
        ASSERT_TRUE(dm.Table5.findKey({code}));
    }
    // The header fields the chooser writes.
    std::vector<std::string> headerClient() {
        return {header("КОД_КЛ"), header("КЛИЕНТ"), header("ГОР_ПОЛ"), header("АДР_ПОЛ")};
    }

    std::unique_ptr<TForm11> chooser;
};

struct NameSearch {
    const char* name;
    const char* typed;
    const char* client;   // the code of the client found
};

void PrintTo(const NameSearch& c, std::ostream* os) { *os << c.name; }

class ClientSearchTest : public ClientChooserTest, public ::testing::WithParamInterface<NameSearch> {};

TEST_P(ClientSearchTest, EnterFindsTheFirstClientFromTheTextInNameOrder) {
    goToClient("3");
    open();
    typeText(chooser->Edit1, QString::fromUtf8(GetParam().typed));
    // Typing alone searches nothing.
    EXPECT_EQ(client("КОД_КЛ"), "3");
    EXPECT_EQ(dm.Table5.indexFieldNames(), "КОД_КЛ");

    pressKey(chooser->Edit1, Qt::Key_Return);
    EXPECT_EQ(client("КОД_КЛ"), GetParam().client);
    // The client table (the client list of the main window too) is ordered by name now.
    EXPECT_EQ(dm.Table5.indexFieldNames(), "КЛИЕНТ");
    EXPECT_EQ(viewColumn(dm.Table5, "КЛИЕНТ"),
              (std::vector<std::string>{"Альфа ЗАО", "Бета", "Вектор", "Гамма", "Ромашка ООО"}));
    EXPECT_EQ(chooser->DBGrid1->tableRow(), dm.Table5.recNo());
    EXPECT_EQ(chooser->Edit1->text(), QString::fromUtf8(GetParam().typed)) << "the text stays as typed";
    EXPECT_TRUE(messages.empty());
}

const NameSearch kNameSearches[] = {
    {"Prefix", "Ро", "1"},
    {"AnotherPrefix", "Бе", "5"},
    {"WholeName", "Вектор", "3"},
    {"NoNameBeginsWithIt", "Д", "1"},
    {"LeadingBlankSortsBeforeLetters", " Ро", "2"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClientSearchTest, ::testing::ValuesIn(kNameSearches),
                         [](const ::testing::TestParamInfo<NameSearch>& info) { return std::string(info.param.name); });

struct Choice {
    const char* name;
    const char* typed;
    std::vector<std::string> written;   // КОД_КЛ, КЛИЕНТ, ГОР_ПОЛ, АДР_ПОЛ
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }

class ClientChoiceTest : public ClientChooserTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(ClientChoiceTest, OkReplacesTheClientOfTheInvoiceAndSavesIt) {
    ASSERT_EQ(headerClient(), (std::vector<std::string>{"9", "Старый клиент", "Новгород", "ул. Старая, 2"}));
    mainWindow.hide();
    open();
    typeText(chooser->Edit1, QString::fromUtf8(GetParam().typed));
    pressKey(chooser->Edit1, Qt::Key_Return);
    chooser->Button1->click();

    EXPECT_EQ(headerClient(), GetParam().written);
    EXPECT_EQ(dm.Table6.state(), TableState::Browse);
    EXPECT_EQ(header("ЗАКАЗ"), "1");
    EXPECT_EQ(fileColumn(dir.dir(), "sv_zakaz.DBF", "КЛИЕНТ"), (std::vector<std::string>{GetParam().written[1], ""}));
    EXPECT_EQ(fileColumn(dir.dir(), "sv_zakaz.DBF", "ГОР_ПОЛ"), (std::vector<std::string>{GetParam().written[2], ""}));
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(messages.empty());
}

const Choice kChoices[] = {
    {"WithCityAndAddress", "Ром", {"1", "Ромашка ООО", "Москва", "ул. Ленина, 1"}},
    {"WithoutCityAndAddress", "Век", {"3", "Вектор", "", ""}},
    {"WithoutAddress", "Гам", {"4", "Гамма", "Псков", ""}},
};

INSTANTIATE_TEST_SUITE_P(Clients, ClientChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

TEST_F(ClientChooserTest, OkWithoutSearchingTakesTheCurrentClient) {
    dm.Table6.next();   // invoice 2, without a client
    goToClient("5");
    open();
    chooser->Button1->click();
    EXPECT_EQ(header("ЗАКАЗ"), "2");
    EXPECT_EQ(headerClient(), (std::vector<std::string>{"5", "Бета", "Омск", "ул. Новая, 7"}));
    EXPECT_EQ(dm.Table5.indexFieldNames(), "КОД_КЛ") << "nothing searched";
}

TEST_F(ClientChooserTest, CancelChangesNothing) {
    mainWindow.hide();
    open();
    typeText(chooser->Edit1, QStringLiteral("Ром"));
    pressKey(chooser->Edit1, Qt::Key_Return);
    const auto before = record(dm.Table6);
    chooser->Button2->click();
    EXPECT_EQ(record(dm.Table6), before);
    EXPECT_EQ(dm.Table6.state(), TableState::Browse);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(ClientChooserTest, TheGridIsBoundWhileInUseAndUnboundByTheButtons) {
    EXPECT_EQ(chooser->DBGrid1->dataSource(), nullptr);
    for (QPushButton* TForm11::*button : {&TForm11::Button1, &TForm11::Button2}) {
        SCOPED_TRACE((chooser.get()->*button)->text().toStdString());
        open();
        EXPECT_EQ(chooser->DBGrid1->dataSource(), &dm.DataSource5);
        EXPECT_EQ(chooser->DBGrid1->model()->rowCount(), 5);
        EXPECT_EQ(chooser->focusWidget(), chooser->Edit1);
        (chooser.get()->*button)->click();
        EXPECT_EQ(chooser->DBGrid1->dataSource(), nullptr);
        EXPECT_EQ(chooser->DBGrid1->model()->rowCount(), 0);
    }
    // Closed through its frame it is only hidden: the grid stays bound until the next button.
    open();
    chooser->close();
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(chooser->DBGrid1->dataSource(), &dm.DataSource5);
    open();
    chooser->Button2->click();
    EXPECT_EQ(chooser->DBGrid1->dataSource(), nullptr);
}

TEST_F(ClientChooserTest, ActivationPlacesTheWindowAtTheTopRightOfTheMainWindow) {
    open();
    const QRect main = mainWindow.frameGeometry();
    EXPECT_EQ(chooser->frameGeometry().top(), main.top() + 22);
    EXPECT_EQ(chooser->frameGeometry().right(), main.right());
    chooser->move(0, 300);
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser.get()));
    EXPECT_EQ(chooser->frameGeometry().top(), main.top() + 22);
    EXPECT_EQ(chooser->frameGeometry().right(), main.right());
    EXPECT_EQ(chooser->focusWidget(), chooser->Edit1);
}

TEST_F(ClientChooserTest, TheWindowOpensWithItsOuterSizeAndCanBeResized) {
    open();
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Выбор клиента"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser->frameGeometry().size() == QSize(297, 400); }));
    EXPECT_EQ(chooser->frameGeometry().size(), QSize(297, 400));
    EXPECT_NE(chooser->minimumSize(), chooser->maximumSize());
    EXPECT_TRUE(chooser->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(chooser->isModal());
    // The size the user gives it stays.
    chooser->resize(350, 450);
    chooser->Button2->click();
    open();
    EXPECT_EQ(chooser->size(), QSize(350, 450));

    EXPECT_EQ(chooser->Edit1->height(), 21);
    EXPECT_EQ(chooser->Edit1->width(), chooser->width());
    EXPECT_TRUE(chooser->Edit1->font().bold());
    EXPECT_EQ(backgroundOf(chooser->Edit1), kSearchGrey);
}

TEST_F(ClientChooserTest, TheGridShowsCodeAndNameAndChangesNothing) {
    open();
    DBGrid* grid = chooser->DBGrid1;
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("№"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Клиент"));
    EXPECT_EQ(grid->columnWidth(0), 28);
    EXPECT_EQ(grid->columnWidth(1), 240);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);
    messages.defaultAnswer = true;
    pressKey(grid, Qt::Key_Delete, Qt::ControlModifier);
    pressKey(grid, Qt::Key_Insert);
    EXPECT_TRUE(messages.questions().empty());
    EXPECT_EQ(dm.Table5.recordCount(), 5);
    EXPECT_EQ(dm.Table5.state(), TableState::Browse);
}

}  // namespace
