// The client card "Карточка клиента" (TForm13): every field of the current client, shown modally.
#include "reference/client_card.h"

#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "data/data_module.h"
#include "widgets/colours.h"
#include "widgets/db_edit.h"
#include "widgets/db_navigator.h"
#include "widgets/db_text.h"
#include "widgets/guard.h"
#include "widgets/placement.h"

TForm13* Form13 = nullptr;

namespace {

const QColor kTeal(0, 128, 128);

// Two columns of label and edit: labels at the column's left, edits after them.
constexpr int kLeftLabel = 8, kLeftEdit = 62, kLeftWidth = 160;
constexpr int kRightLabel = 232, kRightEdit = 290, kRightWidth = 163;
constexpr int kRowHeight = 24, kEditHeight = 21;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    setTextColour(label, kTeal);
    label->adjustSize();
    label->move(left, top + 3);
    return label;
}

// An edit bound to a field of the client table; `limit` 0 leaves the field's width as the
// most characters it takes.
DBEdit* makeEdit(QWidget* parent, const char* name, TDataSource* source, const char* field, int limit, int left,
                 int top, int width, QLabel* label) {
    auto* edit = new DBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(source);
    edit->setDataField(QString::fromUtf8(field));
    edit->setMaxLength(limit);
    edit->setGeometry(left, top, width, kEditHeight);
    setLabelFor(label, edit);
    return edit;
}

QFrame* makeRule(QWidget* parent, const char* name, int left, int top, int width) {
    auto* rule = new QFrame(parent);
    rule->setObjectName(QString::fromLatin1(name));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(left, top, width, 2);
    return rule;
}

}  // namespace

