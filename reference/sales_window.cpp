// The sales window (TForm2): the invoices of one client, from which the user jumps to an invoice.
#include "reference/sales_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "rules/reference_rules.h"
#include "widgets/control_events.h"
#include "widgets/db_grid.h"
#include "widgets/guard.h"
#include "widgets/placement.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(TDM& dm, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), dm_(dm), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Продажи"));
    // The main window's font, for which the grid's column widths are given.
    if (mainWindow_) setFont(mainWindow_->font());
    placement_ = new SecondaryPlacement(this, mainWindow_, QSize(kOuterWidth, kOuterHeight), OuterSize::Opening);

    // Read only, the whole current row kept visible, Tab between columns; bound to the header
    // table from the first activation on.
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Продажи клиента"));
    DBGrid1->setOptions(DBGrid::Titles | DBGrid::ColumnResize | DBGrid::Tabs | DBGrid::RowSelect |
                        DBGrid::AlwaysShowSelection);
    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("НОМЕР_Ф"), QStringLiteral("№ фактуры"), 70);
    DBGrid1->addColumn(QStringLiteral("ДАТА_РАЗ"), QStringLiteral("Дата"), 70);
    DBGrid1->addColumn(QStringLiteral("СУМ_С_НДС"), QStringLiteral("Сумма"), 70);
    DBGrid1->setMinimumSize(120, 80);

    Button1 = new QPushButton(QStringLiteral("Перейти"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {Button1, Button2}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(true);   // Enter on the focused button presses it
        b->setMinimumWidth(75);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(8);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    setTabOrder(DBGrid1, Button1);
    setTabOrder(Button1, Button2);

    auto* formEvents = new ControlEvents(this);
    connectGuarded(formEvents, &ControlEvents::activated, this, [this] { FormActivate(); });
    connectGuarded(formEvents, &ControlEvents::closed, this, [this] { FormClose(); });
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::keepClearOf(const QWidget* strip) { placement_->keepClearOf(strip); }

void TForm2::showSales(const QString& clientName) {
    if (isVisible())
        raise();
    else
        showInFront(this);
    setWindowTitle(clientName);
}

// --- window

void TForm2::showEvent(QShowEvent* event) {
    // Placed and bound at once even where the window system is slow to activate it.
    if (!event->spontaneous()) guard([this] { FormActivate(); });
    QWidget::showEvent(event);
}

// --- handlers

void TForm2::FormActivate() {
    placement_->place();
    if (DBGrid1->dataSource() != &dm_.DataSource6) DBGrid1->setDataSource(&dm_.DataSource6);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TForm2::Button1Click() {
    if (showInvoices_) showInvoices_();
}

void TForm2::Button2Click() { close(); }

void TForm2::FormClose() { closeSalesOfClient(dm_); }
