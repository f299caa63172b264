// Clearing and packing the master tables: the four kinds of data of the group " Очистка таблиц ", their tables and questions.
#pragma once

#include <string>
#include <vector>

class Messages;
class TDM;
class TTable;

// What a row of the clearing group works on.
enum class TableSet { Invoices, Clients, Requisites, Goods };

// The tables of a set in the order they are emptied and packed: the invoice headers before
// their lines.
std::vector<TTable*> tablesOf(TDM& dm, TableSet set);

// The question asked before a set is emptied ("Очистить таблицу фактуры ?").
std::string clearingQuestion(TableSet set);

// Asks the set's question; only Yes goes on. Every table of the set is first taken for this
// program alone (closed, made exclusive, opened) and checked to be writable, and only when all
// of them are held and writable does the emptying start, in the set's order; so a file that
// another program holds, or that is read-only or unchangeable, leaves every table of the set
// as it was, and never headers gone with their lines left behind. The tables stay
// open, empty and exclusive. A file that cannot be taken ends the action with the table
// engine's message, after the set's tables have been opened again as they were (a table that
// was closed is opened shared); one that cannot be opened again is named in the message.
// Returns true when the set was emptied.
// Clearing the invoices writes a note beside the tables first (kClearingNoteFile, on the disk
// before anything is emptied) and removes it when both are empty.
bool clearTables(TDM& dm, TableSet set, Messages& messages);

// The note of a clearing of the invoices under way.
inline constexpr const char* kClearingNoteFile = "invoices-clearing.note";

// At the start: a clearing of the invoices cut short (its note still there) is finished: both
// tables are emptied, the note removed, the tables opened shared again, and the user told.
// Returns whether there was one. A table that cannot be taken ends it with the engine's
// message, the note kept for the next start.
bool finishCutShortClearing(TDM& dm, Messages& messages);

// Packs the set's tables in order with PackTable, without a question: deleted records go
// for good, and each table is open shared again afterwards, in its order and with its
// filter, on its first record. A change being typed into a record is saved first. A failed
// pack shows " Packing Error " and the next table is packed all the same; a file that another
// program holds ends the action with the engine's message, the table opened shared again
// (or named in the message when that fails too).
void packTables(TDM& dm, TableSet set, Messages& messages);