TForm13::TForm13(TDM& dm, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint), dm_(dm), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Карточка клиента"));
    setModal(true);
    // The main window's font, which the places of the controls are laid out for.
    if (mainWindow_) setFont(mainWindow_->font());
    TDataSource* clients = &dm_.DataSource5;

    // Top lines: the code (red, read only) and the name across the whole card.
    int y = 8;
    Label1 = makeLabel(this, "Label1", QStringLiteral("Код "), kLeftLabel, y);
    DBText1 = new DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(clients);
    DBText1->setDataField(QStringLiteral("КОД_КЛ"));
    setTextColour(DBText1, QColor(255, 0, 0));
    QFont bold = DBText1->font();
    bold.setBold(true);
    DBText1->setFont(bold);
    DBText1->setGeometry(kLeftEdit, y + 3, 80, 17);
    Label1->setBuddy(DBText1);
    y += kRowHeight;
    Label2 = makeLabel(this, "Label2", QStringLiteral("Клиент "), kLeftLabel, y);
    DBEdit1 = makeEdit(this, "DBEdit1", clients, "КЛИЕНТ", 50, kLeftEdit, y, kRightEdit + kRightWidth - kLeftEdit, Label2);

    // Left column: address and telephone, then the bank below a rule.
    const int columnsTop = y + kRowHeight + 4;
    y = columnsTop;
    Label3 = makeLabel(this, "Label3", QStringLiteral("Город "), kLeftLabel, y);
    DBEdit2 = makeEdit(this, "DBEdit2", clients, "ГОРОД", 15, kLeftEdit, y, kLeftWidth, Label3);
    y += kRowHeight;
    Label4 = makeLabel(this, "Label4", QStringLiteral("Адрес "), kLeftLabel, y);
    DBEdit3 = makeEdit(this, "DBEdit3", clients, "АДРЕС", 50, kLeftEdit, y, kLeftWidth, Label4);
    y += kRowHeight;
    Label5 = makeLabel(this, "Label5", QStringLiteral("Тел"), kLeftLabel, y);
    DBEdit4 = makeEdit(this, "DBEdit4", clients, "ТЕЛ", 10, kLeftEdit, y, kLeftWidth, Label5);
    y += kRowHeight + 2;
    const int bankRule = y;
    Bevel1 = makeRule(this, "Bevel1", kLeftLabel, bankRule, kLeftEdit + kLeftWidth - kLeftLabel);
    const int bankTop = bankRule + 8;
    y = bankTop;
    Label6 = makeLabel(this, "Label6", QStringLiteral("Банк"), kLeftLabel, y);
    DBEdit5 = makeEdit(this, "DBEdit5", clients, "БАНК", 20, kLeftEdit, y, kLeftWidth, Label6);
    y += kRowHeight;
    Label7 = makeLabel(this, "Label7", QStringLiteral("р/с"), kLeftLabel, y);
    DBEdit6 = makeEdit(this, "DBEdit6", clients, "Н_СЧЕТА", 20, kLeftEdit, y, kLeftWidth, Label7);
    y += kRowHeight;
    Label8 = makeLabel(this, "Label8", QStringLiteral("к/с"), kLeftLabel, y);
    DBEdit7 = makeEdit(this, "DBEdit7", clients, "Н_КОР", 20, kLeftEdit, y, kLeftWidth, Label8);
    y += kRowHeight;
    Label9 = makeLabel(this, "Label9", QStringLiteral("ИНН"), kLeftLabel, y);
    DBEdit8 = makeEdit(this, "DBEdit8", clients, "Н_ИНН", 20, kLeftEdit, y, kLeftWidth, Label9);
    y += kRowHeight;
    Label10 = makeLabel(this, "Label10", QStringLiteral("БИК"), kLeftLabel, y);
    DBEdit9 = makeEdit(this, "DBEdit9", clients, "БИК", 20, kLeftEdit, y, kLeftWidth, Label10);
    const int columnsBottom = y + kRowHeight;

    // Right column: legal address and papers level with "Город ", the classification codes
    // below a rule level with "Банк", the contract below a second rule.
    y = columnsTop;
    Label11 = makeLabel(this, "Label11", QStringLiteral("Юр.адрес"), kRightLabel, y);
    DBEdit10 = makeEdit(this, "DBEdit10", clients, "ЮР_АДРЕС", 50, kRightEdit, y, kRightWidth, Label11);
    y += kRowHeight;
    Label12 = makeLabel(this, "Label12", QStringLiteral("Паспорт"), kRightLabel, y);
    DBEdit11 = makeEdit(this, "DBEdit11", clients, "ПАСПОРТ", 50, kRightEdit, y, kRightWidth, Label12);
    y += kRowHeight;
    Label13 = makeLabel(this, "Label13", QStringLiteral("Св-во"), kRightLabel, y);
    DBEdit12 = makeEdit(this, "DBEdit12", clients, "СВИДЕТ", 50, kRightEdit, y, kRightWidth, Label13);
    Bevel2 = makeRule(this, "Bevel2", kRightLabel, bankRule, kRightEdit + kRightWidth - kRightLabel);
    y = bankTop;
    Label14 = makeLabel(this, "Label14", QStringLiteral("ОКОНХ"), kRightLabel, y);
    DBEdit13 = makeEdit(this, "DBEdit13", clients, "ОКОНХ", 10, kRightEdit, y, kRightWidth, Label14);
    y += kRowHeight;
    Label15 = makeLabel(this, "Label15", QStringLiteral("ОКПО"), kRightLabel, y);
    DBEdit14 = makeEdit(this, "DBEdit14", clients, "ОКПО", 10, kRightEdit, y, kRightWidth, Label15);
    y += kRowHeight + 2;
    Bevel3 = makeRule(this, "Bevel3", kRightLabel, y, kRightEdit + kRightWidth - kRightLabel);
    y += 8;
    Label16 = makeLabel(this, "Label16", QStringLiteral("№ догов"), kRightLabel, y);
    DBEdit15 = makeEdit(this, "DBEdit15", clients, "Н_ДОГОВ", 0, kRightEdit, y, kRightWidth, Label16);
    y += kRowHeight;
    Label17 = makeLabel(this, "Label17", QStringLiteral("Дата"), kRightLabel, y);
    DBEdit16 = makeEdit(this, "DBEdit16", clients, "ДАТА_ДОГОВ", 0, kRightEdit, y, kRightWidth, Label17);

    // Along the bottom: the navigator on the client table and "Закрыть" at the right.
    const int bottom = columnsBottom + 6;
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(clients);
    DBNavigator1->setVisibleButtons(DBNavigator::First | DBNavigator::Prior | DBNavigator::Next |
                                    DBNavigator::Last | DBNavigator::Post);
    DBNavigator1->setAccessibleName(QStringLiteral("Клиенты: навигатор"));
    DBNavigator1->setGeometry(kLeftLabel, bottom, 5 * 25, 25);
    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("Закрыть"));
    // Enter in an edit does not close the card.
    Button1->setAutoDefault(false);
    Button1->setGeometry(kRightEdit + kRightWidth - 75, bottom, 75, 25);

    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    placement_ = new SecondaryPlacement(this, mainWindow_, QSize(kOuterWidth, kOuterHeight), OuterSize::Fixed);
}

TForm13::~TForm13() {
    if (Form13 == this) Form13 = nullptr;
}

void TForm13::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Being modal, the card becomes active when it is shown; a message box it opens does not
    // make it start over when it closes.
    if (!event->spontaneous()) guard([this] { FormActivate(); });
}

void TForm13::hideEvent(QHideEvent* event) {
    for (DBEdit* edit : findChildren<DBEdit*>())
        if (edit->pending()) guard([edit] { edit->writeField(); });
    QDialog::hideEvent(event);
}

void TForm13::FormActivate() { placement_->place(); }

void TForm13::Button1Click() { close(); }
