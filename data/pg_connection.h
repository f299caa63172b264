// A connection to a PostgreSQL server through libpq: connecting, statements whose every value is a parameter, results, transactions and COPY.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"

struct pg_conn;
struct pg_result;

// A failure of the server or of the connection; the message is the server's own, with where
// the program tried.
class ServerError : public DatabaseError {
public:
    explicit ServerError(const std::string& message, std::string sqlState = {})
        : DatabaseError(message), sqlState_(std::move(sqlState)) {}
    // The five-character SQLSTATE of the server's error ("23505"); empty when the connection
    // itself failed.
    const std::string& sqlState() const { return sqlState_; }

private:
    std::string sqlState_;
};

// Whether a database the user named is a server's: a libpq connection string ("host=… dbname=…",
// anything with '=') or URI (postgresql://…, postgres://…), rather than a folder.
bool isConnectionString(const std::string& database);

// A statement's values, in text form, as $1, $2, ...; nullopt is NULL.
using PgParams = std::vector<std::optional<std::string>>;

// The rows of a statement that returned them.
class PgResult {
public:
    explicit PgResult(pg_result* result);
    PgResult(PgResult&&) noexcept;
    PgResult& operator=(PgResult&&) noexcept;
    ~PgResult();

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    // The value's text form (empty for NULL); valid while the result lives.
    std::string_view value(int row, int column) const;
    // How many rows an INSERT, UPDATE or DELETE touched.
    long long affected() const;

private:
    pg_result* result_;
};

class PgConnection {
public:
    // Connects with a libpq connection string or URI ("host=/run/db dbname=firm",
    // "postgresql://user@server/firm"). The password comes from libpq's own places
    // (PGPASSWORD, ~/.pgpass), never from the program. A failure is a ServerError with the
    // server's message and where it tried.
    explicit PgConnection(const std::string& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement; every value goes as a parameter, never into the statement's text.
    PgResult exec(const std::string& sql, const PgParams& params = {});

    // COPY ... FROM STDIN: `copySql` starts it, `data` is what it reads (the text format,
    // one row a line); returns the rows copied.
    long long copyIn(const std::string& copySql, std::string_view data);

    // COPY ... TO STDOUT: `copySql` starts it; `take` gets the rows as the server sends them,
    // one row of the text format at a time (with its newline). Returns the rows copied.
    long long copyOut(const std::string& copySql, const std::function<void(std::string_view row)>& take);

    // A name (of a table, a column) as the statement's text may carry it: quoted, and a quote
    // inside doubled, so that no name can change what the statement does.
    static std::string quoted(std::string_view name);
    // Bytes as the text form of a bytea value ("\\x0a1b…"), for a parameter or a COPY row.
    static std::string byteaText(std::string_view bytes);

    // Runs `work` inside BEGIN ... COMMIT; an exception rolls back and goes on. Inside a
    // transaction under way, `work` is part of it.
    template <class Work>
    void transaction(Work&& work) {
        if (inTransaction()) {
            work();
            return;
        }
        exec("BEGIN");
        try {
            work();
        } catch (...) {
            rollbackQuietly();
            throw;
        }
        exec("COMMIT");
    }

    // Whether a transaction is open on the connection (BEGIN given, no COMMIT yet).
    bool inTransaction() const;
    // Ends the transaction under way without its changes; nothing when there is none or the
    // connection is gone.
    void rollbackQuietly() noexcept;

    // The notices of NOTIFY on the channels this connection listens to, as the payloads, that
    // have come in since the last call; those of this connection's own writes are left out.
    // Reads what waits on the socket without blocking.
    std::vector<std::string> takeNotifications();
    // The socket the server's notices come in on (-1 without connection), to wait on.
    int socket() const;

    // Where the connection goes: "host … port … database … user …".
    std::string where() const;
    // The database's name, as the connection string names it or libpq's defaults give it.
    std::string database() const;
    // Whether the connection still stands (false after the server went away).
    bool alive() const;
    // Tries to connect again after the server went away; a failure is a ServerError.
    void reconnect();

    pg_conn* handle() const { return conn_; }

private:
    [[noreturn]] void fail(const char* what, pg_result* result = nullptr);

    std::string conninfo_;
    pg_conn* conn_ = nullptr;
};
