// The client card "Карточка клиента" (TForm13): every field of the current client and its further requisites, shown modally.
#include "reference/client_card.h"

#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/table.h"
#include "rules/document_requisites.h"
#include "widgets/colours.h"
#include "widgets/db_edit.h"
#include "widgets/db_navigator.h"
#include "widgets/db_text.h"
#include "widgets/guard.h"
#include "widgets/placement.h"
#include "widgets/text_fields_panel.h"

TForm13* Form13 = nullptr;

namespace {

// Two columns of label and edit: labels at the column's left, edits after them.
constexpr int kLeftLabel = 8, kLeftEdit = 62, kLeftWidth = 160;
constexpr int kRightLabel = 232, kRightEdit = 290, kRightWidth = 163;
constexpr int kRowHeight = 24, kEditHeight = 21;
constexpr int kRuleGap = 10;   // the room a rule takes between two rows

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
    DBEdit1 = makeEdit(this, "DBEdit1", clients, "КЛИЕНТ", 50, kLeftEdit, y, kRightEdit + kRightWidth - kLeftEdit,
                       Label2);

    // The two columns, row by row: the left one with address and telephone, then the bank
    // below a rule; the right one with the legal address and papers level with "Город ", the
    // classification codes below a rule level with "Банк", the contract below a second rule.
    struct Row {
        QLabel* TForm13::*label;
        const char* labelName;
        const char* caption;
        DBEdit* TForm13::*edit;
        const char* editName;
        const char* field;
        int limit;     // 0: the field's width
        bool right;    // the right column
        int row;       // 0 is level with "Город "
        int rules;     // rules above it in its column
    };
    static const Row kRows[] = {
        {&TForm13::Label3, "Label3", "Город ", &TForm13::DBEdit2, "DBEdit2", "ГОРОД", 15, false, 0, 0},
        {&TForm13::Label4, "Label4", "Адрес ", &TForm13::DBEdit3, "DBEdit3", "АДРЕС", 50, false, 1, 0},
        {&TForm13::Label5, "Label5", "Тел", &TForm13::DBEdit4, "DBEdit4", "ТЕЛ", 10, false, 2, 0},
        {&TForm13::Label6, "Label6", "Банк", &TForm13::DBEdit5, "DBEdit5", "БАНК", 20, false, 3, 1},
        {&TForm13::Label7, "Label7", "р/с", &TForm13::DBEdit6, "DBEdit6", "Н_СЧЕТА", 20, false, 4, 1},
        {&TForm13::Label8, "Label8", "к/с", &TForm13::DBEdit7, "DBEdit7", "Н_КОР", 20, false, 5, 1},
        {&TForm13::Label9, "Label9", "ИНН", &TForm13::DBEdit8, "DBEdit8", "Н_ИНН", 20, false, 6, 1},
        {&TForm13::Label10, "Label10", "БИК", &TForm13::DBEdit9, "DBEdit9", "БИК", 20, false, 7, 1},
        {&TForm13::Label11, "Label11", "Юр.адрес", &TForm13::DBEdit10, "DBEdit10", "ЮР_АДРЕС", 50, true, 0, 0},
        {&TForm13::Label12, "Label12", "Паспорт", &TForm13::DBEdit11, "DBEdit11", "ПАСПОРТ", 50, true, 1, 0},
        {&TForm13::Label13, "Label13", "Св-во", &TForm13::DBEdit12, "DBEdit12", "СВИДЕТ", 50, true, 2, 0},
        {&TForm13::Label14, "Label14", "ОКОНХ", &TForm13::DBEdit13, "DBEdit13", "ОКОНХ", 10, true, 3, 1},
        {&TForm13::Label15, "Label15", "ОКПО", &TForm13::DBEdit14, "DBEdit14", "ОКПО", 10, true, 4, 1},
        {&TForm13::Label16, "Label16", "№ догов", &TForm13::DBEdit15, "DBEdit15", "Н_ДОГОВ", 0, true, 5, 2},
        {&TForm13::Label17, "Label17", "Дата", &TForm13::DBEdit16, "DBEdit16", "ДАТА_ДОГОВ", 0, true, 6, 2},
    };
    const int columnsTop = y + kRowHeight + 4;
    const auto rowTop = [&](int row, int rules) { return columnsTop + row * kRowHeight + rules * kRuleGap; };
    for (const Row& r : kRows) {
        const int top = rowTop(r.row, r.rules);
        QLabel* label =
            makeLabel(this, r.labelName, QString::fromUtf8(r.caption), r.right ? kRightLabel : kLeftLabel, top);
        this->*r.label = label;
        this->*r.edit = makeEdit(this, r.editName, clients, r.field, r.limit, r.right ? kRightEdit : kLeftEdit, top,
                                 r.right ? kRightWidth : kLeftWidth, label);
    }
    // A rule lies in the gap above the first row below it.
    const auto ruleTop = [&](int row, int rules) { return rowTop(row, rules) - kRuleGap + 2; };
    Bevel1 = makeRule(this, "Bevel1", kLeftLabel, ruleTop(3, 1), kLeftEdit + kLeftWidth - kLeftLabel);
    Bevel2 = makeRule(this, "Bevel2", kRightLabel, ruleTop(3, 1), kRightEdit + kRightWidth - kRightLabel);
    Bevel3 = makeRule(this, "Bevel3", kRightLabel, ruleTop(5, 2), kRightEdit + kRightWidth - kRightLabel);
    const int columnsBottom = rowTop(8, 1);

