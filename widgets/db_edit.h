// DBEdit: a line edit bound to a field of a table through a data source.
#pragma once

#include <QLineEdit>
#include <functional>

#include "widgets/field_link.h"

// Shows the field's text form on the table's current record. Typing into it puts the table
// into the edit state at the first keystroke; the text typed stays pending until the table
// asks for it before a post, or the control loses the focus, and is then written with the
// field's setAsString (a text the field cannot take is shown as an error and stays).
// textChanged is emitted once for every change of the text shown: when the record, the
// field's value, the binding or the table's open state change it, and when the user types.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    void setDataSource(TDataSource* source);
    TDataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    QString dataField() const { return link_.fieldName(); }
    TField* field() const { return link_.field(); }

    // The control cannot change the field. (Hides QLineEdit::setReadOnly: the control is also
    // kept read-only while it has no open field to edit.)
    void setReadOnly(bool readOnly);
    bool readOnlyOption() const { return readOnly_; }
    // Typing limit; 0 (the default) means the width of a text field. It stops what the user
    // types, pastes or drops from making the text longer than the limit; a longer value that
    // the field holds is still shown whole, and the user may shorten it. (Hides QLineEdit's,
    // which would cut the value shown.)
    void setMaxLength(int length);
    int maxLength() const { return limit_; }

    // The text typed and not yet written into the field.
    bool pending() const { return pending_; }
    // Writes the pending text into the field now (throws what the field throws).
    void writeField();
    // A check of what the user typed, run before it is written: throwing (ConvertError ...)
    // refuses the text with its message, and it stays pending to be mended. A value the field
    // holds already is shown as it is, checked or not.
    void setEntryCheck(std::function<void(const QString&)> check) { entryCheck_ = std::move(check); }
    // Shows the field's value again, dropping a pending text.
    void reset();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    class TypingLimit;
    void showField();
    void applyLimits();
    bool beginEdit();
    void onTextEdited();

    FieldLink link_;
    std::function<void(const QString&)> entryCheck_;
    bool readOnly_ = false;
    int maxLength_ = 0;
    int limit_ = 32767;         // the typing limit in force
    QString before_;           // the text as it stood before the user's latest change
    bool pending_ = false;
    bool showing_ = false;     // the control itself is setting the text
};
