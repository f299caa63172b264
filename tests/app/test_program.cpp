// Tests of the program start and the main window: the order of creation, the names of the components, the tables opened, failures at start-up, the menu tab.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app_fixture.h"
#include "documents/cash_order_report.h"
#include "invoices/font_settings_window.h"
#include "data/table.h"
#include "invoices/menu_tab.h"
#include "invoices/payment_window.h"
#include "reference/client_chooser.h"
#include "reference/clients_tab.h"
#include "reference/goods_tab.h"
#include "widgets/dropdown_button.h"
#include <QMenu>
#include <QToolButton>
#include "reference/goods_chooser.h"
#include "widgets/colours.h"
#include "widgets/date_edit.h"
#include "widgets/db_edit.h"
#include "widgets/db_grid.h"
#include "widgets/db_text.h"
#include "widgets/message_box.h"
#include "widgets/settings_store.h"

namespace {

class ProgramTest : public AppFixture {
protected:
    void fillSmallDatabase() {
        put("sv_zakaz.DBF", {invoice(1, 10, "120.5", "100"), invoice(2, 11)});
        put("zakaz.DBF", {line(1, "2", "10"), line(2, "1", "5"), line(1, "3", "7")});
        put("client.DBF", {{{"КОД_КЛ", "1"}, {"КЛИЕНТ", "Ромашка"}}});
        put("TOVAR.DBF", {{{"ТОВАР", "1"}, {"ОПИСАНИЕ", "Чайник"}}});
        put("post_r.dbf", {{{"ПОСТАВЩИК", "ООО Фирма"}}});
    }
    QString accessibleName(QWidget* w) const {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        return face ? face->text(QAccessible::Name) : QString();
    }
};

TEST_F(ProgramTest, StartCreatesDataModuleMainWindowAndHiddenWindowsAndOpensTheMasterTables) {
    fillSmallDatabase();
    start();

    EXPECT_EQ(BoxMessages::title(), QStringLiteral("Caption")) << "the application title, on the message boxes";
    EXPECT_EQ(DM, &dm());
    EXPECT_EQ(Form1, &form());
    EXPECT_EQ(form().objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Счета-фактуры 1.0 от 18.12.2026"));
    ASSERT_TRUE(Form11 && Form10 && Form4);
    EXPECT_EQ(Form11, &program->clientChooser());
    EXPECT_EQ(Form10, &program->goodsChooser());
    EXPECT_EQ(Form4, &program->paymentWindow());
    EXPECT_FALSE(Form11->isVisible());
    EXPECT_FALSE(Form10->isVisible());
    EXPECT_FALSE(Form4->isVisible());
    ASSERT_TRUE(QRListForm && Form3);
    EXPECT_EQ(QRListForm, &program->cashOrderTemplate());
    EXPECT_EQ(Form3, &program->fontSettings());
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_EQ(Form3->targets().cashOrder, &QRListForm->QuickReport);

    for (TTable* t : {&dm().Table1, &dm().Table5, &dm().Table6, &dm().Table7, &dm().Table12}) {
        EXPECT_TRUE(t->active()) << t->name();
        EXPECT_EQ(t->databaseName(), dir.dir()) << t->name();
    }
    for (TTable* t : {&dm().Table11, &dm().Table14}) {
        EXPECT_FALSE(t->active()) << t->name();
        EXPECT_EQ(t->databaseName(), dir.dir()) << t->name();
    }
    EXPECT_EQ(form().databaseDirectory(), dir.dir());
    EXPECT_FALSE(AllowLineInsert);
    EXPECT_LE(std::abs(form().startTime().secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(tab().DBGrid5->dataSource(), &dm().DataSource7);
    EXPECT_EQ(form().clientsTab()->DBGrid4->dataSource(), &dm().DataSource5);
    // The first invoice is current and the lines are narrowed to it before anybody moves.
    EXPECT_EQ(header("ЗАКАЗ"), "1");
    EXPECT_EQ(viewColumn(dm().Table7, "КОЛ_ВО"), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(tab().DBGrid5->model()->rowCount(), 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProgramTest, MainWindowHasItsSizeItsTabsAndEveryComponentUnderItsName) {
    start();
    EXPECT_EQ(form().frameGeometry().size(), QSize(TForm1::kOuterWidth, TForm1::kOuterHeight));
    const QRect screen = form().screen()->availableGeometry();
    EXPECT_LE((form().frameGeometry().center() - screen.center()).manhattanLength(), 2);

    QTabWidget* pages = find<QTabWidget>("PageControl1");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Меню"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Фактуры"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Список товаров"));
    EXPECT_EQ(pages->tabText(3), QStringLiteral("Клиенты"));

    for (const char* name :
         {"GroupBox2", "SpeedButton20", "Button17", "Label1", "Image1", "Button3", "GroupBox1", "SpeedButton21",
          "DBText1", "DBText3", "DBText2", "RxSpeedButton6", "DBEdit11", "Edit2", "DBEdit7", "DBDateEdit1",
          "SpeedButton10", "Button7", "SpeedButton13", "Button9", "DBEdit8", "RxSpeedButton2", "DBDateEdit2",
          "SpeedButton9", "Button6", "SpeedButton1", "Button11", "DBEdit14", "DateEdit1", "SpeedButton6",
          "Button5", "SpeedButton7", "Button8", "Button16", "DBNavigator7", "DBGrid5", "DBNavigator6", "DBGrid1",
          "DBNavigator1", "DBGrid4", "DBNavigator5", "PopupMenu1", "PopupMenu4", "N1", "N2", "N8", "N9"})
        EXPECT_NE(form().findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;

    EXPECT_EQ(find<QPushButton>("Button9")->text(), QStringLiteral("Новая фактура"));
    EXPECT_EQ(find<QPushButton>("Button11")->text(), QStringLiteral("Сумма"));
    EXPECT_EQ(find<QPushButton>("Button8")->text(), QStringLiteral("+ Товар"));
    EXPECT_EQ(find<QPushButton>("Button16")->text(), QStringLiteral("+ Стр."));
    EXPECT_EQ(find<QPushButton>("Button3")->text(), QStringLiteral("Выход"));
    EXPECT_EQ(find<QGroupBox>("GroupBox2")->title(), QStringLiteral(" Очистка таблиц "));
    EXPECT_EQ(find<QGroupBox>("GroupBox1")->title(), QStringLiteral(" Реквизиты "));
    EXPECT_EQ(find<QGroupBox>("GroupBox1")->palette().color(QPalette::WindowText), QColor(0, 128, 128));
    EXPECT_EQ(find<QLabel>("Image1")->size(), QSize(267, 69));
    EXPECT_EQ(tab().Panel1->height(), 128);
    EXPECT_EQ(tab().Edit2->text(), QStringLiteral("0"));
    // The cash order's date starts at the day the program started.
    EXPECT_EQ(tab().DateEdit1->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(tab().DBText3->pos(), QPoint(368, 7));
    EXPECT_EQ(tab().DBText2->pos(), QPoint(495, 7));
    EXPECT_EQ(tab().RxSpeedButton6->geometry(), QRect(595, 5, 21, 17));
    EXPECT_EQ(tab().PopupMenu4->defaultAction(), tab().N8);
    EXPECT_EQ(tab().PopupMenu1->defaultAction(), tab().N1);
    EXPECT_FALSE(tab().DBEdit7->isVisible());
    EXPECT_TRUE(tab().DBEdit7->isReadOnly());
    EXPECT_TRUE(tab().DBEdit8->isReadOnly());
    EXPECT_EQ(textColourOf(tab().DBEdit11), QColor(Qt::red));
    EXPECT_TRUE(tab().DBEdit11->font().bold());
    EXPECT_EQ(backgroundOf(tab().DBText1), QColor(Qt::yellow));
    EXPECT_EQ(textColourOf(tab().DBText3), QColor(Qt::blue));

    // The columns of the line grid, as the user sees their titles.
    const std::vector<std::pair<QString, int>> columns{
        {"№", 25},      {"Описание", 240}, {"Страна", 50},     {"ГТД", 50},   {"Ед. изм.", 50},
        {"Кол-во", 50}, {"Цена с НДС", 70}, {"НДС %", 40}, {"Сумма", 70}};
    DBGrid* grid = tab().DBGrid5;
    ASSERT_EQ(grid->columnCount(), static_cast<int>(columns.size()));
    for (int i = 0; i < grid->columnCount(); ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), columns[i].first) << i;
        EXPECT_EQ(grid->columnWidth(i), columns[i].second) << i;
    }
    EXPECT_TRUE(grid->column(8).readOnly());
    EXPECT_EQ(grid->column(5).background(), QColor(Qt::yellow));
    EXPECT_EQ(grid->column(5).fontColour(), QColor(Qt::blue));
    EXPECT_TRUE(grid->column(5).bold());
    for (DBGrid::Option o : {DBGrid::Editing, DBGrid::Indicator, DBGrid::ColumnResize, DBGrid::Tabs,
                             DBGrid::AlwaysShowSelection, DBGrid::ConfirmDelete, DBGrid::CancelOnExit})
        EXPECT_TRUE(grid->hasOption(o)) << o;
}

TEST_F(ProgramTest, AssistiveTechnologyFindsANameOnEveryControl) {
    fillSmallDatabase();
    start();
    EXPECT_EQ(accessibleName(tab().DBEdit11), QStringLiteral("№"));
    EXPECT_EQ(accessibleName(tab().DBEdit8), QStringLiteral("Клиент"));
    EXPECT_EQ(accessibleName(tab().DBEdit14), QStringLiteral("Допол."));
    EXPECT_EQ(accessibleName(tab().DBDateEdit1->lineEdit()), QStringLiteral("Дата разм."));
    EXPECT_EQ(accessibleName(tab().DBDateEdit2->lineEdit()), QStringLiteral("Дата оплаты"));
    EXPECT_EQ(accessibleName(tab().DateEdit1->lineEdit()), QStringLiteral("Ордер"));
    EXPECT_EQ(accessibleName(tab().Edit2), tab().Edit2->toolTip());
    EXPECT_EQ(accessibleName(tab().SpeedButton21), QStringLiteral("Удалить фактуру"));
    EXPECT_EQ(accessibleName(tab().SpeedButton13), QStringLiteral("< Новый заказ >"));
    EXPECT_EQ(accessibleName(find<DBEdit>("DBEdit1")), QStringLiteral("Наименование"));
    EXPECT_EQ(accessibleName(tab().DBText3), QStringLiteral("120.50"));
    EXPECT_EQ(tab().DBText3->accessibleDescription(), QStringLiteral("Сумма фактуры"));
    EXPECT_EQ(tab().DBText2->accessibleDescription(), QStringLiteral("Оплаченная сумма"));

    // Every edit, button and grid of every tab has a name (data texts are named by their value;
    // the parts of a grid, such as its corner button, belong to the grid).
    for (QWidget* w : form().findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QHeaderView*>(w));
        if (!control || qobject_cast<DBText*>(w) || qobject_cast<QAbstractItemView*>(w->parentWidget())) continue;
        EXPECT_FALSE(accessibleName(w).trimmed().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

TEST_F(ProgramTest, AMissingTableIsReportedAndTheRestOfTheStartIsSkipped) {
    fillSmallDatabase();
    std::filesystem::remove(dir.file("client.DBF"));
    start();

    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("client"), std::string::npos) << messages.errors()[0];
    EXPECT_TRUE(dm().Table1.active());
    for (TTable* t : {&dm().Table5, &dm().Table6, &dm().Table7, &dm().Table12}) EXPECT_FALSE(t->active()) << t->name();
    EXPECT_EQ(dm().Table11.databaseName(), dir.dir());
    EXPECT_FALSE(form().startTime().isValid());
    EXPECT_EQ(tab().DBGrid5->dataSource(), nullptr);
    EXPECT_EQ(form().clientsTab()->DBGrid4->dataSource(), nullptr);
    // The program goes on with what it has: every window exists and the goods are shown.
    EXPECT_TRUE(Form11 && Form10 && Form4);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().goodsTab()->DBGrid1->model()->rowCount(), 1);
}

TEST_F(ProgramTest, ASecondCopyOnTheSameDatabaseSaysSoAndEndsBeforeItOpensATable) {
    fillSmallDatabase();
    start();
    TDM* firstModule = DM;
    TForm1* firstWindow = Form1;

    EXPECT_EQ(Program::start(dir.dir(), messages), nullptr);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Программа уже работает с базой данных в каталоге " +
                                                            dir.path().string() + ". Вторая копия не запускается."});
    EXPECT_TRUE(messages.errors().empty());
    // The second copy made nothing: the first one's module and window are the program's.
    EXPECT_EQ(DM, firstModule);
    EXPECT_EQ(Form1, firstWindow);
    EXPECT_TRUE(dm().Table6.active());

    // Once the first copy has ended, the next one starts.
    program.reset();
    messages.clear();
    program = Program::start(dir.dir(), messages);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dm().Table6.active());
}

// A database directory that exists but cannot be opened to take the lock (here a link that
// leads to itself; a directory that may be entered but not read is tested with the lock) is
// named, and nothing starts.
TEST_F(ProgramTest, ADatabaseDirectoryWhoseLockCannotBeHadIsNamedAndNothingStarts) {
    const std::string database = dir.file("loop");
    std::filesystem::create_directory_symlink("loop", database);
    EXPECT_EQ(Program::start(database + "/", messages), nullptr);
    EXPECT_EQ(messages.messages(),
              std::vector<std::string>{"Каталог базы данных " + database + " нельзя открыть: системная ошибка " +
                                       std::to_string(ELOOP) + " (" + std::strerror(ELOOP) +
                                       "). Без этого программа не может убедиться, что с его таблицами не работает "
                                       "другая её копия, и не запускается."});
    EXPECT_TRUE(messages.errors().empty());
    EXPECT_EQ(DM, nullptr);
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(ProgramTest, TheTablesAreFoundInTheDatabaseDirectoryWhateverTheWorkingDirectory) {
    fillSmallDatabase();
    TempDir elsewhere;
    struct WorkingDirectory {
        QString before = QDir::currentPath();
        ~WorkingDirectory() { QDir::setCurrent(before); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(elsewhere.path().string())));
    start();
    for (TTable* t : {&dm().Table1, &dm().Table5, &dm().Table6, &dm().Table7, &dm().Table12})
        EXPECT_TRUE(t->active()) << t->name();
    // The recomputation reopens the line file in the database directory too.
    QTest::mouseClick(tab().Button11, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
    EXPECT_EQ(column("sv_zakaz.DBF", "СУМ_С_НДС")[0], "41");
}

TEST_F(ProgramTest, AnEmptyHeaderTableShowsEmptyFieldsAndEveryLine) {
    put("zakaz.DBF", {line(1, "2", "10"), line(2, "1", "5"), line(3, "3", "7")});
    start();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(tab().DBEdit11->text(), QString());
    EXPECT_EQ(tab().DBEdit8->text(), QString());
    EXPECT_EQ(tab().DBText1->text(), QString());
    EXPECT_EQ(tab().DBText3->text(), QString());
    EXPECT_EQ(tab().DBDateEdit1->text(), QString());
    EXPECT_EQ(tab().DBGrid5->model()->rowCount(), 3);
    EXPECT_FALSE(dm().Table7.filtered());
}

TEST_F(ProgramTest, DatesShowWithFourDigitYears) {
    put("sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}, {"ДАТА_РАЗ", "05.03.2000"}, {"ДАТА_ОПЛ", "15.04.2000"}}});
    start();
    EXPECT_EQ(tab().DBDateEdit1->text(), QStringLiteral("05.03.2000"));
    EXPECT_EQ(tab().DBDateEdit2->text(), QStringLiteral("15.04.2000"));
}

// Takes the addresses the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(ProgramTest, TheWebAddressLabelShowsTheSettingAndOpensIt) {
    SettingsStore().writeString(QStringLiteral("program"), QStringLiteral("webAddress"),
                                QStringLiteral("https://firm.example.org/"));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    start();
    form().PageControl1->setCurrentIndex(0);
    QLabel* label = find<QLabel>("Label1");
    EXPECT_EQ(label->text(), QStringLiteral("https://firm.example.org/"));
    EXPECT_EQ(textColourOf(label), QColor(Qt::blue));
    QTest::mouseClick(label, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    SettingsStore().removeGroup(QStringLiteral("program"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("https://firm.example.org/")));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MenuTab::webAddress(), QStringLiteral("https://www.example.com"));
}

TEST_F(ProgramTest, AVeryLongWebAddressIsShownCutToTheColumnAndOpenedWhole) {
    const QString address = QStringLiteral("https://firm.example.org/") + QString(100000, QLatin1Char('a'));
    SettingsStore().writeString(QStringLiteral("program"), QStringLiteral("webAddress"), address);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    start();
    form().PageControl1->setCurrentIndex(0);
    QTest::qWait(50);
    auto* label = find<ClickableLabel>("Label1");
    QTest::mouseClick(label, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    SettingsStore().removeGroup(QStringLiteral("program"));

    // The window keeps its size, and "Выход" lies inside it.
    EXPECT_EQ(form().frameGeometry().size(), QSize(TForm1::kOuterWidth, TForm1::kOuterHeight));
    auto* exit = find<QPushButton>("Button3");
    EXPECT_TRUE(form().rect().contains(QRect(exit->mapTo(&form(), QPoint(0, 0)), exit->size())));
    EXPECT_TRUE(exit->isVisible());
    // The label shows the start of the address as far as its column goes, the tooltip more.
    EXPECT_LE(label->mapTo(&form(), QPoint(label->width(), 0)).x(), form().width());
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("https://firm.example.org/aaa"))) << label->text().left(80).toStdString();
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_TRUE(label->toolTip().startsWith(QStringLiteral("https://firm.example.org/aaa")));
    EXPECT_LT(label->toolTip().size(), 1000);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(address)) << "the whole address is opened";
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProgramTest, ExitClosesTheMainWindowAndEndsTheProgram) {
    start();
    QSignalSpy closed(&form(), &TForm1::closed);
    form().PageControl1->setCurrentIndex(0);
    QTest::mouseClick(find<QPushButton>("Button3"), Qt::LeftButton);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(closed.count(), 1);
}

}  // namespace

#include "test_program.moc"
