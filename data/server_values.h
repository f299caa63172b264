// A field's stored bytes and its value on a database server (UTF-8 text, a number's digits, yyyy-mm-dd, t or f), both ways, and rows of COPY's text format.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/codepage.h"
#include "data/record_store.h"

// A row's values in the server's text form; nullopt is NULL.
using ServerRow = std::vector<std::optional<std::string>>;

// The value of a field's stored bytes: the text (right blanks dropped) in UTF-8, a number's
// digits, a date as yyyy-mm-dd, a logical as t or f; nullopt for a blank number, date or
// logical. A number or a date that does not read is a DatabaseError naming the table
// `file`, the record `row` (0-based) and the field.
std::optional<std::string> serverValueOf(std::string_view bytes, const FieldDef& f, const CodePage& cp,
                                         const std::string& file, std::size_t row);

// The field's stored bytes of a value (blank for nullopt) at `out`, f.width bytes. A value
// that does not fit the field is a DatabaseError naming the table, the record and the field.
void storeServerValue(const std::optional<std::string>& value, const FieldDef& f, const CodePage& cp,
                      const std::string& file, std::size_t row, char* out);

// Appends a value in COPY's text format: backslash, tab, newline and carriage return
// escaped; \N for NULL.
void appendCopyValue(std::string& out, const std::optional<std::string>& value);

// One row of COPY's text format (with or without its newline) back into values.
ServerRow parseCopyRow(std::string_view line, std::size_t columns);
