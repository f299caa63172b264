// Where the table components' records live: the stores of a database other than the folder of table files the component names.
#pragma once

#include <memory>
#include <string>

#include "data/record_store.h"

// Opens the stores of one database. A component without one reads the table files of its
// directory (the dBase engine); with one, it asks it for the store of its table file name.
class StoreFactory {
public:
    virtual ~StoreFactory() = default;
    // The store of the table the program knows as file `fileName` ("TOVAR.DBF"); failures
    // are DatabaseError naming the table and the cause.
    virtual std::unique_ptr<RecordStore> open(const std::string& fileName, OpenMode mode) = 0;
    // Which database it is, as the user may read it ("сервер … база …").
    virtual std::string description() const = 0;
};
