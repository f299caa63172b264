// The goods chooser "Выбор товара": finds a good as the user types and copies it into the current invoice line.
#include "reference/goods_chooser.h"

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <string>

#include "data/data_module.h"
#include "data/table.h"
#include "rules/invoice_rules.h"
#include "widgets/as_you_type_search.h"
#include "widgets/colours.h"
#include "widgets/db_grid.h"
#include "widgets/dropdown_button.h"
#include "widgets/control_events.h"
#include "widgets/guard.h"
#include "widgets/ok_cancel_strip.h"
#include "widgets/placement.h"
#include "widgets/settings_store.h"

TForm10* Form10 = nullptr;

const char* const TForm10::kSettingsGroup = "Form10";

namespace {

int windowStateCode(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized) return 1;
    if (states & Qt::WindowMaximized) return 2;
    return 0;
}

Qt::WindowStates windowStateOf(int code, Qt::WindowStates current) {
    current &= ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (code == 1) return current | Qt::WindowMinimized;
    if (code == 2) return current | Qt::WindowMaximized;
    return current;
}

QString checkedKey(const QAction* item) { return item->objectName() + QStringLiteral(".Checked"); }

}  // namespace

TForm10::TForm10(TDM& dm, InvoiceRules& rules, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      dm_(dm),
      rules_(rules),
      mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Выбор товара"));
    // Where there is no frame (the offscreen platform, X without a window manager) the
    // client area stays 374 x 370.
    placement_ = new SecondaryPlacement(this, mainWindow_, QSize(kOuterWidth, kOuterHeight), OuterSize::Fixed);

    // --- the search-mode menu: three radio items, the number mode checked at first
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = addSearchMode(PopupMenu1, "N1", QStringLiteral("По номеру"));
    N2 = addSearchMode(PopupMenu1, "N2", QStringLiteral("По артикулу"));
    N3 = addSearchMode(PopupMenu1, "N3", QStringLiteral("По наименованию"));
    N1->setChecked(true);

    // --- top strip: the mode button and the search field
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 3, 4, 3);
    topLayout->setSpacing(2);
    RxSpeedButton1 = new DropDownButton(top);
    RxSpeedButton1->setObjectName(QStringLiteral("RxSpeedButton1"));
    RxSpeedButton1->setDropDownMenu(PopupMenu1);
    RxSpeedButton1->setFixedSize(22, 22);
    RxSpeedButton1->setToolTip(QStringLiteral("Режим поиска"));
    RxSpeedButton1->setAccessibleName(QStringLiteral("Режим поиска"));
    Edit1 = new QLineEdit(top);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(80);
    Edit1->setToolTip(QStringLiteral("Поиск"));
    Edit1->setAccessibleName(QStringLiteral("Поиск"));
    setBackground(Edit1, kSearchGrey);
    topLayout->addWidget(RxSpeedButton1);
    topLayout->addWidget(Edit1);
    topLayout->addStretch(1);

    // --- the goods grid: no editing and no indicator, but Ctrl+Delete deletes after a question
    RxDBGrid1 = new DBGrid(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setAccessibleName(QStringLiteral("Товары"));
    RxDBGrid1->setOptions(DBGrid::Titles | DBGrid::ColumnResize | DBGrid::RowSelect |
                          DBGrid::AlwaysShowSelection | DBGrid::ConfirmDelete);
    RxDBGrid1->addColumn(QStringLiteral("ТОВАР"), QStringLiteral("Код"), 40);
    RxDBGrid1->addColumn(QStringLiteral("АРТИКУЛ"), QStringLiteral("Артикул"), 90);
    RxDBGrid1->addColumn(QStringLiteral("ОПИСАНИЕ"), QStringLiteral("Наименование"), 150);
    RxDBGrid1->addColumn(QStringLiteral("Ц_РЕАЛ"), QStringLiteral("Цена"), 60);
    RxDBGrid1->setDataSource(&dm_.DataSource1);

    // --- bottom strip: OK and Отмена; Enter on either (when it has the focus) presses it
    QWidget* bottom = makeOkCancelStrip(this, "Panel2", Button1, Button2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(RxDBGrid1, 1);
    layout->addWidget(bottom);
    setTabOrder(Edit1, RxDBGrid1);
    setTabOrder(RxDBGrid1, Button1);
    setTabOrder(Button1, Button2);

    search_ = std::make_unique<AsYouTypeSearch>(
        dm_.Table1,
        std::vector<SearchMode>{{N1, QStringLiteral("ТОВАР"), 0},
                                {N2, QStringLiteral("АРТИКУЛ"), 1},
                                {N3, QStringLiteral("ОПИСАНИЕ"), 2}},
        Edit1, RxDBGrid1);

    // --- handlers
    auto* formEvents = new ControlEvents(this);
    auto* editEvents = new ControlEvents(Edit1);
    connectGuarded(formEvents, &ControlEvents::activated, this, [this] { FormActivate(); });
    connectGuarded(formEvents, &ControlEvents::closed, this, [this] { FormClose(); });
    connectGuarded(N1, &QAction::triggered, this, [this] { N1Click(); });
    connectGuarded(N2, &QAction::triggered, this, [this] { N2Click(); });
    connectGuarded(N3, &QAction::triggered, this, [this] { N3Click(); });
    connectGuarded(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connectGuarded(editEvents, &ControlEvents::entered, this, [this] { Edit1Enter(); });
    connectGuarded(editEvents, &ControlEvents::left, this, [this] { Edit1Exit(); });
    connectGuarded(editEvents, &ControlEvents::keyPressed, this, [this](QKeyEvent* e) { Edit1KeyPress(e); });
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // The search mode also survives a run that ends while the chooser is open.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { saveSettings(); });
}

TForm10::~TForm10() {
    saveSettings();
    if (Form10 == this) Form10 = nullptr;
}

void TForm10::setLineGrid(QWidget* grid) { lineGrid_ = grid; }

// --- window

void TForm10::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        restoreSettings();
        // Placed and focused at once even where the window system is slow to activate it,
        // and asked to become active so that the user can type the search at once.
        guard([this] { FormActivate(); });
        activateWindow();
    }
    QWidget::showEvent(event);
}

