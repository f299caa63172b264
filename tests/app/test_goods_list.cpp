// Tests of the goods list tab: the search and its modes, new goods, deleting, the repricing pass and the goods file in a spreadsheet program.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "app_fixture.h"
#include "data/dbf_file.h"
#include "data/schema.h"
#include "data/table.h"
#include "reference/goods_spreadsheet.h"
#include "reference/goods_tab.h"
#include "rules/reference_rules.h"
#include "widgets/as_you_type_search.h"
#include "widgets/colours.h"
#include "widgets/db_grid.h"
#include "widgets/dropdown_button.h"
#include "widgets/settings_store.h"

namespace {

Row good(const char* no, const char* article, const char* name, const char* cost = "", const char* markup = "") {
    Row row{{"ТОВАР", no}, {"АРТИКУЛ", article}, {"ОПИСАНИЕ", name}};
    if (*cost) row.push_back({"Ц_ПОСТ", cost});
    if (*markup) row.push_back({"НАЦ_ЦП", markup});
    return row;
}

class GoodsListTest : public AppFixture {
protected:
    // Goods 3 "A-300" "Чайник"; 12 "B-12" "Молоток"; 5 "K-5" "Кабель"; 120 "C-7" "Мыло";
    // 7 without article "Молоко", in this file order.
    void putGoods() {
        put("TOVAR.DBF", {good("3", "A-300", "Чайник"), good("12", "B-12", "Молоток"), good("5", "K-5", "Кабель"),
                          good("120", "C-7", "Мыло"), good("7", "", "Молоко")});
    }
    // Starts the program and shows the tab "Список товаров".
    void open() {
        start();
        form().PageControl1->setCurrentWidget(&goods());
    }
    GoodsTab& goods() const { return *form().goodsTab(); }
    std::string current(const char* field) const { return dm().Table1.fieldByName(field).asString(); }
    std::vector<QColor> modeColumnColours() const {
        return {goods().DBGrid1->column(0).fontColour(), goods().DBGrid1->column(2).fontColour(),
                goods().DBGrid1->column(3).fontColour()};
    }
};

// --- the search

struct SearchCase {
    const char* name;
    QAction* GoodsTab::*mode;
    const char* typed;
    const char* good;   // the good current afterwards
    bool lime;
    const char* order;  // the goods table's index field afterwards
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class GoodsListSearchTest : public GoodsListTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(GoodsListSearchTest, TypingMovesTheGridToTheNearestGoodOfTheModesField) {
    const SearchCase& c = GetParam();
    putGoods();
    open();
    (goods().*c.mode)->trigger();
    dm().Table1.moveTo(3);   // good 120, so that a search that moves nothing shows
    typeText(goods().Edit1, QString::fromUtf8(c.typed));
    EXPECT_EQ(current("ТОВАР"), c.good);
    EXPECT_EQ(goods().DBGrid1->currentIndex().row(), dm().Table1.recNo()) << "the grid's row follows";
    EXPECT_EQ(backgroundOf(goods().Edit1), c.lime ? kSearchMatch : kSearchGrey);
    EXPECT_EQ(dm().Table1.indexFieldNames(), c.order);
    EXPECT_EQ(goods().DBGrid1->model()->rowCount(), 5) << "the search never filters";
    EXPECT_TRUE(messages.empty());
}

const SearchCase kSearchCases[] = {
    {"Number", &GoodsTab::N3, "12", "12", true, "ТОВАР"},
    {"NumberWithLeadingZero", &GoodsTab::N3, "012", "12", false, "ТОВАР"},
    {"NumberModeTextThatIsNoNumber", &GoodsTab::N3, "abc", "120", false, "ТОВАР"},
    {"ArticlePrefix", &GoodsTab::N4, "B-", "12", false, "АРТИКУЛ"},
    {"WholeArticle", &GoodsTab::N4, "K-5", "5", true, "АРТИКУЛ"},
    {"NamePrefix", &GoodsTab::N5, "Мол", "7", false, "ОПИСАНИЕ"},
    {"WholeName", &GoodsTab::N5, "Молоток", "12", true, "ОПИСАНИЕ"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GoodsListSearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(GoodsListTest, EmptyingTheSearchFieldGoesToTheFirstGoodOfTheOrder) {
    putGoods();
    open();
    goods().N5->trigger();
    typeText(goods().Edit1, QStringLiteral("Мыло"));
    ASSERT_EQ(current("ТОВАР"), "120");
    goods().Edit1->clear();
    EXPECT_EQ(current("ОПИСАНИЕ"), "Кабель");
    EXPECT_EQ(backgroundOf(goods().Edit1), kSearchGrey);
}

TEST_F(GoodsListTest, ModesStartAtTheNumberWithoutRedAndAChosenModeTurnsItsColumnRed) {
    putGoods();
    open();
    EXPECT_TRUE(goods().N3->isChecked());
    EXPECT_FALSE(goods().N4->isChecked() || goods().N5->isChecked());
    for (const QColor& c : modeColumnColours()) EXPECT_NE(c, QColor(Qt::red));

    goods().N4->trigger();
    EXPECT_EQ(modeColumnColours(), (std::vector<QColor>{Qt::black, Qt::red, Qt::black}));
    EXPECT_TRUE(goods().N4->isChecked());
    EXPECT_FALSE(goods().N3->isChecked() || goods().N5->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), goods().Edit1);
    goods().N5->trigger();
    EXPECT_EQ(modeColumnColours(), (std::vector<QColor>{Qt::black, Qt::black, Qt::red}));
    goods().N3->trigger();
    EXPECT_EQ(modeColumnColours(), (std::vector<QColor>{Qt::red, Qt::black, Qt::black}));
    EXPECT_EQ(goods().RxSpeedButton1->menu(), goods().PopupMenu2);
    EXPECT_EQ(goods().PopupMenu2->actions().size(), 3);
}

TEST_F(GoodsListTest, TheSearchFieldIsGreyWithTheFocusAndWhiteWithout) {
    putGoods();
    open();
    goods().Edit1->setFocus(Qt::TabFocusReason);
    typeText(goods().Edit1, QStringLiteral("5"));
    EXPECT_EQ(backgroundOf(goods().Edit1), kSearchMatch);
    goods().DBGrid1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(backgroundOf(goods().Edit1), QColor(255, 255, 255));
    goods().Edit1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(backgroundOf(goods().Edit1), kSearchGrey);
}

// --- the grid, new goods, deleting

TEST_F(GoodsListTest, NewGoodWhileOrderedByNameIsTheLastRowOfTheGridNowOrderedByNumber) {
    putGoods();
    open();
    goods().N5->trigger();
    typeText(goods().Edit1, QStringLiteral("Мол"));
    ASSERT_EQ(dm().Table1.indexFieldNames(), "ОПИСАНИЕ");

    for (QAbstractButton* button : {static_cast<QAbstractButton*>(goods().Button14),
                                    static_cast<QAbstractButton*>(goods().SpeedButton16)}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const int before = dm().Table1.recordCount();
        ASSERT_TRUE(button->isEnabled());
        button->click();
        EXPECT_EQ(dm().Table1.indexFieldNames(), "ТОВАР");
        EXPECT_EQ(dm().Table1.recordCount(), before + 1);
        EXPECT_EQ(dm().Table1.recNo(), before) << "the new good is the last by number";
        EXPECT_EQ(dm().Table1.state(), TableState::Browse) << "saved at once";
        EXPECT_EQ(current("ОПИСАНИЕ"), "");
        EXPECT_EQ(goods().DBGrid1->currentIndex().row(), before);
        EXPECT_EQ(QApplication::focusWidget(), goods().DBGrid1);
    }
    EXPECT_EQ(viewColumn(dm().Table1, "ТОВАР"), (std::vector<std::string>{"3", "5", "7", "12", "120", "121", "122"}));
    EXPECT_EQ(column("TOVAR.DBF", "ТОВАР").back(), "122");
}

TEST_F(GoodsListTest, GridShowsItsColumnsAndTheNumberCannotBeEdited) {
    putGoods();
    open();
    DBGrid* grid = goods().DBGrid1;
    const std::pair<const char*, int> columns[] = {
        {"№", 40},           {"Гр.", 20},       {"Артикул", 67}, {"Наименование", 220},
        {"Страна", 70},      {"Номер ГТД", 70}, {"Ед.изм.", 45}, {"НДС", 30},
        {"Цена пост.", 60},  {"Нац. %", 40},    {"Цена реал.", 60}};
    ASSERT_EQ(grid->columnCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(columns[i].first)) << i;
        EXPECT_EQ(grid->columnWidth(i), columns[i].second) << i;
    }
    EXPECT_EQ(grid->column(0).background(), QColor(0, 255, 255));
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 3)) & Qt::ItemIsEditable);
    // The strip: the search field with its hint, the icon buttons without one.
    EXPECT_EQ(goods().Edit1->toolTip(), QStringLiteral("Поиск"));
    EXPECT_EQ(goods().Edit1->width(), 80);
    EXPECT_EQ(goods().Panel3->height(), 40);
    for (QToolButton* b : {goods().SpeedButton16, goods().SpeedButton19, goods().SpeedButton17})
        EXPECT_TRUE(b->toolTip().isEmpty()) << b->objectName().toStdString();
}

