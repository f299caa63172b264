// The report font settings "Настройка": one face and size change for the invoice and the waybill, another for the cash receipt order.
#include "invoices/font_settings_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "documents/report_font_settings.h"
#include "widgets/colours.h"
#include "widgets/component_name.h"
#include "widgets/control_events.h"
#include "widgets/font_list.h"
#include "widgets/spin_edit.h"
#include "widgets/guard.h"
#include "widgets/placement.h"

TForm3* Form3 = nullptr;

namespace {

// The caption of a size field, which sits over its twenty blanks.
const char* const kSizeCaption = "Увеличить р-р шрифта на                    пт";

QLabel* makeLabel(QWidget* parent, const char* name, int x, int y) {
    auto* label = named(new QLabel(QString::fromUtf8(kSizeCaption), parent), name);
    label->adjustSize();
    label->move(x, y);
    return label;
}

FontComboBox* makeFontList(QWidget* parent, const char* name, const char* face, int x, int y) {
    auto* list = named(new FontComboBox(parent), name);
    list->setFontName(QString::fromUtf8(face));
    setTextColour(list, QColor(Qt::black));
    list->setGeometry(x, y, 201, 21);
    return list;
}

SpinEdit* makeSizeField(QWidget* parent, const char* name, QLabel* caption, int x, int y) {
    auto* field = named(new SpinEdit(parent), name);
    field->setRange(-25, 25);
    field->setSingleStep(1);
    field->setValue(0);
    field->setGeometry(x, y, 41, 21);
    setTextColour(field, QColor(Qt::black));
    setControlName(field, QStringLiteral("Увеличить размер шрифта, пт"));
    caption->setBuddy(field);
    return field;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int width) {
    auto* button = named(new QPushButton(caption, parent), name);
    button->setGeometry(x, y, width, 25);
    return button;
}

// The face and then the size change on one template.
void applyFont(ReportTemplate* tpl, const QString& face, int change) {
    if (!tpl) return;
    SetReportFont(*tpl, face.toStdString());
    AddReportFontSize(*tpl, change);
}

}  // namespace

TForm3::TForm3(QWidget* mainWindow, ReportFontTargets targets)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow),
      targets_(targets) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Настройка"));
    if (mainWindow_) setFont(mainWindow_->font());
    placement_ = new SecondaryPlacement(this, mainWindow_, QSize(kOuterWidth, kOuterHeight), OuterSize::Fixed);

    GroupBox1 = named(new QGroupBox(QStringLiteral(" Шрифты для отчетов "), this), "GroupBox1");
    QPalette teal = GroupBox1->palette();
    teal.setColor(QPalette::WindowText, kTeal);   // the caption and the labels
    GroupBox1->setPalette(teal);
    GroupBox1->setGeometry(8, 8, 233, 209);

    FontComboBox1 = makeFontList(GroupBox1, "FontComboBox1", "Courier New Cyr", 16, 24);
    FontComboBox1->setAccessibleName(QStringLiteral("Шрифт счета-фактуры и накладной"));
    Label3 = makeLabel(GroupBox1, "Label3", 16, 48);
    RxSpinEdit1 = makeSizeField(GroupBox1, "RxSpinEdit1", Label3, 154, 48);
    Button1 = makeButton(GroupBox1, "Button1", QStringLiteral("Установить для счет-фактуры"), 16, 74, 201);

    FontComboBox2 = makeFontList(GroupBox1, "FontComboBox2", "Arial Cyr", 16, 120);
    FontComboBox2->setAccessibleName(QStringLiteral("Шрифт кассового ордера"));
    Label1 = makeLabel(GroupBox1, "Label1", 16, 144);
    RxSpinEdit2 = makeSizeField(GroupBox1, "RxSpinEdit2", Label1, 154, 144);
    Button2 = makeButton(GroupBox1, "Button2", QStringLiteral("Установить для кассового ордера"), 16, 170, 203);

    Button3 = makeButton(this, "Button3", QStringLiteral("Закрыть"), 120, 224, 107);

    setTabOrder(FontComboBox1, RxSpinEdit1);
    setTabOrder(RxSpinEdit1, Button1);
    setTabOrder(Button1, FontComboBox2);
    setTabOrder(FontComboBox2, RxSpinEdit2);
    setTabOrder(RxSpinEdit2, Button2);
    setTabOrder(Button2, Button3);

    auto* formEvents = new ControlEvents(this);
    connectGuarded(formEvents, &ControlEvents::activated, this, [this] { FormActivate(); });
    connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connectGuarded(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

TForm3::~TForm3() {
    if (Form3 == this) Form3 = nullptr;
}

void TForm3::showEvent(QShowEvent* event) {
    // Placed at once even where the window system is slow to activate it.
    if (!event->spontaneous()) guard([this] { FormActivate(); });
    QWidget::showEvent(event);
}

// --- handlers

void TForm3::FormActivate() { placement_->place(); }

void TForm3::Button1Click() {
    // The controls are read again for the waybill, as for the invoice.
    applyFont(targets_.invoice, FontComboBox1->fontName(), RxSpinEdit1->valueNow());
    applyFont(targets_.waybill, FontComboBox1->fontName(), RxSpinEdit1->valueNow());
    for (ReportTemplate* form : targets_.todaysForms) applyFont(form, FontComboBox1->fontName(), RxSpinEdit1->valueNow());
}

void TForm3::Button2Click() { applyFont(targets_.cashOrder, FontComboBox2->fontName(), RxSpinEdit2->valueNow()); }

void TForm3::Button3Click() { close(); }
