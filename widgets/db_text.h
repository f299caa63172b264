// DBText: a label that shows a field of a table through a data source.
#pragma once

#include <QColor>
#include <QLabel>

#include "widgets/field_link.h"

// Shows the field's text form on the current record (empty without an open field). Its
// accessible name is the value shown, its accessible description its hint (tool tip).
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

    void setDataSource(TDataSource* source);
    TDataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    QString dataField() const { return link_.fieldName(); }

    // The background colour (palette + autoFillBackground); an invalid colour: the default.
    void setBackgroundColour(const QColor& colour);
    QColor backgroundColour() const;
    // The hint: tool tip and accessible description.
    void setHint(const QString& hint);

signals:
    // The text shown changed.
    void valueChanged(const QString& text);

protected:
    bool event(QEvent* event) override;

private:
    void showField();
    FieldLink link_;
};
