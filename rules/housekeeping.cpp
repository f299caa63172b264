// Clearing and packing the master tables: the four kinds of data of the group " Очистка таблиц ", their tables and questions.
#include "rules/housekeeping.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/errors.h"
#include "data/messages.h"
#include "data/table.h"

namespace {

// Closing a table drops the record being edited: a changed one is saved first.
void saveChange(TTable& table) {
    const TableState s = table.state();
    if ((s == TableState::Edit || s == TableState::Insert) && table.modified()) table.post();
}

// The note of a clearing of the invoices under way, beside the tables.
std::string clearingNote(const TTable& headers) { return headers.databaseName() + kClearingNoteFile; }

void syncFolder(const std::string& file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the note and sees it on the disk before anything is emptied.
void writeClearingNote(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const char text[] = "sv_zakaz.DBF zakaz.DBF\n";
    bool written = fd >= 0 && ::write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
    written = written && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        throw DatabaseError("Не удалось начать очистку таблиц фактур: не записан файл " + path + ": " + systemError(error));
    }
    syncFolder(path);
}

void removeClearingNote(const std::string& path) {
    ::unlink(path.c_str());
    syncFolder(path);
}

}  // namespace

std::vector<TTable*> tablesOf(TDM& dm, TableSet set) {
    switch (set) {
        case TableSet::Invoices: return {&dm.Table6, &dm.Table7};
        case TableSet::Clients: return {&dm.Table5};
        case TableSet::Requisites: return {&dm.Table12};
        case TableSet::Goods: return {&dm.Table1};
    }
    return {};
}

std::string clearingQuestion(TableSet set) {
    switch (set) {
        case TableSet::Invoices: return "Очистить таблицу фактуры ?";
        case TableSet::Clients: return "Очистить таблицу клиенты ?";
        case TableSet::Requisites: return "Очистить таблицу реквизиты ?";
        case TableSet::Goods: return "Очистить таблицу товары ?";
    }
    return {};
}

bool clearTables(TDM& dm, TableSet set, Messages& messages) {
    if (!messages.askYesNo(clearingQuestion(set))) return false;
    const std::vector<TTable*> tables = tablesOf(dm, set);
    for (TTable* t : tables) saveChange(*t);

    // Every file of the set is held for this program alone, and known to be writable, before
    // the first is emptied: a file that cannot be emptied leaves all of them as they were.
    HoldTablesForWriting(tables);
    if (!keepsDeletedRecords(*tables.front())) {
        // On a server the set is emptied in one transaction, and the tables are shared again
        // at once: no file is replaced under another copy.
        try {
            dm.runAsOne([&] {
                for (TTable* t : tables) t->emptyTable();
            });
        } catch (const std::exception&) {
            std::string notes;
            for (TTable* t : tables) notes += ReopenAfterFailure(*t, false);
            RethrowWithNotes(notes);
        }
        std::string notes;
        for (TTable* t : tables) notes += ReopenAfterFailure(*t, false);
        if (!notes.empty()) throw DatabaseError("Таблицы очищены." + notes);
        return true;
    }
    // Headers and lines are emptied file by file: a note beside them says the clearing is
    // under way until both are empty, so that one cut short is finished at the next start,
    // never leaving lines whose headers are gone (a new invoice would take their key).
    const bool noted = tables.size() > 1;
    const std::string note = clearingNote(*tables.front());
    if (noted) {
        try {
            writeClearingNote(note);
        } catch (const std::exception&) {
            std::string notes;
            for (TTable* t : tables) notes += ReopenAfterFailure(*t, false);
            RethrowWithNotes(notes);
        }
    }
    // The tables stay exclusive: until they are packed or the program ends, no other program
    // opens the emptied files.
    for (TTable* t : tables) t->emptyTable();
    if (noted) removeClearingNote(note);
    return true;
}

bool finishCutShortClearing(TDM& dm, Messages& messages) {
    const std::vector<TTable*> tables = tablesOf(dm, TableSet::Invoices);
    if (!keepsDeletedRecords(*tables.front())) return false;   // a server's clearing is one transaction
    const std::string note = clearingNote(*tables.front());
    std::error_code ec;
    if (!std::filesystem::exists(note, ec)) return false;
    HoldTablesForWriting(tables);
    for (TTable* t : tables) t->emptyTable();
    removeClearingNote(note);
    for (TTable* t : tables) {
        t->close();
        t->setExclusive(false);
        t->open();
    }
    messages.showMessage("Очистка таблиц фактур, прерванная при прошлой работе программы, завершена.");
    return true;
}

void packTables(TDM& dm, TableSet set, Messages& messages) {
    if (!keepsDeletedRecords(*tablesOf(dm, set).front())) {
        messages.showMessage("База данных на сервере не хранит удалённых записей: упаковывать таблицы не нужно.");
        return;
    }
    for (TTable* t : tablesOf(dm, set)) {
        saveChange(*t);
        try {
            PackTable(*t, messages);
        } catch (const std::exception&) {
            RethrowWithNotes(ReopenAfterFailure(*t, false));
        }
    }
}
