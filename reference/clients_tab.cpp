// The tab "Клиенты": the client grid and its navigator, under a strip of commands.
#include "reference/clients_tab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "reference/client_card.h"
#include "rules/reference_rules.h"
#include "reference/sales_window.h"
#include "widgets/as_you_type_search.h"
#include "widgets/colours.h"
#include "widgets/component_name.h"
#include "widgets/db_grid.h"
#include "widgets/db_navigator.h"
#include "widgets/dropdown_button.h"
#include "widgets/guard.h"
#include "widgets/icons.h"

ClientsTab::ClientsTab(TDM& dm, TForm1&, QWidget* parent) : QWidget(parent), dm_(dm) {
    buildStrip();
    buildGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Panel4);
    layout->addWidget(DBGrid4, 1);
    layout->addWidget(DBNavigator5, 0, Qt::AlignLeft);

    // "Код" is the 1st column, "Название" the 2nd. No column is red until the user picks a mode.
    search_ = std::make_unique<AsYouTypeSearch>(
        dm_.Table5, std::vector<SearchMode>{{N6, QStringLiteral("КОД_КЛ"), 0}, {N7, QStringLiteral("КЛИЕНТ"), 1}},
        Edit5, DBGrid4);
    connectHandlers();
}

ClientsTab::~ClientsTab() = default;

void ClientsTab::buildStrip() {
    Panel4 = named(new QWidget(this), "Panel4");
    Panel4->setFixedHeight(40);
    const QString newClientHint = QStringLiteral("<Новый клиент>");
    SpeedButton23 = makeIconButton(Panel4, "SpeedButton23", Picture::NewPage, newClientHint, newClientHint, 25);
    Button2 = named(new QPushButton(QStringLiteral("Новый клиент"), Panel4), "Button2");

    // The search-mode menu: two radio items, the name mode checked at every start.
    PopupMenu3 = named(new QMenu(this), "PopupMenu3");
    N6 = addSearchMode(PopupMenu3, "N6", QStringLiteral("По коду клиента"));
    N7 = addSearchMode(PopupMenu3, "N7", QStringLiteral("По названию клиента"));
    N7->setChecked(true);
    RxSpeedButton3 = named(new DropDownButton(Panel4), "RxSpeedButton3");
    RxSpeedButton3->setDropDownMenu(PopupMenu3);
    RxSpeedButton3->setAccessibleName(QStringLiteral("Режим поиска"));
    RxSpeedButton3->setFixedSize(17, 22);

    // Light grey until the first search, then the colour of the last comparison.
    Edit5 = named(new QLineEdit(Panel4), "Edit5");
    Edit5->setFixedWidth(125);
    Edit5->setToolTip(QStringLiteral("Поиск"));
    setControlName(Edit5, QStringLiteral("Поиск"));
    setBackground(Edit5, kSearchGrey);
    const QString salesHint = QStringLiteral("Анализ продаж по клиенту");
    SpeedButton15 = makeIconButton(Panel4, "SpeedButton15", Picture::Magnifier, salesHint, salesHint, 25);
    const QString cardHint = QStringLiteral("Карточка клиента");
    SpeedButton14 = makeIconButton(Panel4, "SpeedButton14", Picture::Page, cardHint, cardHint, 25);

    auto* strip = new QHBoxLayout(Panel4);
    strip->setContentsMargins(4, 4, 4, 4);
    strip->setSpacing(3);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton23), static_cast<QWidget*>(Button2),
                       static_cast<QWidget*>(RxSpeedButton3), static_cast<QWidget*>(Edit5)})
        strip->addWidget(w);
    strip->addStretch(1);
    strip->addWidget(SpeedButton15);
    strip->addWidget(SpeedButton14);
}

void ClientsTab::buildGrid() {
    DBGrid4 = named(new DBGrid(this), "DBGrid4");
    DBGrid4->setOptions(DBGrid::Editing | DBGrid::Indicator | DBGrid::ColumnResize | DBGrid::AlwaysShowSelection |
                        DBGrid::ConfirmDelete | DBGrid::Tabs | DBGrid::Titles);
    // A double click opens the card; cells are edited by typing, Enter or F2.
    DBGrid4->setEditTriggers(DBGrid4->editTriggers() & ~QAbstractItemView::DoubleClicked);
    DBGrid4->addColumn(QStringLiteral("КОД_КЛ"), QStringLiteral("Код"), 40)
        .setReadOnly(true)
        .setBackground(QColor(0, 255, 255))
        .setFontColour(QColor(Qt::black));
    DBGrid4->addColumn(QStringLiteral("КЛИЕНТ"), QStringLiteral("Название"), 250)
        .setBackground(QColor(Qt::white))
        .setFontColour(QColor(Qt::black));
    DBGrid4->addColumn(QStringLiteral("ГОРОД"), QStringLiteral("Город"), 100);
    DBGrid4->addColumn(QStringLiteral("АДРЕС"), QStringLiteral("Адрес"), 134);
    DBGrid4->addColumn(QStringLiteral("ТЕЛ"), QStringLiteral("Тел."), 60);
    DBGrid4->setAccessibleName(QStringLiteral("Клиенты"));
    DBGrid4->setDataSource(&dm_.DataSource5);

    DBNavigator5 = named(new DBNavigator(this), "DBNavigator5");
    DBNavigator5->setDataSource(&dm_.DataSource5);
    DBNavigator5->setVisibleButtons(DBNavigator::First | DBNavigator::Prior | DBNavigator::Next |
                                    DBNavigator::Last | DBNavigator::Delete | DBNavigator::Post);
    DBNavigator5->setAccessibleName(QStringLiteral("Клиенты: навигатор"));
    DBNavigator5->setFixedSize(6 * 25, 22);
}

void ClientsTab::connectHandlers() {
    connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connectGuarded(SpeedButton23, &QToolButton::clicked, this, [this] { SpeedButton23Click(); });
    connectGuarded(N6, &QAction::triggered, this, [this] { N6Click(); });
    connectGuarded(N7, &QAction::triggered, this, [this] { N7Click(); });
    connectGuarded(Edit5, &QLineEdit::textChanged, this, [this] { Edit5Change(); });
    connectGuarded(DBGrid4, &QAbstractItemView::doubleClicked, this, [this] { DBGrid4DblClick(); });
    connectGuarded(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
    connectGuarded(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
}

// --- handlers

void ClientsTab::Button2Click() {
    newClient(dm_);
    DBGrid4->focusCell(1);   // the new client's row, ready to be typed in from its name
}

void ClientsTab::SpeedButton23Click() { Button2->click(); }

void ClientsTab::N6Click() { search_->chooseMode(N6); }
void ClientsTab::N7Click() { search_->chooseMode(N7); }

void ClientsTab::Edit5Change() { search_->search(); }

void ClientsTab::DBGrid4DblClick() { SpeedButton14Click(); }

void ClientsTab::setClientWindows(TForm13* card, TForm2* sales) {
    card_ = card;
    sales_ = sales;
    // The sales window, opened from the strip, leaves the strip's buttons free.
    if (sales_) sales_->keepClearOf(Panel4);
}

void ClientsTab::SpeedButton14Click() {
    if (card_) card_->exec();
}

void ClientsTab::SpeedButton15Click() {
    const std::string name = openSalesOfClient(dm_);
    if (sales_) sales_->showSales(QString::fromStdString(name));
}
