// What the layout reads its data through: a cursor over records (first, next, at end, field values), over a table or over rows in memory.
#include "report/report_cursor.h"

#include "data/errors.h"
#include "data/table.h"
#include "data/text_format.h"

double ReportCursor::number(int field) const {
    const std::string t = text(field);
    if (trimBlanks(t).empty()) return 0;
    return static_cast<double>(parseFloat(t));
}

// ---------------------------------------------------------------- TableCursor

void TableCursor::first() {
    walking_ = true;
    row_ = 0;
}

void TableCursor::next() {
    if (!walking_) {
        walking_ = true;
        row_ = table_.recNo();
    }
    ++row_;
}

int TableCursor::row() const { return walking_ ? row_ : table_.recNo(); }

bool TableCursor::atEnd() const {
    if (!table_.active()) return true;
    const int r = row();
    // The record being inserted stands after the last one of the view.
    const int rows = table_.recordCount() + (!walking_ && table_.state() == TableState::Insert ? 1 : 0);
    return r < 0 || r >= rows;
}

int TableCursor::fieldIndex(std::string_view name) {
    if (!table_.active()) return -1;
    return table_.fieldByName(name).index();
}

std::string TableCursor::text(int field) const {
    if (field < 0 || atEnd()) return {};
    return table_.displayText(row(), field);
}

// ---------------------------------------------------------------- MemoryCursor

MemoryCursor::MemoryCursor(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

int MemoryCursor::fieldIndex(std::string_view name) {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] == name) return static_cast<int>(i);
    throw DatabaseError("Поле '" + std::string(name) + "' не найдено");
}

std::string MemoryCursor::text(int field) const {
    if (field < 0 || atEnd()) return {};
    const auto& r = rows_[row_];
    return static_cast<std::size_t>(field) < r.size() ? r[static_cast<std::size_t>(field)] : std::string();
}
