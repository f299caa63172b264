// The tab "Список товаров": the goods grid and its navigator, under a strip of commands.
#include "reference/goods_tab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/schema.h"
#include "data/table.h"
#include "rules/document_requisites.h"
#include "rules/vat_rates.h"
#include "reference/goods_spreadsheet.h"
#include "rules/reference_rules.h"
#include "widgets/as_you_type_search.h"
#include "widgets/colours.h"
#include "widgets/component_name.h"
#include "widgets/control_events.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dropdown_button.h"
#include "widgets/guard.h"
#include "widgets/icons.h"
#include "widgets/message_box.h"

GoodsTab::GoodsTab(TDM& dm, TForm1&, QWidget* parent) : QWidget(parent), dm_(dm) {
    buildStrip();
    buildGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Panel3);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBNavigator1, 0, Qt::AlignLeft);

    // The grid's columns in the menu's order: "№", "Артикул", "Наименование". No column is
    // red until the user picks a mode.
    search_ = std::make_unique<AsYouTypeSearch>(
        dm_.Table1,
        std::vector<SearchMode>{{N3, QStringLiteral("ТОВАР"), 0},
                                {N4, QStringLiteral("АРТИКУЛ"), 2},
                                {N5, QStringLiteral("ОПИСАНИЕ"), 3}},
        Edit1, DBGrid1);
    connectHandlers();
}

GoodsTab::~GoodsTab() = default;

void GoodsTab::buildStrip() {
    Panel3 = named(new QWidget(this), "Panel3");
    Panel3->setFixedHeight(40);
    // The icon buttons of this strip carry no hint.
    SpeedButton16 = makeIconButton(Panel3, "SpeedButton16", Picture::NewPage, QStringLiteral("Новый товар"),
                                   QString(), 25);
    Button14 = named(new QPushButton(QStringLiteral("Новый товар"), Panel3), "Button14");

    // The search-mode menu: three radio items, the number mode checked at every start.
    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    N3 = addSearchMode(PopupMenu2, "N3", QStringLiteral("По номеру"));
    N4 = addSearchMode(PopupMenu2, "N4", QStringLiteral("По артикулу"));
    N5 = addSearchMode(PopupMenu2, "N5", QStringLiteral("По наименованию"));
    N3->setChecked(true);
    RxSpeedButton1 = named(new DropDownButton(Panel3), "RxSpeedButton1");
    RxSpeedButton1->setDropDownMenu(PopupMenu2);
    RxSpeedButton1->setAccessibleName(QStringLiteral("Режим поиска"));
    RxSpeedButton1->setFixedSize(17, 22);

    Edit1 = named(new QLineEdit(Panel3), "Edit1");
    Edit1->setFixedWidth(80);
    Edit1->setToolTip(QStringLiteral("Поиск"));
    setControlName(Edit1, QStringLiteral("Поиск"));
    setBackground(Edit1, kSearchGrey);
    SpeedButton19 = makeIconButton(Panel3, "SpeedButton19", Picture::Page,
                                   QStringLiteral("Открыть в электронной таблице"), QString(), 25);
    SpeedButton17 = makeIconButton(Panel3, "SpeedButton17", Picture::Calculator,
                                   QStringLiteral("Пересчитать цены"), QString(), 25);
    Button22 = named(new QPushButton(QStringLiteral("Ставка НДС"), Panel3), "Button22");
    Button22->setToolTip(QStringLiteral("Перевести товары с прежней основной ставки НДС на ставку в силе"));

    auto* strip = new QHBoxLayout(Panel3);
    strip->setContentsMargins(4, 4, 4, 4);
    strip->setSpacing(3);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton16), static_cast<QWidget*>(Button14),
                       static_cast<QWidget*>(RxSpeedButton1), static_cast<QWidget*>(Edit1),
                       static_cast<QWidget*>(SpeedButton19), static_cast<QWidget*>(SpeedButton17),
                       static_cast<QWidget*>(Button22)})
        strip->addWidget(w);
    strip->addStretch(1);
}