void TForm10::hideEvent(QHideEvent* event) {
    saveSettings();
    QWidget::hideEvent(event);
}

void TForm10::restoreSettings() {
    SettingsStore store;
    const QString group = QString::fromLatin1(kSettingsGroup);
    const QAction* items[] = {N1, N2, N3};
    bool stored = false;
    for (const QAction* item : items) stored = stored || store.contains(group, checkedKey(item));
    if (stored) {
        // Exactly one mode is checked: the first stored as checked, the number mode if none is.
        QAction* checked = N1;
        for (QAction* item : {N1, N2, N3})
            if (store.readBool(group, checkedKey(item), false)) {
                checked = item;
                break;
            }
        checked->setChecked(true);
    }
    if (store.contains(group, QStringLiteral("WindowState"))) {
        const Qt::WindowStates wanted = windowStateOf(store.readInt(group, QStringLiteral("WindowState")), windowState());
        if (wanted != windowState()) setWindowState(wanted);
    }
}

void TForm10::saveSettings() {
    SettingsStore store;
    const QString group = QString::fromLatin1(kSettingsGroup);
    for (const QAction* item : {N1, N2, N3}) store.writeBool(group, checkedKey(item), item->isChecked());
    store.writeInt(group, QStringLiteral("WindowState"), windowStateCode(windowState()));
    store.sync();
}

void TForm10::leaveToLineGrid() {
    if (lineGrid_) {
        lineGrid_->window()->activateWindow();
        lineGrid_->setFocus(Qt::OtherFocusReason);
    } else if (mainWindow_) {
        mainWindow_->activateWindow();
    }
}

// --- handlers

void TForm10::FormActivate() {
    placement_->place();
    search_->colourColumns();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm10::N1Click() { search_->chooseMode(N1); }
void TForm10::N2Click() { search_->chooseMode(N2); }
void TForm10::N3Click() { search_->chooseMode(N3); }

void TForm10::Edit1Change() { search_->search(); }

void TForm10::Edit1Enter() { setBackground(Edit1, kSearchGrey); }

void TForm10::Edit1Exit() { setBackground(Edit1, QColor(255, 255, 255)); }

void TForm10::Edit1KeyPress(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ControlModifier)) {
        // Only moves to "OK": the next Enter, on the button, presses it.
        Button1->setFocus(Qt::OtherFocusReason);
        event->accept();
    }
}

void TForm10::Button1Click() {
    rules_.copyGoodToLine();
    hide();
    leaveToLineGrid();
}

void TForm10::Button2Click() {
    hide();
    leaveToLineGrid();
}

void TForm10::FormClose() {
    // Closing only hides the window; the settings are written as it hides.
}

