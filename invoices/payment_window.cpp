// The window "Проплата" (TForm4): adds an amount to the paid sum of the current invoice.
#include "invoices/payment_window.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <initializer_list>

#include "data/data_module.h"
#include "rules/payments.h"
#include "widgets/colours.h"
#include "widgets/date_edit.h"
#include "widgets/db_edit.h"
#include "widgets/guard.h"
#include "widgets/message_box.h"
#include "widgets/placement.h"

TForm4* Form4 = nullptr;

namespace {

constexpr int kOuterWidth = 223;
constexpr int kOuterHeight = 219;
constexpr int kEditHeight = 21;

const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);

// The labels stand left of the edits, which all start at this x.
constexpr int kEditLeft = 112;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    setTextColour(label, kTeal);
    label->adjustSize();
    label->move(left, top);
    return label;
}

// The places are fixed: when a label is too wide for the room before its edit in the
// system's font, all labels take the same narrower face of it rather than running under
// the edits.
void fitLabels(std::initializer_list<QLabel*> labels) {
    const auto fits = [&] {
        for (QLabel* label : labels)
            if (label->x() + label->sizeHint().width() > kEditLeft - 4) return false;
        return true;
    };
    for (int stretch = 95; !fits() && stretch >= 70; stretch -= 5) {
        for (QLabel* label : labels) {
            QFont narrow = label->font();
            narrow.setStretch(stretch);
            label->setFont(narrow);
        }
    }
    for (QLabel* label : labels) label->adjustSize();
}

DBEdit* makeDisplay(QWidget* parent, const char* name, TDataSource* source, const char* field, int top) {
    auto* edit = new DBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(source);
    edit->setDataField(QString::fromUtf8(field));
    edit->setReadOnly(true);
    setBackground(edit, kSilver);
    edit->setGeometry(kEditLeft, top, 97, kEditHeight);
    return edit;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int left) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter in an edit must not store a payment: only a click does.
    button->setAutoDefault(false);
    button->setGeometry(left, 162, 75, 25);
    return button;
}

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

TForm4::TForm4(TDM& dm, QWidget* mainWindow, QLineEdit* keyEdit)
    : QDialog(mainWindow), dm_(dm), mainWindow_(mainWindow), keyEdit_(keyEdit) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Проплата"));
    setModal(true);
    // The small dialog font the fixed positions are laid out for.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    Label1 = makeLabel(this, "Label1", QStringLiteral("Дата оплаты "), 8, 16);
    DBDateEdit1 = new DBDateEdit(this);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setDataSource(&dm_.DataSource6);
    DBDateEdit1->setDataField(QStringLiteral("ОПЛАТА_Д"));
    DBDateEdit1->setGeometry(kEditLeft, 8, 97, kEditHeight);
    setLabelFor(Label1, DBDateEdit1);

    Bevel1 = makeRule(this, "Bevel1", 8, 40, 201);

    Label6 = makeLabel(this, "Label6", QStringLiteral("Сумма фактуры"), 8, 48);
    DBEdit1 = makeDisplay(this, "DBEdit1", &dm_.DataSource6, "СУМ_С_НДС", 48);
    setLabelFor(Label6, DBEdit1);

    Label2 = makeLabel(this, "Label2", QStringLiteral("Оплаченная сумма"), 8, 76);
    DBEdit2 = makeDisplay(this, "DBEdit2", &dm_.DataSource6, "ОПЛАТА_С", 72);
    setLabelFor(Label2, DBEdit2);

    Label7 = makeLabel(this, "Label7", QStringLiteral("Вносимая сумма"), 8, 102);
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    setTextColour(Edit1, kRed);
    Edit1->setGeometry(kEditLeft, 96, 97, kEditHeight);
    setLabelFor(Label7, Edit1);

    Label9 = makeLabel(this, "Label9", QStringLiteral("Итого"), 8, 128);
    Edit3 = new QLineEdit(QStringLiteral("0"), this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setReadOnly(true);
    setBackground(Edit3, kSilver);
    Edit3->setGeometry(kEditLeft, 120, 97, kEditHeight);
    setLabelFor(Label9, Edit3);

    Bevel2 = makeRule(this, "Bevel2", 8, 152, 201);
    fitLabels({Label1, Label6, Label2, Label7, Label9});

    Button1 = makeButton(this, "Button1", QStringLiteral("Установить"), 56);
    Button2 = makeButton(this, "Button2", QStringLiteral("Отменить"), 136);

    connectGuarded(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // The outer size is fixed; the frame the window system draws comes off the inside.
    placement_ = new SecondaryPlacement(this, mainWindow_, QSize(kOuterWidth, kOuterHeight), OuterSize::Fixed);
}

void TForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Being modal, the window becomes active when it is shown; the message boxes and the
    // calendar it opens itself do not make it start over when they close.
    if (!event->spontaneous()) guard([this] { FormActivate(); });
}

void TForm4::FormActivate() {
    placement_->place();
    // Only the displays show "0"; the fields stay empty.
    if (blank(DBEdit1->text())) DBEdit1->setText(QStringLiteral("0"));
    if (blank(DBEdit2->text())) DBEdit2->setText(QStringLiteral("0"));
    Edit1->setText(QStringLiteral("0"));
    Edit3->setText(QStringLiteral("0"));
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm4::Edit1Change() {
    Edit3->setText(QString::fromStdString(paymentTotalText(DBEdit2->text().toStdString(), Edit1->text().toStdString())));
}

void TForm4::Button1Click() {
    const PaymentTexts texts{DBEdit1->text().toStdString(), DBEdit2->text().toStdString(),
                             Edit1->text().toStdString(), Edit3->text().toStdString()};
    storePayment(dm_, texts, keyEdit_ ? keyEdit_->text().toStdString() : std::string(), appMessages());
    accept();
}

void TForm4::Button2Click() { reject(); }