void GoodsTab::buildGrid() {
    DBGrid1 = named(new DBGrid(this), "DBGrid1");
    DBGrid1->setOptions(DBGrid::Editing | DBGrid::Indicator | DBGrid::ColumnResize | DBGrid::ConfirmDelete |
                        DBGrid::Tabs | DBGrid::Titles);
    const QColor aqua(0, 255, 255);
    DBGrid1->addColumn(QStringLiteral("ТОВАР"), QStringLiteral("№"), 40).setReadOnly(true).setBackground(aqua);
    DBGrid1->addColumn(QStringLiteral("КОД"), QStringLiteral("Гр."), 20);
    DBGrid1->addColumn(QStringLiteral("АРТИКУЛ"), QStringLiteral("Артикул"), 67);
    DBGrid1->addColumn(QStringLiteral("ОПИСАНИЕ"), QStringLiteral("Наименование"), 220);
    DBGrid1->addColumn(QStringLiteral("СТРАНА"), QStringLiteral("Страна"), 70);
    DBGrid1->addColumn(QStringLiteral("ГТД"), QStringLiteral("Номер ГТД"), 70);
    DBGrid1->addColumn(QStringLiteral("ЕД_ИЗМ"), QStringLiteral("Ед.изм."), 45);
    // A rate typed is taken when it is in force today for the firm's tax regime.
    DBGrid1->addColumn(QStringLiteral("НДС"), QString(), 30)
        .setTextForms([](const QString& text) { return QString::fromStdString(shownRate(text.toStdString())); },
                      [this](const QString& typed) {
                          const VatRateTable rates = VatRateTable::load(dm_.Table1.databaseName());
                          return QString::number(rates.parseEntry(typed.toStdString(), today(), firmRegime(dm_)));
                      });
    DBGrid1->addColumn(QStringLiteral("Ц_ПОСТ"), QStringLiteral("Цена пост."), 60);
    DBGrid1->addColumn(QStringLiteral("НАЦ_ЦП"), QStringLiteral("Нац. %"), 40);
    DBGrid1->addColumn(QStringLiteral("Ц_РЕАЛ"), QStringLiteral("Цена реал."), 60);
    DBGrid1->setAccessibleName(QStringLiteral("Список товаров"));
    DBGrid1->setDataSource(&dm_.DataSource1);

    DBNavigator1 = named(new DBNavigator(this), "DBNavigator1");
    DBNavigator1->setDataSource(&dm_.DataSource1);
    DBNavigator1->setVisibleButtons(DBNavigator::First | DBNavigator::Prior | DBNavigator::Next |
                                    DBNavigator::Last | DBNavigator::Post);
    DBNavigator1->setAccessibleName(QStringLiteral("Товары: навигатор"));
    DBNavigator1->setFixedSize(5 * 25, 22);
}

void GoodsTab::connectHandlers() {
    auto* editEvents = new ControlEvents(Edit1);
    connectGuarded(Button14, &QPushButton::clicked, this, [this] { Button14Click(); });
    connectGuarded(SpeedButton16, &QToolButton::clicked, this, [this] { SpeedButton16Click(); });
    connectGuarded(N3, &QAction::triggered, this, [this] { N3Click(); });
    connectGuarded(N4, &QAction::triggered, this, [this] { N4Click(); });
    connectGuarded(N5, &QAction::triggered, this, [this] { N5Click(); });
    connectGuarded(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connectGuarded(editEvents, &ControlEvents::entered, this, [this] { Edit1Enter(); });
    connectGuarded(editEvents, &ControlEvents::left, this, [this] { Edit1Exit(); });
    connectGuarded(SpeedButton17, &QToolButton::clicked, this, [this] { SpeedButton17Click(); });
    connectGuarded(SpeedButton19, &QToolButton::clicked, this, [this] { SpeedButton19Click(); });
    connectGuarded(Button22, &QPushButton::clicked, this, [this] { Button22Click(); });
}

// --- handlers

void GoodsTab::Button14Click() {
    newGood(dm_);
    DBGrid1->focusCell(1);   // the new good's row, ready to be typed in from its group
}

void GoodsTab::SpeedButton16Click() { Button14->click(); }

void GoodsTab::N3Click() { search_->chooseMode(N3); }
void GoodsTab::N4Click() { search_->chooseMode(N4); }
void GoodsTab::N5Click() { search_->chooseMode(N5); }

void GoodsTab::Edit1Change() { search_->search(); }

void GoodsTab::Edit1Enter() { setBackground(Edit1, kSearchGrey); }
void GoodsTab::Edit1Exit() { setBackground(Edit1, QColor(255, 255, 255)); }

void GoodsTab::SpeedButton17Click() { recomputeSalePrices(dm_); }

void GoodsTab::Button22Click() { moveGoodsToStandardRate(dm_, today(), appMessages()); }

void GoodsTab::SpeedButton19Click() {
    TTable& goods = dm_.Table1;
    // The code page of the file as the open table read it; a closed table's file is taken to
    // be in the code page new tables are written in.
    const CodePageId codePage = goods.codePage() ? goods.codePage()->id() : kNewTableCodePage;
    std::string file = goods.filePath();
    if (goods.active() && !keepsDeletedRecords(goods)) {
        // On a server the goods are no file: the spreadsheet gets a copy of them as one, in a
        // folder of this copy's own.
        file = goods.databaseName() + "spreadsheet/" + goods.tableName();
        writeTableFile(goods, file);
    }
    openInSpreadsheet(QString::fromStdString(file), codePage, appMessages());
}