TEST_F(GoodsListTest, CtrlDeleteAsksAndOnlyYesDeletesTheGood) {
    putGoods();
    open();
    dm().Table1.moveTo(1);   // good 12
    messages.answerNext(false);
    pressKey(goods().DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages.questions(), (std::vector<std::string>{"Удалить запись?"}));
    EXPECT_EQ(column("TOVAR.DBF", "ТОВАР").size(), 5u);
    messages.answerNext(true);
    pressKey(goods().DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(column("TOVAR.DBF", "ТОВАР"), (std::vector<std::string>{"3", "5", "120", "7"}));
    EXPECT_EQ(current("ТОВАР"), "5") << "the following good is current";
}

// --- the repricing pass

// Replaces the goods file with one whose sale price keeps 3 decimals, to see what the pass
// hands to the field.
void threeDecimalSalePrice(const TempDir& dir) {
    std::vector<FieldDef> fields = layoutOf("TOVAR.DBF").fields;
    for (FieldDef& f : fields)
        if (f.name == "Ц_РЕАЛ") f.decimals = 3;
    std::filesystem::remove(dir.file("TOVAR.DBF"));
    DbfFile::create(dir.file("TOVAR.DBF"), fields, kNewTableCodePage);
}

TEST(SalePrice, IsThePurchasePriceRaisedByTheMarkupUnrounded) {
    EXPECT_EQ(static_cast<double>(salePrice(100, 25)), 125.0);
    EXPECT_NEAR(static_cast<double>(salePrice(10.10, 15)), 11.615, 1e-12);
    EXPECT_EQ(static_cast<double>(salePrice(50, 0)), 50.0);
    EXPECT_EQ(static_cast<double>(salePrice(0, 30)), 0.0);
}

TEST_F(GoodsListTest, RepricingRewritesEveryGoodWithItsUnroundedSalePrice) {
    threeDecimalSalePrice(dir);
    put("TOVAR.DBF", {good("1", "", "a", "100", "25"), good("2", "", "b", "10.10", "15"), good("3", "", "c", "50"),
                      good("4", "", "d", "", "30"), good("5", "", "e", "7", "0")});
    open();
    dm().Table1.moveTo(2);
    goods().SpeedButton17->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(column("TOVAR.DBF", "Ц_РЕАЛ"), (std::vector<std::string>{"125", "11.615", "50", "0", "7"}));
    EXPECT_EQ(dm().Table1.state(), TableState::Browse);
    EXPECT_TRUE(dm().Table1.eof());
    // The grid shows the new prices and where the table is.
    EXPECT_EQ(goods().DBGrid1->model()->index(1, 10).data().toString(), QStringLiteral("11.615"));
    EXPECT_EQ(goods().DBGrid1->currentIndex().row(), dm().Table1.recNo());
}

TEST_F(GoodsListTest, RepricingOfAnEmptyGoodsTableDoesNothing) {
    open();
    goods().SpeedButton17->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dm().Table1.recordCount(), 0);
    EXPECT_EQ(dm().Table1.state(), TableState::Browse);
}

