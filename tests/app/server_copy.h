// The program's tests on a server database: a test's folder copied to a database of its own on the tests' server, and the folder's name reading that database from then on.
#pragma once

#ifdef APP_TESTS_ON_SERVER

#include <functional>
#include <memory>
#include <string>

#include "server/server_database.h"

// Copies the tables of `folder` to a new database and, while it lives, makes every table
// component named with `folder` read that database: what the test wrote into the folder's
// files beforehand is there, and what it reads afterwards comes from the server. The print
// tables are files of `printFolder()` when that is given (the program's own folder), else
// the server's.
class ServerCopy {
public:
    explicit ServerCopy(std::string folder, std::function<std::string()> printFolder = {});
    ~ServerCopy();
    ServerCopy(const ServerCopy&) = delete;
    ServerCopy& operator=(const ServerCopy&) = delete;

    std::string conninfo() const { return database_.conninfo(); }

private:
    ServerDatabase database_;
    std::string folder_;
};

#endif
