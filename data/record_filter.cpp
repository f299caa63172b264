// The filter language of the table component, "[FIELD]=number" and "[FIELD]='text'", and the test of a record against a filter.
#include "data/record_filter.h"

#include "data/errors.h"
#include "data/text_format.h"
#include "data/value_codec.h"

RecordFilter RecordFilter::parse(std::string_view text, const std::vector<FieldDef>& fields, const CodePage& codePage,
                                 const std::function<int(std::string_view)>& fieldIndex, const std::string& tableName) {
    auto invalid = [&] { return DatabaseError("Неверный фильтр таблицы " + tableName + ": " + std::string(text)); };
    const std::string_view f = trimBlanks(text);
    const auto close = f.find(']');
    const auto eq = close == std::string_view::npos ? close : f.find('=', close);
    if (f.empty() || f[0] != '[' || close == std::string_view::npos || eq == std::string_view::npos ||
        !trimBlanks(f.substr(close + 1, eq - close - 1)).empty())
        throw invalid();
    const std::string fieldName(trimBlanks(f.substr(1, close - 1)));
    const int index = fieldIndex(fieldName);
    if (index < 0) throw DatabaseError("Фильтр таблицы " + tableName + ": нет поля " + fieldName);
    const bool numericField = isNumericType(fields[static_cast<std::size_t>(index)].type);

    RecordFilter filter;
    filter.field = index;
    const std::string_view value = trimBlanks(f.substr(eq + 1));
    long double number = 0;
    if (!value.empty() && value.front() == '\'') {
        if (value.size() < 2 || value.back() != '\'') throw invalid();
        const std::string_view literal = value.substr(1, value.size() - 2);
        if (numericField) {
            if (!tryParseFloat(literal, number))
                throw DatabaseError("Фильтр таблицы " + tableName + ": '" + std::string(literal) +
                                    "' не число для поля " + fieldName);
            filter.numeric = true;
            filter.number = static_cast<double>(number);
            return filter;
        }
        // No record can hold a character its code page lacks: such a literal selects
        // nothing (written in the code page, it would turn into '?' and match that).
        filter.bytes = codePage.fromUtf8(trimRightBlanks(literal));
        filter.matchesNothing = !codePage.canEncode(literal);
        return filter;
    }
    if (!numericField || !tryParseFloat(value, number)) throw invalid();
    filter.numeric = true;
    filter.number = static_cast<double>(number);
    return filter;
}

bool RecordFilter::passes(const RecordStore& store, std::uint32_t rec) const {
    const std::string_view raw = store.field(rec, store.fields()[static_cast<std::size_t>(field)]);
    if (numeric) return parseStoredNumber(raw) == number;
    return !matchesNothing && trimRightBlanks(raw) == bytes;
}