TEST_F(GoodsListTest, APriceTheFieldCannotTakeEndsThePassAtThatGood) {
    put("TOVAR.DBF", {good("1", "", "a", "100", "25"), good("2", "", "b", "99999999", "9000"),
                      good("3", "", "c", "10", "10")});
    open();
    goods().SpeedButton17->click();
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("Ц_РЕАЛ"), std::string::npos) << messages.errors()[0];
    EXPECT_EQ(current("ТОВАР"), "2");
#ifdef APP_TESTS_ON_SERVER
    // On a server the pass is one transaction: the failure undoes it whole, and the failing
    // good's edit goes with it.
    EXPECT_EQ(dm().Table1.state(), TableState::Browse);
    EXPECT_EQ(column("TOVAR.DBF", "Ц_РЕАЛ"), (std::vector<std::string>{"", "", ""}));
#else
    EXPECT_EQ(dm().Table1.state(), TableState::Edit) << "the failing good stays in the edit state";
    EXPECT_EQ(column("TOVAR.DBF", "Ц_РЕАЛ"), (std::vector<std::string>{"125", "", ""}));
#endif
}

// --- the goods file in the spreadsheet program

const QString kPath = QStringLiteral("/home/u/Мои \"данные\" it's/TOVAR.DBF");

QString onlyCalc(const QString& name) {
    return name == QLatin1String("soffice") ? QStringLiteral("/usr/bin/soffice") : QString();
}

