// The filter language of the table component, "[FIELD]=number" and "[FIELD]='text'", and the test of a record against a filter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/codepage.h"
#include "data/record_store.h"

// A filter lets through the records whose field equals the value: a number compared as a
// number ("[КОД]=7", "[КОД]='7'" on a numeric field), a text compared byte for byte in the
// table's code page after trailing blanks ("[КЛИЕНТ]='ООО 'Ромашка''": the text between the
// first quote after '=' and the last quote of the filter, quotes inside it included).
struct RecordFilter {
    int field = -1;
    bool numeric = false;
    double number = 0;
    std::string bytes;             // the text literal in the table's code page
    bool matchesNothing = false;   // the literal holds a character the code page lacks

    // Reads a filter text that is not blank. `fieldIndex` finds a field by name (-1 when the
    // table lacks it). Throws DatabaseError naming the table and the filter or the field.
    static RecordFilter parse(std::string_view text, const std::vector<FieldDef>& fields, const CodePage& codePage,
                              const std::function<int(std::string_view)>& fieldIndex, const std::string& tableName);

    bool passes(const RecordStore& store, std::uint32_t rec) const;
};
