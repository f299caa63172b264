// The .DBF header: the fixed part, the field descriptors, and where the records after it end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/codepage.h"
#include "data/record_store.h"

constexpr int kDbfBaseHeaderSize = 32;   // the fixed part; the field descriptors follow it
constexpr char kDbfEofMark = 0x1A;

// What the header of a table file says.
struct DbfHeader {
    std::vector<FieldDef> fields;
    const CodePage* codePage = nullptr;
    std::uint8_t languageDriver = 0;
    int headerLength = 0;
    int recordLength = 0;   // with the deletion mark
    std::uint32_t count = 0;
};

// Reads the header from the first `size` bytes of a file. Field descriptors run to their
// terminator or to the end of the header, whichever comes first; names are kept as the file
// has them. Throws DatabaseError naming the file: damaged, or a field of a type the engine
// does not read.
DbfHeader readDbfHeader(const char* bytes, std::size_t size, const std::string& fileName);

// The header of a new empty table in the code page, followed by its end-of-file mark; the
// fields get their widths (dates 8, logicals 1) and offsets. Refuses (DatabaseError naming
// the file) what another dBase reader could not read back.
std::string newDbfHeader(std::vector<FieldDef>& fields, const CodePage& codePage, const std::string& fileName);

// Puts today's date and the record count into the fixed part of a header and clears its
// production-index mark.
void stampDbfHeader(char* header, std::uint32_t count);

// Where the records of a table file end: the header's count, unless the file says otherwise
// (a count short of the whole records the file holds, or past the end of the file), whether
// an end-of-file mark follows them, and what the file was found to hold when the count
// disagrees. `body` is the file after its header, `bodyBytes` long.
struct RecordSpan {
    std::uint32_t count = 0;
    bool eofMark = false;
    std::string note;   // empty when the header's count holds
};
RecordSpan findRecords(const char* body, std::size_t bodyBytes, std::size_t recordLength, std::uint32_t headerCount,
                       const std::string& fileName);

// A number with its Russian noun: countOf(2, "запись", "записи", "записей") is "2 записи".
std::string countOf(std::uint64_t n, const char* one, const char* few, const char* many);
