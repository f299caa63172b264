// A database of its own on the tests' private server for one test, so that tests run side by side; dropped when the test ends.
#pragma once

#include <unistd.h>

#include <atomic>
#include <string>

#include "data/pg_connection.h"

class ServerDatabase {
public:
    ServerDatabase() : name_("test_" + std::to_string(::getpid()) + "_" + std::to_string(next()++)) {
        PgConnection admin(TEST_PG_CONNINFO);
        admin.exec("DROP DATABASE IF EXISTS " + PgConnection::quoted(name_));
        admin.exec("CREATE DATABASE " + PgConnection::quoted(name_) + " TEMPLATE template0 ENCODING 'UTF8'");
    }
    ~ServerDatabase() {
        try {
            PgConnection admin(TEST_PG_CONNINFO);
            admin.exec("DROP DATABASE IF EXISTS " + PgConnection::quoted(name_) + " WITH (FORCE)");
        } catch (...) {
            // The server is stopped and removed after the run in any case.
        }
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    std::string conninfo() const { return std::string(TEST_PG_CONNINFO) + " dbname=" + name_; }

private:
    static std::atomic<int>& next() {
        static std::atomic<int> n{0};
        return n;
    }
    std::string name_;
};
