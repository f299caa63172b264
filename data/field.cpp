// A field of an open table: its layout, and its value on the current record read and set in each kind.
#include "data/field.h"

#include <cmath>

#include "data/codepage.h"
#include "data/errors.h"
#include "data/table.h"
#include "data/value_codec.h"

TField::TField(TTable* table, const FieldDef* def, int index)
    : table_(table), def_(def), index_(index), upperName_(upperUtf8(def->name)) {}

bool TField::inKeyEntry() const { return table_->state_ == TableState::SetKey; }

std::string_view TField::stored() const {
    return {table_->currentBytes() + def_->offset, static_cast<std::size_t>(def_->width)};
}

// A stored number that the kind asked for cannot hold is refused rather than read as another
// value: the message names the table, the field and the text the file holds.
DatabaseError TField::outOfRange(const char* kind) const {
    return DatabaseError("Таблица " + table_->tableName() + ", поле " + fieldName() + ": значение " +
                         std::string(trimBlanks(stored())) + " вне пределов " + kind);
}

std::int64_t TField::asInteger() const {
    if (isNumericType(dataType()) && !inKeyEntry()) {
        if (const auto v = storedInteger(stored())) return *v;
        throw outOfRange("целого числа");
    }
    const std::string text = asString();
    if (text.empty()) return 0;
    return parseInteger(text);
}

double TField::asFloat() const {
    if (isNumericType(dataType()) && !inKeyEntry()) {
        const double v = parseStoredNumber(stored());
        if (!std::isfinite(v)) throw outOfRange("числа");
        return v;
    }
    const std::string text = asString();
    if (text.empty()) return 0;
    return static_cast<double>(parseFloat(text));
}

std::string TField::asString() const { return std::string(asStringView()); }

std::string_view TField::asStringView() const {
    if (inKeyEntry()) return text_ = table_->keyText(index_);
    return textFormView(*def_, stored(), table_->store_->codePage(), text_);
}

std::optional<Date> TField::asDate() const {
    const std::string text = asString();
    if (text.empty()) return std::nullopt;
    return parseDate(text);
}

bool TField::asBoolean() const { return asString() == "True"; }

bool TField::isNull() const {
    if (inKeyEntry()) return table_->keyText(index_).empty();
    return trimBlanks(stored()).empty();
}

void TField::setAsInteger(std::int64_t value) {
    if (inKeyEntry()) return table_->setKeyText(index_, std::to_string(value));
    // A whole-number field takes every digit; a double would round the largest values.
    if (isNumericType(dataType()) && decimals() == 0) return table_->writeField(index_, encodeInteger(*def_, value));
    if (isNumericType(dataType())) return setAsFloat(static_cast<double>(value));
    setAsString(std::to_string(value));
}

void TField::setAsFloat(double value) {
    if (inKeyEntry()) return table_->setKeyText(index_, formatFloat(value));
    if (!isNumericType(dataType())) return setAsString(formatFloat(value));
    table_->writeField(index_, encodeNumber(*def_, value));
}

void TField::setAsString(std::string_view text) {
    if (inKeyEntry()) return table_->setKeyText(index_, std::string(text));
    // A text that is no value of the field's kind: the conversion's message, naming the field.
    try {
        storeText(text);
    } catch (const ConvertError& e) {
        throw ConvertError(std::string(e.what()) + " for field '" + fieldName() + "'");
    }
}

void TField::storeText(std::string_view text) {
    switch (dataType()) {
    case 'N':
    case 'F': {
        const std::string_view t = trimBlanks(text);
        if (t.empty()) return clear();
        if (decimals() == 0) return table_->writeField(index_, encodeWholeNumber(*def_, t));
        return setAsFloat(static_cast<double>(parseFloat(t)));
    }
    case 'D':
        return setAsDate(parseDate(text));
    case 'L': {
        if (trimBlanks(text).empty()) return clear();
        bool v = false;
        if (!parseLogical(text, v)) throw ConvertError("'" + std::string(text) + "' is not a valid boolean value");
        return setAsBoolean(v);
    }
    default:
        table_->writeField(index_, encodeText(*def_, text, table_->store_->codePage()));
    }
}

void TField::setAsDate(std::optional<Date> value) {
    if (inKeyEntry()) return table_->setKeyText(index_, value ? formatDate(*value) : std::string());
    if (dataType() != 'D') return setAsString(value ? formatDate(*value) : std::string());
    if (!value) return clear();
    table_->writeField(index_, encodeDate(*def_, *value));
}

void TField::setAsBoolean(bool value) {
    if (inKeyEntry()) return table_->setKeyText(index_, value ? "True" : "False");
    if (dataType() != 'L') return setAsString(value ? "True" : "False");
    table_->writeField(index_, encodeLogical(value));
}

void TField::clear() {
    if (inKeyEntry()) return table_->setKeyText(index_, std::string());
    table_->writeField(index_, encodeBlank(*def_));
}
