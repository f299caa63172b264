// DateEdit: a date editor (line edit + calendar pop-up), and DBDateEdit bound to a date field.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <optional>

#include "data/text_format.h"
#include "widgets/field_link.h"

class QCalendarWidget;
class QToolButton;

// The text form is dd.mm.yyyy with a four-digit year; an empty text is allowed. The small
// button beside the line edit opens a calendar; a day picked there becomes the text.
class DateEdit : public QWidget {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The date shown: nullopt for an empty text; ConvertError for a text that is no date.
    std::optional<Date> date() const;
    void setDate(const std::optional<Date>& date);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return button_; }
    // The calendar pop-up while it is open, otherwise null.
    QCalendarWidget* calendar() const { return calendar_; }
    // Opens the calendar on the date shown (today when there is none).
    void showCalendar();

    // Sets the name on the editor and its inner line edit. (Hides QWidget::setAccessibleName.)
    void setAccessibleName(const QString& name);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

signals:
    void textChanged(const QString& text);
    // The user typed or picked a date (not emitted for setText()).
    void textEdited(const QString& text);

protected:
    // Called before the user changes the text (a key or a pick from the calendar); false
    // refuses the change. DBDateEdit puts the table into the edit state here.
    virtual bool beforeUserEdit() { return true; }
    void setTextSilently(const QString& text);   // without textEdited
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys that reach the editor itself go on to its line edit.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void pick(const QDate& day);
    void forward(QKeyEvent* event);

    QLineEdit* edit_;
    QToolButton* button_;
    QCalendarWidget* calendar_ = nullptr;
    bool forwarding_ = false;
    bool bounced_ = false;
};

// A date editor bound to a date field, with the editing rules of DBEdit: the first keystroke
// puts the table into the edit state, the text is written with setAsString before a post or
// when the editor loses the focus.
class DBDateEdit : public DateEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    ~DBDateEdit() override;

    void setDataSource(TDataSource* source);
    TDataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    QString dataField() const { return link_.fieldName(); }
    TField* field() const { return link_.field(); }

    void setReadOnly(bool readOnly);
    bool readOnlyOption() const { return readOnly_; }

    bool pending() const { return pending_; }
    void writeField();
    void reset();

protected:
    bool beforeUserEdit() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showField();
    void applyReadOnly();

    FieldLink link_;
    bool readOnly_ = false;
    bool pending_ = false;
};
