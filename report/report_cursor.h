// What the layout reads its data through: a cursor over records (first, next, at end, field values), over a table or over rows in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TTable;

// A cursor has a current record. The detail data set is walked with first() and next();
// every other data set is read where it stands.
class ReportCursor {
public:
    virtual ~ReportCursor() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    // True when there is no current record (past the last one, an empty or a closed table).
    virtual bool atEnd() const = 0;
    // The number of a field, for text() and number(); -1 when the data holds nothing to read
    // (a closed table), every field then reading as empty. A field that the data lacks is a
    // DatabaseError naming it.
    virtual int fieldIndex(std::string_view name) = 0;
    // The text form of a field of the current record; "" at the end or for field -1.
    virtual std::string text(int field) const = 0;
    // The field's value as a number: a blank reads as 0; a text that is no number is a
    // ConvertError.
    virtual double number(int field) const;
};

// A cursor over a table component. It reads the records of the table's view without moving
// the table: it starts at the table's current record, and first() and next() walk its own
// place, so that the windows showing the table see nothing move.
class TableCursor : public ReportCursor {
public:
    explicit TableCursor(TTable& table) : table_(table) {}
    void first() override;
    void next() override;
    bool atEnd() const override;
    int fieldIndex(std::string_view name) override;
    std::string text(int field) const override;

private:
    int row() const;
    TTable& table_;
    bool walking_ = false;
    int row_ = 0;
};

// A cursor over rows held in memory, for tests and for data that comes from no table. Its
// current record is the first one until it moves.
class MemoryCursor : public ReportCursor {
public:
    MemoryCursor(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows);
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    bool atEnd() const override { return row_ >= rows_.size(); }
    int fieldIndex(std::string_view name) override;
    std::string text(int field) const override;

private:
    std::vector<std::string> fields_;
    std::vector<std::vector<std::string>> rows_;
    std::size_t row_ = 0;
};
