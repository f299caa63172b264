// A field of an open table: its layout, and its value on the current record read and set in each kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/record_store.h"
#include "data/text_format.h"

class DatabaseError;
class TTable;

// A field of an open table. Reads and writes act on the table's current record: the record
// buffer being edited or inserted in those states, the search key in key entry.
class TField {
public:
    const std::string& fieldName() const { return def_->name; }
    char dataType() const { return def_->type; }
    FieldKind kind() const { return kindOf(*def_); }
    int size() const { return def_->width; }
    int decimals() const { return def_->decimals; }
    int index() const { return index_; }
    TTable& table() const { return *table_; }

    // Empty numeric fields read as 0, empty text as "", empty dates as nullopt. A stored number
    // that the kind asked for cannot hold (twenty digits as an integer, 1e999 as either) throws
    // DatabaseError naming the field and the text; the text form shows it as the file holds it.
    std::int64_t asInteger() const;        // an amount is rounded to the nearest whole number
    double asFloat() const;
    std::string asString() const;          // the text form: the value as shown
    // The same text form without a string of its own, for callers that only compare or copy
    // it: a view of the record's bytes where they are the text form already, else of a buffer
    // of this field. It stays valid until this field's text is read again, or the table moves,
    // writes or closes.
    std::string_view asStringView() const;
    std::optional<Date> asDate() const;
    bool asBoolean() const;
    bool isNull() const;                   // the field holds nothing but blanks

    // Setting needs the edit, insert or key-entry state (DatabaseError otherwise). A value
    // that does not fit the field's width throws DatabaseError naming the field; a text
    // that is no value of the field's kind throws ConvertError. Either way nothing changes.
    void setAsInteger(std::int64_t value);
    void setAsFloat(double value);
    void setAsString(std::string_view text);   // the text is converted to the field's kind
    void setAsDate(std::optional<Date> value);
    void setAsBoolean(bool value);
    void clear();

private:
    friend class TTable;
    TField(TTable* table, const FieldDef* def, int index);
    void storeText(std::string_view text);
    std::string_view stored() const;           // the field's bytes on the current record
    bool inKeyEntry() const;
    DatabaseError outOfRange(const char* kind) const;
    TTable* table_;
    const FieldDef* def_;
    int index_;
    std::string upperName_;   // names are matched without regard to case
    mutable std::string text_;   // what asStringView() shows when it is not in the record
};
