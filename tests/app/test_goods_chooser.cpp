// Tests of the goods chooser: the search as the user types, the search modes, choosing a good into the invoice line, the settings kept between runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

#include "chooser_fixture.h"
#include "data/table.h"
#include "reference/goods_chooser.h"
#include "widgets/as_you_type_search.h"
#include "widgets/colours.h"
#include "widgets/db_grid.h"
#include "widgets/settings_store.h"

namespace {

const QColor kWhite(255, 255, 255);

class GoodsChooserTest : public ChooserFixture {
protected:
    // Test processes run side by side: each keeps its settings in a store of its own, which
    // starts empty and goes with the test.
    GoodsChooserTest() : applicationName_(QCoreApplication::applicationName()) {
        QCoreApplication::setApplicationName(applicationName_ + QStringLiteral("-goods-chooser-") +
                                             QString::number(QCoreApplication::applicationPid()));
        SettingsStore().removeGroup(QString::fromLatin1(TForm10::kSettingsGroup));
        create();
    }
    ~GoodsChooserTest() override {
        chooser.reset();
        QFile::remove(SettingsStore().fileName());
        QCoreApplication::setApplicationName(applicationName_);
    }

    void create() {
        chooser = std::make_unique<TForm10>(dm, rules, &mainWindow);
        chooser->setLineGrid(lineGrid);
    }
    // Shows the chooser as "+ Товар" does, and lets it become the active window.
    void open() {
        chooser->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(chooser.get()));
    }
    // Types into the search field as the user does, after emptying it.
    void search(const QString& text) {
        chooser->Edit1->clear();
        typeText(chooser->Edit1, text);
    }
    QColor searchColour() const { return backgroundOf(chooser->Edit1); }
    std::vector<QColor> columnColours() const {
        std::vector<QColor> out;
        out.reserve(static_cast<std::size_t>(chooser->RxDBGrid1->columnCount()));
        for (int i = 0; i < chooser->RxDBGrid1->columnCount(); ++i) out.push_back(chooser->RxDBGrid1->column(i).fontColour());
        return out;
    }

    std::unique_ptr<TForm10> chooser;

private:
    QString applicationName_;
};

// --- the search

