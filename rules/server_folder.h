// A database on a PostgreSQL server as the program opens it: its tables on the server, the print tables in a private folder of this copy, and telling a connection string from a folder.
#pragma once

#include <memory>
#include <string>

#include "data/pg_connection.h"   // isConnectionString

class StoreFactory;

// Whether `fileName` names one of the print tables (FACTURA.DBF, SV_FACT.DBF, SV_NDS.DBF), which
// each copy of the program fills for itself.
bool isPrintTable(const std::string& fileName);


// Opens the server database `conninfo` for the program's tables: the tables of its folder()
// come from the server, except the print tables FACTURA.DBF, SV_FACT.DBF and SV_NDS.DBF, which
// each copy fills for itself and which therefore stay files of the folder (made empty here and
// removed with it). While it lives, every table component named with folder() reads the server.
// The folder's owner file is locked while the copy runs: a copy that was killed leaves its
// folder, and the next start of any copy of the same user removes it.
class ServerFolder {
public:
    // Connects (a ServerError with the server's message and where it tried) and makes the folder.
    explicit ServerFolder(const std::string& conninfo);
    ~ServerFolder();
    ServerFolder(const ServerFolder&) = delete;
    ServerFolder& operator=(const ServerFolder&) = delete;

    // The private folder, with its trailing separator.
    const std::string& folder() const { return folder_; }
    // The stores of the folder's tables.
    const std::shared_ptr<StoreFactory>& stores() const { return stores_; }
    // "сервер: host … port … database … user …", never a password.
    std::string description() const;

private:
    int owner_ = -1;   // the locked owner file
    std::string folder_;
    std::shared_ptr<StoreFactory> stores_;
};