TEST(SpreadsheetCommand, IsLibreOfficeCalcToldTheCharacterSetWithThePathAsOneArgument) {
    EXPECT_EQ(spreadsheetCommand(QString(), kPath, CodePageId::Cp1251, onlyCalc),
              (SpreadsheetCommand{QStringLiteral("/usr/bin/soffice"),
                                  {QStringLiteral("--calc"), QStringLiteral("--infilter=dBase:34"), kPath}}));
    EXPECT_EQ(spreadsheetCommand(QStringLiteral("   "), kPath, CodePageId::Cp866, onlyCalc).arguments,
              (QStringList{QStringLiteral("--calc"), QStringLiteral("--infilter=dBase:30"), kPath}));
    const auto onlyLocalc = [](const QString& name) {
        return name == QLatin1String("localc") ? QStringLiteral("/usr/bin/localc") : QString();
    };
    EXPECT_EQ(spreadsheetCommand(QString(), kPath, CodePageId::Cp1251, onlyLocalc),
              (SpreadsheetCommand{QStringLiteral("/usr/bin/localc"), {QStringLiteral("--infilter=dBase:34"), kPath}}));
    // Without LibreOffice: the desktop's handler for the file.
    EXPECT_EQ(spreadsheetCommand(QString(), kPath, CodePageId::Cp1251, [](const QString&) { return QString(); }),
              (SpreadsheetCommand{QString(), {kPath}}));
}

TEST(SpreadsheetCommand, TheSettingIsSplitIntoWordsBeforeThePathGoesIn) {
    const auto none = [](const QString&) { return QString(); };
    EXPECT_EQ(spreadsheetCommand(QStringLiteral("gnumeric"), kPath, CodePageId::Cp1251, none),
              (SpreadsheetCommand{QStringLiteral("gnumeric"), {kPath}}));
    EXPECT_EQ(spreadsheetCommand(QStringLiteral("\"/opt/my calc/bin/calc\" --charset=%c \"--file=%f\" -x"), kPath,
                                 CodePageId::Cp866, none),
              (SpreadsheetCommand{QStringLiteral("/opt/my calc/bin/calc"),
                                  {QStringLiteral("--charset=30"), QStringLiteral("--file=") + kPath, QStringLiteral("-x")}}));
}

// The program's settings of one test process, in a store of their own that goes with the test.
class SpreadsheetTest : public GoodsListTest {
protected:
    SpreadsheetTest() : applicationName_(QCoreApplication::applicationName()) {
        QCoreApplication::setApplicationName(applicationName_ + QStringLiteral("-spreadsheet-") +
                                             QString::number(QCoreApplication::applicationPid()));
    }
    ~SpreadsheetTest() override {
        QFile::remove(SettingsStore().fileName());
        QCoreApplication::setApplicationName(applicationName_);
    }
    void setCommand(const QString& command) {
        SettingsStore().writeString(QString::fromLatin1(kSpreadsheetSettingsGroup),
                                    QString::fromLatin1(kSpreadsheetSettingsKey), command);
    }

private:
    QString applicationName_;
};

bool waitForFile(const std::filesystem::path& path) {
    QElapsedTimer timer;
    timer.start();
    while (!std::filesystem::exists(path) && timer.elapsed() < 10000) QTest::qWait(20);
    return std::filesystem::exists(path);
}

