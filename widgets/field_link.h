// FieldLink: binds one data-aware control to a field of the table behind a data source.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "data/data_source.h"

class TField;
class TTable;

// What the controls show of a field's text form: a number with decimals (an amount, a price)
// shows at least two of them, or as many as the field has when it has fewer: "11440.50",
// "2.80", "1482.00", a price "1.255"; with the regional separator. Every other field, and a
// stored text that is no number, shows as its text form. Copies between tables keep to the
// text form itself, and a shown number reads back through setAsString as the same value.
QString shownText(const TField& field, const std::string& textForm);

// Keeps the control's binding (data source + field name) and tells it, through callbacks,
// when to show the field again, when the table's state changed and when to write the text
// it holds. It follows the data source being set to null, rebound to another table, or its
// table closing: then field() is null, the control shows empty and cannot edit.
class FieldLink : public DataLink {
public:
    // setDataSource(), dataSource(): those of the DataLink.
    void setFieldName(const QString& name);
    const QString& fieldName() const { return fieldName_; }

    TTable* table() const { return dataSet(); }   // the data source's table; null without one
    TField* field() const;        // null unless the table is open and has the field
    bool active() const { return field() != nullptr; }
    // The table is in the edit or insert state.
    bool editing() const;
    // The field's value on the current record as the control shows it (shownText); empty
    // without a field or a record.
    QString fieldText() const;
    // Puts the table into the edit state unless it is editing already: table.edit() on the
    // current record, or table.append() on an empty table, which has no record to edit.
    // False when the control cannot edit (no open field, key entry). Throws what the table
    // throws.
    bool edit();
    // Starts editing for a control that the user types into: false when the control is
    // read-only or cannot edit; a table that refuses is shown through the guard.
    bool beginTyping(bool readOnly);
    // Writes `text` into the field while the table is editing; false (nothing written) when
    // there is no field or the table is not editing. writing() is true meanwhile, so the
    // control does not take the echo of its own write for a change from the table. Throws
    // what the field throws.
    bool writeText(const QString& text);
    bool writing() const { return writing_; }

    // --- what the control hears
    std::function<void()> onDataChange;   // show the field again (record, scroll, reopen ...)
    std::function<void()> onStateChange;  // browse, edit, insert ...
    std::function<void()> onUpdateData;   // write the pending text into the field now

    // DataLink
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled() override;
    void recordChanged(const TField* field) override;
    void stateChanged() override;
    void updateData() override;

private:
    void changed();
    QString fieldName_;
    bool writing_ = false;
};
