// The client chooser "Выбор клиента": finds a client by name and writes it into the current invoice header.
#include "reference/client_chooser.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/table.h"
#include "rules/invoice_rules.h"
#include "widgets/as_you_type_search.h"
#include "widgets/colours.h"
#include "widgets/db_grid.h"
#include "widgets/control_events.h"
#include "widgets/guard.h"
#include "widgets/ok_cancel_strip.h"
#include "widgets/placement.h"

TForm11* Form11 = nullptr;


TForm11::TForm11(TDM& dm, InvoiceRules& rules, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), dm_(dm), rules_(rules), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Выбор клиента"));
    placement_ = new SecondaryPlacement(this, mainWindow_, QSize(kOuterWidth, kOuterHeight), OuterSize::Opening);

    // The search field across the whole width: bold black text on light grey.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedHeight(21);
    Edit1->setToolTip(QStringLiteral("Поиск по названию: Enter"));
    Edit1->setAccessibleName(QStringLiteral("Поиск"));
    QFont bold = Edit1->font();
    bold.setBold(true);
    Edit1->setFont(bold);
    setTextColour(Edit1, QColor(0, 0, 0));
    setBackground(Edit1, kSearchGrey);

    // The client grid: read only, the whole current row kept visible, Tab between columns.
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Клиенты"));
    DBGrid1->setOptions(DBGrid::Titles | DBGrid::ColumnResize | DBGrid::Tabs | DBGrid::RowSelect |
                        DBGrid::AlwaysShowSelection);
    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("КОД_КЛ"), QStringLiteral("№"), 28);
    DBGrid1->addColumn(QStringLiteral("КЛИЕНТ"), QStringLiteral("Клиент"), 240);

    QWidget* bottom = makeOkCancelStrip(this, "Panel1", Button1, Button2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Edit1);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(bottom);
    setTabOrder(Edit1, DBGrid1);
    setTabOrder(DBGrid1, Button1);
    setTabOrder(Button1, Button2);

    auto* formEvents = new ControlEvents(this);
    auto* editEvents = new ControlEvents(Edit1);
    connectGuarded(formEvents, &ControlEvents::activated, this, [this] { FormActivate(); });
    connectGuarded(editEvents, &ControlEvents::keyPressed, this, [this](QKeyEvent* e) { Edit1KeyPress(e); });
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TForm11::~TForm11() {
    if (Form11 == this) Form11 = nullptr;
}

// --- window

void TForm11::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // Placed, focused and bound at once even where the window system is slow to activate
        // it, and asked to become active so that the user can type the name at once.
        guard([this] { FormActivate(); });
        activateWindow();
    }
    QWidget::showEvent(event);
}

void TForm11::leave() {
    DBGrid1->setDataSource(nullptr);
    hide();
    showInFront(mainWindow_);
}

// --- handlers

void TForm11::FormActivate() {
    placement_->place();
    Edit1->setFocus(Qt::OtherFocusReason);
    DBGrid1->setDataSource(&dm_.DataSource5);
}

void TForm11::Edit1KeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return;
    if (event->modifiers() & Qt::ControlModifier) return;
    event->accept();
    TTable& clients = dm_.Table5;
    clients.setIndexFieldNames("КЛИЕНТ");
    // The text as typed: a leading blank is part of the key and sorts before every letter.
    clients.findNearest({Edit1->text().toStdString()});
}

void TForm11::Button1Click() {
    rules_.copyClientToHeader();
    leave();
}

void TForm11::Button2Click() { leave(); }