    // Below a rule: the requisites today's documents need, in two columns.
    makeRule(this, "Bevel4", kLeftLabel, columnsBottom + 2, kRightEdit + kRightWidth - kLeftLabel);
    ClientPanel = new TextFieldsPanel(this, 2);
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    ClientPanel->addText("КПП", QStringLiteral("КПП"), 9, "ClientKpp");
    ClientPanel->addText("ЮР_АДРЕС", QStringLiteral("Адрес ЕГРЮЛ"), 200, "ClientLegalAddress");
    ClientPanel->addText("ГРУЗОПОЛ", QStringLiteral("Грузопол."), 100, "ClientConsignee");
    ClientPanel->addText("ГРУЗ_АДР", QStringLiteral("Его адрес"), 200, "ClientConsigneeAddress");
    ClientPanel->setGeometry(kLeftLabel, columnsBottom + 8, kRightEdit + kRightWidth - kLeftLabel, 2 * kRowHeight + 2);
    connect(ClientPanel, &TextFieldsPanel::fieldLeft, this, [this] { guard([this] { saveClientPanel(); }); });
    // An ИНН typed is checked; one stored already shows as it is.
    DBEdit8->setEntryCheck([](const QString& typed) { requireValidInn(typed.toStdString(), "ИНН"); });
    ClientPanel->followRecord(clients, [this] { showClientData(); });

    // Along the bottom: the navigator on the client table and "Закрыть" at the right.
    const int bottom = columnsBottom + 8 + 2 * kRowHeight + 8;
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

std::int64_t TForm13::currentClient() const {
    TTable& clients = dm_.Table5;
    if (!clients.active() || clients.isEmpty()) return 0;
    return clients.fieldByName("КОД_КЛ").asInteger();
}

void TForm13::showClientData() {
    guard([this] {
        const std::int64_t code = currentClient();
        ClientPanel->load(code == 0 ? FieldTexts{} : clientData(dm_, code));
        ClientPanel->setEnabled(code != 0);
    });
}

void TForm13::saveClientPanel() {
    const std::int64_t code = currentClient();
    if (code == 0) return;
    saveClientData(dm_, code, ClientPanel->values());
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
    if (ClientPanel->edited()) guard([this] { saveClientPanel(); });
    QDialog::hideEvent(event);
}

void TForm13::FormActivate() { placement_->place(); }

void TForm13::Button1Click() { close(); }
