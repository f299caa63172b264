// Where the table components' records live: the stores of a database other than the folder of table files the component names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/record_store.h"

// Held while a copy of the program gives a new record the next key of its table (the
// greatest key + 1) and saves it; letting it go ends it.
class NumberingLock {
public:
    virtual ~NumberingLock() = default;
};

// Opens the stores of one database. A component without one reads the table files of its
// directory (the dBase engine); with one, it asks it for the store of its table file name.
class StoreFactory {
public:
    virtual ~StoreFactory() = default;
    // The store of the table the program knows as file `fileName` ("TOVAR.DBF"); failures
    // are DatabaseError naming the table and the cause.
    virtual std::unique_ptr<RecordStore> open(const std::string& fileName, OpenMode mode) = 0;
    // Where several copies of the program share the tables: waits until no other copy is
    // numbering table `fileName` and holds that off until the lock is let go, so that no key
    // is given twice (the caller reads the table again first). Null where one copy alone
    // writes the tables.
    virtual std::unique_ptr<NumberingLock> lockNumbering(const std::string& fileName) {
        (void)fileName;
        return nullptr;
    }
    // Which database it is, as the user may read it ("сервер: база firm (host … user …)").
    virtual std::string description() const = 0;
    // Whether the database has the table the program knows as file `fileName`.
    virtual bool holds(const std::string& fileName) = 0;

    // Runs `action` as one unit of work: where the tables are on a server, one transaction, so
    // that what it writes is there whole or not at all. A failure undoes the unit's writes on
    // the server and is thrown on; the tables it wrote read the server anew when they are next
    // refreshed or opened. A unit begun inside another is part of it.
    virtual void runAsOne(const std::function<void()>& action) { action(); }
    // Whether a deleted record stays in its table until the table is packed (a table file's
    // does; a server's goes at once).
    virtual bool keepsDeletedRecords() const { return true; }

    // Where other copies write the same tables: the socket on which the database tells their
    // writes (-1 where it does not), and the tables they wrote since the last call, by the
    // file names the program knows them by.
    virtual int changeSocket() const { return -1; }
    virtual std::vector<std::string> takeChangedTables() { return {}; }
    // Whether the connection to the database is lost; reconnect() tries it again (a
    // DatabaseError says why it failed) and takes back what the stores held.
    virtual bool connectionLost() const { return false; }
    virtual void reconnect() {}
};

// The stores of the tables of `directory` (a database folder as the program names it, with or
// without its trailing separator): a table component without a factory of its own whose
// directory it is opens its store there. Null lets the directory go back to its table files.
// Set and read on the program's main thread.
void setDirectoryStores(const std::string& directory, std::shared_ptr<StoreFactory> factory);
std::shared_ptr<StoreFactory> directoryStores(const std::string& directory);
