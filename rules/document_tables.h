// The tables beside the seven of the database: the VAT rates, the unit and country classifiers, the further requisites of the firm, the clients and the invoices, the rate shares of a print; creating the missing ones, and reading and writing the record of one key.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/schema.h"

inline constexpr const char* kVatRatesFile = "nds.dbf";        // shipped: the rates by date
inline constexpr const char* kUnitsFile = "okei.dbf";          // shipped: ОКЕИ units
inline constexpr const char* kCountriesFile = "oksm.dbf";      // shipped: ОКСМ countries
inline constexpr const char* kFirmDataFile = "post_dop.dbf";   // by ЗАПИСЬ, the requisites record's place from 1
inline constexpr const char* kClientDataFile = "client_d.dbf"; // by КОД_КЛ
inline constexpr const char* kInvoiceDataFile = "zak_dop.dbf"; // by ЗАКАЗ
inline constexpr const char* kRateSharesFile = "SV_NDS.DBF";   // print table: one record per rate of the invoice

// The layouts of those tables, in the order above.
const std::vector<TableLayout>& documentTableLayouts();

// The field texts of one record, by field name.
using FieldTexts = std::map<std::string, std::string>;

// The records a shipped table starts with, read from the text built into the program (its
// first line names the fields, ';' parts the values); none for the other tables.
std::vector<FieldTexts> shippedRecords(std::string_view fileName);

// Creates every one of those tables that `directory` lacks, the shipped ones with their
// records; the tables there already, and the seven of the database, are not touched. Each
// table is written beside its place and renamed into it in one step when it is whole, so a
// start killed or a disk filled meanwhile leaves no half table: the next start writes it
// again. Returns the names of the tables created. DatabaseError when one cannot be written.
std::vector<std::string> createMissingDocumentTables(const std::string& directory);

// The record of a keyed side table (client_d.dbf by КОД_КЛ ...) whose key field holds `key`:
// its field texts, or none when there is no such record or no such table.
FieldTexts readKeyedRecord(const std::string& directory, const char* fileName, const char* keyField,
                           std::int64_t key);
// Writes the texts given into the record of `key`, appending it when there is none; fields
// not named keep their text. DatabaseError when the table is missing or cannot be written.
void writeKeyedRecord(const std::string& directory, const char* fileName, const char* keyField, std::int64_t key,
                      const FieldTexts& values);
// Removes the record of `key`, if there is one (a new client or invoice that takes a key
// again starts without the data of a deleted one). A missing table is left alone.
void removeKeyedRecord(const std::string& directory, const char* fileName, const char* keyField, std::int64_t key);
