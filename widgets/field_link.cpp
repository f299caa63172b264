// FieldLink: binds one data-aware control to a field of the table behind a data source.
#include "widgets/field_link.h"

#include <algorithm>

#include "data/table.h"
#include "data/text_format.h"
#include "data/value_codec.h"
#include "widgets/guard.h"

void FieldLink::setFieldName(const QString& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    changed();
}

QString shownText(const TField& field, const std::string& textForm) {
    if (!isNumberKind(field.kind()) || field.decimals() <= 0 || textForm.empty())
        return QString::fromStdString(textForm);
    long double value = 0;
    if (!tryParseFloat(textForm, value)) return QString::fromStdString(textForm);
    return QString::fromStdString(formatShown(static_cast<double>(value), std::min(field.decimals(), 2)));
}

TField* FieldLink::field() const {
    TTable* t = table();
    if (!t || !t->active() || fieldName_.isEmpty()) return nullptr;
    return t->findField(fieldName_.toStdString());
}

bool FieldLink::editing() const {
    TTable* t = table();
    return t && (t->state() == TableState::Edit || t->state() == TableState::Insert);
}

QString FieldLink::fieldText() const {
    TField* f = field();
    if (!f) return {};
    const TTable& t = f->table();
    // No current record: an empty table in browse state.
    if (t.state() == TableState::Browse && t.isEmpty()) return {};
    return shownText(*f, f->asString());
}

bool FieldLink::edit() {
    TTable* t = table();
    if (!t || !field()) return false;
    if (editing()) return true;
    if (t->state() == TableState::SetKey) return false;
    if (t->isEmpty()) {
        // An empty table has no record to edit: a new one is started instead, as typing into
        // the first row of an empty form does.
        t->append();
        return editing();
    }
    t->edit();
    return editing();
}

void FieldLink::changed() {
    if (onStateChange) onStateChange();
    if (onDataChange) onDataChange();
}

void FieldLink::activeChanged() { changed(); }
void FieldLink::dataSetChanged() { changed(); }

void FieldLink::dataSetScrolled() {
    if (onDataChange) onDataChange();
}

void FieldLink::recordChanged(const TField* changedField) {
    if (changedField && changedField != field()) return;
    if (onDataChange) onDataChange();
}

void FieldLink::stateChanged() {
    if (onStateChange) onStateChange();
    // Leaving the edit state by a cancel brings the stored value back.
    if (onDataChange) onDataChange();
}

void FieldLink::updateData() {
    if (onUpdateData) onUpdateData();
}

bool FieldLink::beginTyping(bool readOnly) {
    if (readOnly || !field()) return false;
    if (editing()) return true;
    bool ok = false;
    guard([&] { ok = edit(); });
    return ok;
}

bool FieldLink::writeText(const QString& text) {
    TField* f = field();
    if (!f || !editing()) return false;
    writing_ = true;
    try {
        f->setAsString(text.toStdString());
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
    return true;
}
