// The exceptions of the table layer and of text-to-number conversions; their message is what the user sees.
#pragma once

#include <stdexcept>
#include <string>

// A failure of the table engine or of the table component (a missing file, a locked file,
// a field the table lacks, a value too wide for its field, a damaged header ...).
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message) : std::runtime_error(message) {}
};

class TTable;

// A write refused because another copy of the program changed or deleted the record since
// this one read it. The table component whose post or deletion it refused names itself, so
// that the user may be offered to see the record as it is now.
class RecordChangedElsewhere : public DatabaseError {
public:
    explicit RecordChangedElsewhere(const std::string& message) : DatabaseError(message) {}
    TTable* table() const { return table_; }
    void setTable(TTable* table) { table_ = table; }

private:
    TTable* table_ = nullptr;
};

// A text that does not convert to the kind asked for ("'abc' is not a valid integer value").
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& message) : std::runtime_error(message) {}
};

// The Russian text of a system error number, for the messages about files ("нет места на диске").
std::string systemError(int err);
