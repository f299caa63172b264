// The small shared routines through which the program reopens, searches and packs tables (RoundFixed is in money.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Reopens the table exclusively (unless it is open so already), packs it, and reopens it
// shared; a failed pack shows " Packing Error " with a second line that names the table and
// the cause (the engine's message). The table keeps its order and filter; its first record is
// current.
void PackTable(TTable& table, Messages& messages);
// The same, the new file written on a helper thread (TTable::packTableInBackground): the
// table is back, shared and packed, at once. A failure on that thread shows the same message
// when the pack is settled (TTable::settlePack); `messages` must outlive it.
void PackTableInBackground(TTable& table, Messages& messages);

// Takes each of `tables` for this program alone (closed, made exclusive, opened), then checks
// that each can be written (TTable::checkWritable), all before the caller changes any of
// them. When one cannot be taken or written, every table is opened again as it was (a table
// that was closed is opened shared) and the engine's message naming that table is thrown,
// with a line for each table that could not be opened again either. A change being typed
// into a record is dropped by the close: the caller saves it first.
void HoldTablesForWriting(const std::vector<TTable*>& tables);

// Writes the live records of the open table `table`, in its physical order, into a new table
// file at `path` (one there before is replaced) with the table's layout and code page: what
// another program may read where the table itself is no file (on a database server).
// Failures are DatabaseError naming the file.
void writeTableFile(const TTable& table, const std::string& path);

// Whether the table's deleted records stay in it until it is packed (a table file's do; a
// server's go at once, and the server has nothing to pack).
bool keepsDeletedRecords(const TTable& table);

// Opens a table again after a step on it failed, with the exclusive flag given, so that no
// window is left on a closed table unawares. Returns what the user must be told when it
// cannot be opened either (it then stays closed until an action opens it): empty otherwise.
std::string ReopenAfterFailure(TTable& table, bool exclusive);
// Inside a handler: throws the failure being handled on, with `notes` added to its message.
[[noreturn]] void RethrowWithNotes(const std::string& notes);