TEST_F(SpreadsheetTest, TheCommandGetsTheGoodsFileByItsFullPathAndNoShellSeesIt) {
    // A database directory whose name a shell would act on.
    TempDir outer;
    const std::filesystem::path base = outer.path() / "Фирма \"Ромашка\" it's $(touch pwned); `touch pwned2`";
    std::filesystem::create_directories(base);
    std::filesystem::copy(dir.path(), base, std::filesystem::copy_options::recursive);
    fillTable(base.string() + "/", "TOVAR.DBF", {good("1", "", "Чайник")});
    program = std::make_unique<Program>(base.string() + "/", &messages);

    const std::filesystem::path copy = outer.path() / "copy.dbf";
    setCommand(QStringLiteral("cp %f \"") + QString::fromStdString(copy.string()) + QStringLiteral("\""));
    form().goodsTab()->SpeedButton19->click();
    ASSERT_TRUE(waitForFile(copy));
    QTest::qWait(200);   // cp may still be writing
    EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(base / "TOVAR.DBF"));
    EXPECT_TRUE(messages.empty());
    for (const auto& entry : std::filesystem::directory_iterator(outer.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("pwned", 0), std::string::npos) << entry.path();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
}

TEST_F(SpreadsheetTest, ACommandTypedIntoTheSettingsFileWithACommaAndNoQuotesRunsWhole) {
    open();
    TempDir out;
    const std::filesystem::path copy = out.path() / "goods,copy.dbf";
    {
        // As a user types it into the file.
        const QString fileName = SettingsStore().fileName();
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n[program]\nspreadsheetCommand=cp %f " + QByteArray::fromStdString(copy.string()) + "\n");
    }
    goods().SpeedButton19->click();
    ASSERT_TRUE(waitForFile(copy));
    QTest::qWait(200);   // cp may still be writing
    EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(dir.path() / "TOVAR.DBF"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SpreadsheetTest, AStartThatFailsSaysSo) {
    open();
    setCommand(QStringLiteral("/nonexistent/calc --infilter=dBase:%c"));
    goods().SpeedButton19->click();
    ASSERT_EQ(messages.errors().size(), 1u);
    const std::string expected = "Не удалось запустить программу электронных таблиц «/nonexistent/calc» для файла " +
                                 dm().Table1.filePath() + ".";
    EXPECT_EQ(messages.errors()[0], expected);
    EXPECT_TRUE(dm().Table1.active()) << "the goods table stays open";
}

}  // namespace

using RateTexts = std::vector<std::string>;

TEST_F(GoodsListTest, TheRateButtonMovesTheGoodsAtAFormerStandardRateAfterAskingAndNothingElse) {
    auto rated = [](const char* no, const char* rate) {
        Row row = good(no, "A", "Товар", "100", "10");
        row.push_back({"НДС", rate});
        row.push_back({"Ц_РЕАЛ", "110"});
        return row;
    };
    put("TOVAR.DBF", {rated("1", "20"), rated("2", "10"), rated("3", "18"), rated("4", "22"), rated("5", "0")});
    open();
    const auto before = column("TOVAR.DBF", "Ц_РЕАЛ");

    messages.answerNext(false);
    QTest::mouseClick(goods().Button22, Qt::LeftButton);
    EXPECT_EQ(messages.questions(),
              (RateTexts{"Перевести товары (2) со ставки 20 %, 18 % на ставку 22 %? Другие данные товаров не меняются."}));
    EXPECT_EQ(column("TOVAR.DBF", "НДС"), (RateTexts{"20", "10", "18", "22", "0"}));

    messages.answerNext(true);
    QTest::mouseClick(goods().Button22, Qt::LeftButton);
    EXPECT_EQ(column("TOVAR.DBF", "НДС"), (RateTexts{"22", "10", "22", "22", "0"}));
    EXPECT_EQ(column("TOVAR.DBF", "Ц_РЕАЛ"), before);
    EXPECT_EQ(column("TOVAR.DBF", "ОПИСАНИЕ"), (RateTexts{"Товар", "Товар", "Товар", "Товар", "Товар"}));

    messages.log.clear();
    QTest::mouseClick(goods().Button22, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (RateTexts{"Товаров с прежней основной ставкой нет: все уже по ставке 22 %."}));
}