struct SearchCase {
    const char* name;
    QAction* TForm10::*mode;
    const char* typed;
    const char* good;   // the good current afterwards
    bool lime;
    const char* order;  // the goods table's index field afterwards
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class GoodsSearchTest : public GoodsChooserTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(GoodsSearchTest, TypingMovesToTheNearestGoodAndColoursTheField) {
    const SearchCase& c = GetParam();
    open();
    (chooser.get()->*c.mode)->trigger();
    dm.Table1.moveTo(3);   // good 120, so that a search that moves nothing shows
    typeText(chooser->Edit1, QString::fromUtf8(c.typed));
    EXPECT_EQ(good("ТОВАР"), c.good);
    EXPECT_EQ(searchColour(), c.lime ? kSearchMatch : kSearchGrey);
    EXPECT_EQ(dm.Table1.indexFieldNames(), c.order);
    EXPECT_EQ(dm.Table1.recordCount(), 7) << "the search never filters";
    EXPECT_TRUE(messages.empty());
}

const SearchCase kSearchCases[] = {
    {"NumberFound", &TForm10::N1, "12", "12", true, "ТОВАР"},
    {"NumberWithLeadingZero", &TForm10::N1, "012", "12", false, "ТОВАР"},
    {"NumberPrefixGoesToTheNextNumber", &TForm10::N1, "1", "3", false, "ТОВАР"},
    {"LongerNumber", &TForm10::N1, "120", "120", true, "ТОВАР"},
    {"NumberModeBlanks", &TForm10::N1, "  ", "3", false, "ТОВАР"},
    {"NumberModeTextThatIsNoNumber", &TForm10::N1, "abc", "120", false, "ТОВАР"},
    {"ArticlePrefix", &TForm10::N2, "B-1", "12", false, "АРТИКУЛ"},
    {"WholeArticle", &TForm10::N2, "B-12", "12", true, "АРТИКУЛ"},
    {"ArticleModeDigitsAreAnArticle", &TForm10::N2, "12", "8", false, "АРТИКУЛ"},
    {"ArticleModeBlanksFindTheGoodWithoutArticle", &TForm10::N2, " ", "7", true, "АРТИКУЛ"},
    {"NamePrefix", &TForm10::N3, "Мол", "7", false, "ОПИСАНИЕ"},
    {"NameThatNoGoodBeginsWith", &TForm10::N3, "Н", "9", false, "ОПИСАНИЕ"},
    {"WholeNameBetweenBlanks", &TForm10::N3, "  Молоко ", "7", true, "ОПИСАНИЕ"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GoodsSearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(GoodsChooserTest, EveryKeystrokeSearchesAndTheFieldTurnsLimeOnlyOnTheWholeName) {
    open();
    chooser->N3->trigger();
    const QString name = QStringLiteral("Молоток");
    const char* expected[] = {"7", "7", "7", "7", "12", "12", "12"};   // Молоко comes first
    for (int i = 0; i < name.size(); ++i) {
        SCOPED_TRACE(name.left(i + 1).toStdString());
        typeText(chooser->Edit1, name.mid(i, 1));
        EXPECT_EQ(good("ТОВАР"), expected[i]);
        EXPECT_EQ(searchColour(), i + 1 == name.size() ? kSearchMatch : kSearchGrey);
    }
    // Deleting searches too; an empty text goes to the first name.
    pressKey(chooser->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(good("ТОВАР"), "12");
    EXPECT_EQ(searchColour(), kSearchGrey);
    for (int i = 0; i < 6; ++i) pressKey(chooser->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(chooser->Edit1->text(), QString());
    EXPECT_EQ(good("ОПИСАНИЕ"), "Аккумулятор 12 В");
    EXPECT_EQ(searchColour(), kSearchGrey);
}

TEST_F(GoodsChooserTest, ChoosingAModeKeepsGoodAndColourAndTheNextKeystrokeSearchesTheNewField) {
    open();
    typeText(chooser->Edit1, QStringLiteral("12"));
    ASSERT_EQ(good("ТОВАР"), "12");
    ASSERT_EQ(searchColour(), kSearchMatch);

    chooser->N2->trigger();
    EXPECT_TRUE(chooser->N2->isChecked());
    EXPECT_FALSE(chooser->N1->isChecked());
    EXPECT_FALSE(chooser->N3->isChecked());
    EXPECT_EQ(good("ТОВАР"), "12");
    EXPECT_EQ(searchColour(), kSearchMatch);
    EXPECT_EQ(dm.Table1.indexFieldNames(), "ТОВАР");
    EXPECT_EQ(chooser->focusWidget(), chooser->Edit1);

    pressKey(chooser->Edit1, Qt::Key_Backspace);   // "1": the article 12-В comes first
    EXPECT_EQ(dm.Table1.indexFieldNames(), "АРТИКУЛ");
    EXPECT_EQ(good("ТОВАР"), "8");
    typeText(chooser->Edit1, QStringLiteral("2"));   // "12" as an article, not good 12
    EXPECT_EQ(good("ТОВАР"), "8");
    EXPECT_EQ(searchColour(), kSearchGrey);
}

// --- activation, colours and focus

TEST_F(GoodsChooserTest, ActivationPlacesTheWindowColoursTheModeColumnAndFocusesTheSearchField) {
    open();
    const QRect main = mainWindow.frameGeometry();
    EXPECT_EQ(chooser->frameGeometry().top(), main.top() + 22);
    EXPECT_EQ(chooser->frameGeometry().right(), main.right());
    EXPECT_EQ(columnColours(), (std::vector<QColor>{Qt::red, Qt::black, Qt::black, QColor()}));
    EXPECT_EQ(chooser->focusWidget(), chooser->Edit1);
    EXPECT_EQ(searchColour(), kSearchGrey);

    chooser->N3->trigger();
    EXPECT_EQ(columnColours(), (std::vector<QColor>{Qt::black, Qt::black, Qt::red, QColor()}));

    // Moved away, it comes back to the corner whenever it is activated again.
    chooser->move(0, 300);
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser.get()));
    EXPECT_EQ(chooser->frameGeometry().top(), main.top() + 22);
    EXPECT_EQ(chooser->frameGeometry().right(), main.right());
}

TEST_F(GoodsChooserTest, TheSearchFieldIsGreyWithTheFocusAndWhiteWithout) {
    open();
    typeText(chooser->Edit1, QStringLiteral("5"));
    ASSERT_EQ(searchColour(), kSearchMatch);
    // Another window taking over and coming back is neither leaving nor entering the field.
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    EXPECT_EQ(searchColour(), kSearchMatch);
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser.get()));
    EXPECT_EQ(searchColour(), kSearchMatch);
    EXPECT_EQ(chooser->focusWidget(), chooser->Edit1);

    chooser->RxDBGrid1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(searchColour(), kWhite);
    chooser->Edit1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(searchColour(), kSearchGrey);
}

// --- OK and Отмена

TEST_F(GoodsChooserTest, EnterMovesToOkWithoutPressingItAndASecondEnterPressesIt) {
    addLine();
    open();
    typeText(chooser->Edit1, QStringLiteral("5"));
    pressKey(chooser->Edit1, Qt::Key_Return);
    EXPECT_EQ(chooser->focusWidget(), chooser->Button1);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(line("ТОВАР"), "");
    EXPECT_EQ(searchColour(), kWhite);

    pressKey(chooser->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(line("ТОВАР"), "5");
    EXPECT_EQ(line("ЕД_ИЗМ"), "м");
}

TEST_F(GoodsChooserTest, OkCopiesTheGoodIntoTheNewLineAndKeepsTheLineUnitWhenTheGoodHasNone) {
    struct Case {
        const char* number;
        const char* unit;   // the line's unit afterwards
    } cases[] = {{"3", "шт"}, {"12", "шт"}, {"5", "м"}, {"120", "кусок"}};
    std::vector<std::string> numbers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        addLine();
        const auto before = record(dm.Table7);
        open();
        search(QString::fromUtf8(c.number));
        ASSERT_EQ(good("ТОВАР"), c.number);
        chooser->Button1->click();

        EXPECT_EQ(dm.Table7.state(), TableState::Browse);
        for (const char* field : {"ТОВАР", "АРТИКУЛ", "ОПИСАНИЕ", "НДС", "СТРАНА", "ГТД"})
            EXPECT_EQ(line(field), good(field)) << field;
        EXPECT_DOUBLE_EQ(dm.Table7.fieldByName("ЦЕНА_Р").asFloat(), dm.Table1.fieldByName("Ц_РЕАЛ").asFloat());
        EXPECT_EQ(line("ЕД_ИЗМ"), c.unit);
        for (const char* field : {"ЗАКАЗ", "КОЛ_ВО", "ЦЕНА", "СУММА"}) EXPECT_EQ(line(field), before.at(field)) << field;
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_EQ(mainWindow.focusWidget(), lineGrid);
        numbers.push_back(c.number);
    }
    EXPECT_EQ(fileColumn(dir.dir(), "zakaz.DBF", "ТОВАР"), numbers);
    EXPECT_EQ(fileColumn(dir.dir(), "zakaz.DBF", "ЕД_ИЗМ"), (std::vector<std::string>{"шт", "шт", "м", "кусок"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(GoodsChooserTest, OkWritesIntoWhicheverLineIsCurrent) {
    addLine();
    addLine();
    open();
    dm.Table7.first();   // the user went back to the first line on the main window
    search(QStringLiteral("5"));
    chooser->Button1->click();
    EXPECT_EQ(viewColumn(dm.Table7, "ТОВАР"), (std::vector<std::string>{"5", ""}));
    EXPECT_EQ(viewColumn(dm.Table7, "ЕД_ИЗМ"), (std::vector<std::string>{"м", "шт"}));
}

TEST_F(GoodsChooserTest, OkOnALineStillBeingInsertedLeavesItInserted) {
    startLine();
    open();
    search(QStringLiteral("12"));
    chooser->Button1->click();
    EXPECT_EQ(dm.Table7.state(), TableState::Insert);
    EXPECT_EQ(line("ТОВАР"), "12");
    EXPECT_EQ(line("ЕД_ИЗМ"), "шт");
    EXPECT_TRUE(fileColumn(dir.dir(), "zakaz.DBF", "ТОВАР").empty());
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(GoodsChooserTest, OkThatFailsShowsTheErrorAndStopsAtTheFailingStep) {
    addLine();
    open();
    search(QStringLiteral("9"));   // its price does not fit the line's price field
    chooser->Button1->click();
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_EQ(dm.Table7.state(), TableState::Edit);
    EXPECT_EQ(line("ТОВАР"), "9");
    EXPECT_EQ(line("ОПИСАНИЕ"), "Сейф");
    EXPECT_EQ(line("СТРАНА"), "") << "copying ends at the price";
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(GoodsChooserTest, CancelLeavesTheLineAsItWas) {
    addLine();
    const auto before = record(dm.Table7);
    open();
    search(QStringLiteral("12"));
    chooser->Button2->click();
    EXPECT_EQ(record(dm.Table7), before);
    EXPECT_EQ(before.at("ЕД_ИЗМ"), "шт");
    EXPECT_EQ(before.at("НДС"), "20");
    EXPECT_EQ(dm.Table7.state(), TableState::Browse);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(mainWindow.focusWidget(), lineGrid);
}

TEST_F(GoodsChooserTest, CtrlDeleteInTheGridDeletesTheGoodAfterTheQuestion) {
    open();
    search(QStringLiteral("12"));
    messages.answerNext(false);
    pressKey(chooser->RxDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages.questions().size(), 1u);
    EXPECT_EQ(dm.Table1.recordCount(), 7);
    messages.answerNext(true);
    pressKey(chooser->RxDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages.questions().size(), 2u);
    EXPECT_EQ(dm.Table1.recordCount(), 6);
    const auto numbers = fileColumn(dir.dir(), "TOVAR.DBF", "ТОВАР");
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "12"), 0);
}

// --- the window and its settings

TEST_F(GoodsChooserTest, TheWindowHasAFixedOuterSizeAndNoSystemMenu) {
    open();
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Выбор товара"));
    const QSize outer(TForm10::kOuterWidth, TForm10::kOuterHeight);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser->frameGeometry().size() == outer; }));
    EXPECT_EQ(chooser->frameGeometry().size(), outer);
    EXPECT_EQ(chooser->minimumSize(), chooser->maximumSize());
    const Qt::WindowFlags flags = chooser->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    for (Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint})
        EXPECT_FALSE(flags & hint) << int(hint);
    EXPECT_FALSE(chooser->isModal());
    EXPECT_EQ(chooser->Edit1->width(), 80);

    // Closing it some other way only hides it.
    chooser->close();
    EXPECT_FALSE(chooser->isVisible());
    open();
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(GoodsChooserTest, TheGridShowsNumberArticleNameAndPriceAndEditsNothing) {
    open();
    DBGrid* grid = chooser->RxDBGrid1;
    ASSERT_EQ(grid->columnCount(), 4);
    const std::pair<const char*, int> titles[] = {{"Код", 40}, {"Артикул", 90}, {"Наименование", 150}, {"Цена", 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(titles[i].first));
        EXPECT_EQ(grid->columnWidth(i), titles[i].second);
    }
    EXPECT_FALSE(grid->hasOption(DBGrid::Indicator));
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->model()->rowCount(), 7);
}

struct RunEnd {
    const char* name;
    void (*end)(std::unique_ptr<TForm10>& chooser);
};

void PrintTo(const RunEnd& e, std::ostream* os) { *os << e.name; }

class GoodsSettingsTest : public GoodsChooserTest, public ::testing::WithParamInterface<RunEnd> {};

TEST_P(GoodsSettingsTest, TheArticleModeSurvivesARestart) {
    open();
    chooser->N2->trigger();
    GetParam().end(chooser);
    chooser.reset();

    create();
    open();
    EXPECT_TRUE(chooser->N2->isChecked());
    EXPECT_FALSE(chooser->N1->isChecked());
    EXPECT_FALSE(chooser->N3->isChecked());
    EXPECT_EQ(columnColours(), (std::vector<QColor>{Qt::black, Qt::red, Qt::black, QColor()}));
    typeText(chooser->Edit1, QStringLiteral("B-12"));
    EXPECT_EQ(good("ТОВАР"), "12");
    EXPECT_EQ(searchColour(), kSearchMatch);
}

// The article mode is in the store already, before the window goes.
void expectArticleModeStored() {
    SettingsStore store;
    const QString group = QString::fromLatin1(TForm10::kSettingsGroup);
    EXPECT_TRUE(store.readBool(group, QStringLiteral("N2.Checked")));
    EXPECT_FALSE(store.readBool(group, QStringLiteral("N1.Checked"), true));
    EXPECT_FALSE(store.readBool(group, QStringLiteral("N3.Checked"), true));
}

const RunEnd kRunEnds[] = {
    {"HiddenByCancel",
     [](std::unique_ptr<TForm10>& c) {
         c->Button2->click();
         expectArticleModeStored();
     }},
    {"ProgramQuitsWhileShown",
     [](std::unique_ptr<TForm10>&) {
         QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
         expectArticleModeStored();
     }},
    {"WindowDestroyedWhileShown", [](std::unique_ptr<TForm10>&) {}},
};

INSTANTIATE_TEST_SUITE_P(Ends, GoodsSettingsTest, ::testing::ValuesIn(kRunEnds),
                         [](const ::testing::TestParamInfo<RunEnd>& info) { return std::string(info.param.name); });

TEST_F(GoodsChooserTest, ANewUserStartsInTheNumberMode) {
    open();
    EXPECT_TRUE(chooser->N1->isChecked());
    EXPECT_FALSE(chooser->N2->isChecked());
    EXPECT_FALSE(chooser->N3->isChecked());
    chooser->Button2->click();
    SettingsStore store;
    const QString group = QString::fromLatin1(TForm10::kSettingsGroup);
    EXPECT_TRUE(store.readBool(group, QStringLiteral("N1.Checked")));
    EXPECT_FALSE(store.readBool(group, QStringLiteral("N2.Checked"), true));
    EXPECT_EQ(store.readInt(group, QStringLiteral("WindowState"), -1), 0);
}

}  // namespace
