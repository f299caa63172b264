// Colours and accessible names of controls: one way to set a background and to read it back.
#include "widgets/colours.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include "widgets/date_edit.h"

namespace {

const char* const kBackground = "invoicesBackground";
const char* const kTextColour = "invoicesTextColour";

bool entersText(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const DateEdit*>(widget);
}

}  // namespace

void setBackground(QWidget* widget, const QColor& colour) {
    if (!widget) return;
    // The as-you-type search sets the colour on every keystroke: a palette change repolishes
    // and repaints the control, so the same colour again changes nothing.
    const QVariant current = widget->property(kBackground);
    if (current.isValid() && current.value<QColor>() == colour) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    if (!entersText(widget)) widget->setAutoFillBackground(true);
    widget->setProperty(kBackground, colour);
    // A date editor paints its line edit; the line edit follows the palette but say it too,
    // so that reading back the inner control gives the same colour.
    if (auto* date = qobject_cast<DateEdit*>(widget)) setBackground(date->lineEdit(), colour);
}

QColor backgroundOf(const QWidget* widget) {
    if (!widget) return {};
    const QVariant stored = widget->property(kBackground);
    if (stored.isValid()) return stored.value<QColor>();
    return widget->palette().color(entersText(widget) ? QPalette::Base : QPalette::Window);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    if (!widget) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
    widget->setProperty(kTextColour, colour);
}

QColor textColourOf(const QWidget* widget) {
    if (!widget) return {};
    const QVariant stored = widget->property(kTextColour);
    if (stored.isValid()) return stored.value<QColor>();
    return widget->palette().color(entersText(widget) ? QPalette::Text : QPalette::WindowText);
}

void setControlName(QWidget* control, const QString& name) {
    if (!control) return;
    if (auto* date = qobject_cast<DateEdit*>(control))
        date->setAccessibleName(name);
    else
        control->setAccessibleName(name);
}

void setLabelFor(QLabel* label, QWidget* control) {
    if (!label || !control) return;
    label->setBuddy(control);
    QString name = label->text();
    // "&&" is a literal ampersand, a single '&' marks the shortcut letter.
    name.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    name.remove(QLatin1Char('&'));
    name.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    setControlName(control, name.trimmed());
}

QFrame* makeRule(QWidget* parent, const char* name, int left, int top, int width) {
    auto* rule = new QFrame(parent);
    rule->setObjectName(QString::fromLatin1(name));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(left, top, width, 2);
    return rule;
}
