// DBText: a label that shows a field of a table through a data source.
#include "widgets/db_text.h"

#include <QEvent>

#include "widgets/colours.h"

DBText::DBText(QWidget* parent) : QLabel(parent) {
    link_.onDataChange = [this] { showField(); };
    setTextFormat(Qt::PlainText);
}

void DBText::setDataSource(TDataSource* source) { link_.setDataSource(source); }
void DBText::setDataField(const QString& fieldName) { link_.setFieldName(fieldName); }

void DBText::setBackgroundColour(const QColor& colour) {
    if (colour.isValid()) {
        setBackground(this, colour);
    } else {
        setPalette(QPalette());
        setAutoFillBackground(false);
        setProperty("invoicesBackground", QVariant());
    }
}

QColor DBText::backgroundColour() const { return backgroundOf(this); }

void DBText::setHint(const QString& hint) {
    setToolTip(hint);
    setAccessibleDescription(hint);
}

bool DBText::event(QEvent* e) {
    if (e->type() == QEvent::ToolTipChange) setAccessibleDescription(toolTip());
    return QLabel::event(e);
}

void DBText::showField() {
    const QString value = link_.fieldText();
    setAccessibleName(value);
    if (value == text()) return;
    setText(value);
    emit valueChanged(value);
}
