// How field values are kept in a record's bytes and shown as text: numbers, dates, logicals and text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/codepage.h"
#include "data/record_store.h"
#include "data/text_format.h"

// 'N' and 'F' fields hold numbers as right-aligned ASCII text.
inline bool isNumericType(char type) { return type == 'N' || type == 'F'; }

// Reads the stored text of a numeric field. Blank gives 0; `ok` is false for text that is
// no number (a damaged field, also "nan" or "inf"), which also reads as 0. A number beyond the
// range of a double ("1e999") reads as an infinity of its sign. Never NaN: every key sorts.
double parseStoredNumber(std::string_view stored, bool* ok = nullptr);

// The stored text of a numeric field as a whole number (a fraction rounded to the nearest):
// blank and damaged fields give 0, a number that a 64-bit integer cannot hold gives nullopt.
std::optional<std::int64_t> storedInteger(std::string_view stored);

// The digits of a text that is a whole number written out ("-007" gives "-7"), without leading
// zeros or a plus sign, however many there are; nullopt for any other text.
std::optional<std::string> wholeNumberDigits(std::string_view text);

// The text form of a field's stored bytes: the value as shown ("" for blanks; a date as
// dd.mm.yyyy; a logical as "True" or "False"; text in UTF-8 without trailing blanks).
std::string textForm(const FieldDef& def, std::string_view stored, const CodePage& codePage);
// The same text form without a string of its own: a view of the stored bytes where they are
// the text form already (a number written plainly), else of `buffer`, which is reused (it
// only grows). Valid while the stored bytes and the buffer stay as they are.
std::string_view textFormView(const FieldDef& def, std::string_view stored, const CodePage& codePage,
                              std::string& buffer);

// The stored bytes of a value, def.width long. A value too wide for the field throws
// DatabaseError naming the field; a text that is no value of the field's kind throws
// ConvertError.
std::string encodeNumber(const FieldDef& def, double value);
// A whole number typed as text (trimmed, not empty), its digits taken as they are: too wide a
// number is refused with the text as typed.
std::string encodeWholeNumber(const FieldDef& def, std::string_view text);
std::string encodeInteger(const FieldDef& def, std::int64_t value);
std::string encodeDate(const FieldDef& def, const Date& date);
std::string encodeLogical(bool value);
std::string encodeText(const FieldDef& def, std::string_view utf8, const CodePage& codePage);
std::string encodeBlank(const FieldDef& def);

// A date as the file keeps it: yyyymmdd.
std::string dateBytes(const Date& date);

// A logical typed as text: true/t/y/1 or false/f/n/0, without regard to case. False when the
// text is neither.
bool parseLogical(std::string_view text, bool& value);
