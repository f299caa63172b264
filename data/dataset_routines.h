// The small shared routines through which the program reopens, searches and packs tables (RoundFixed is in money.h).
#pragma once

#include <cstdint>
#include <string>

#include "data/money.h"

class Messages;
class TTable;

// Posts a pending edit, closes the table, gives it the directory, file and index field names
// (empty: physical order) and the filter (blanks only: no filter), and opens it.
void OpenTable(TTable& table, const std::string& databaseName, const std::string& tableName,
               const std::string& indexFieldNames, const std::string& filter);

// Orders the table by `indexFieldNames`, goes to its first record and looks for the record
// whose `keyField` equals `key`. Not found and `showError`: shows
// "Goto_Key_I: Ошибка при поиске, <file name>, <key>" and the table stays on its first record.
bool Goto_Key_I(TTable& table, const std::string& indexFieldNames, const std::string& keyField,
                std::int64_t key, bool showError, Messages& messages);

// Reopens the table exclusively, packs it, and reopens it shared; a failed pack shows
// " Packing Error ". The table keeps its order and filter; its first record is current.
void PackTable(TTable& table, Messages& messages);
// The same, the new file written on a helper thread (TTable::packTableInBackground): the
// table is back, shared and packed, at once. A failure on that thread shows the same
// " Packing Error " when the pack is settled (TTable::settlePack); `messages` must outlive it.
void PackTableInBackground(TTable& table, Messages& messages);
