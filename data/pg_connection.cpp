// A connection to a PostgreSQL server through libpq: connecting, statements whose every value is a parameter, results, transactions and COPY.
#include "data/pg_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The server's or libpq's message on one line: its line breaks and tabs as single blanks.
std::string trimmed(const char* text) {
    std::string s;
    for (const char* p = text ? text : ""; *p; ++p) {
        const char c = (*p == '\n' || *p == '\t' || *p == '\r') ? ' ' : *p;
        if (c == ' ' && (s.empty() || s.back() == ' ')) continue;
        s += c;
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// "host /run/db port 5432 database firm user anna", from what libpq made of the connection
// string (its defaults and environment included).
std::string whereOf(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (!options) {
        // The string itself is not repeated: it may hold a password.
        std::string message = trimmed(error);
        PQfreemem(error);
        return "строка подключения не разобрана: " + message;
    }
    PQconninfoOption* defaults = PQconndefaults();
    auto valueOf = [&](const char* keyword) -> std::string {
        for (PQconninfoOption* o = options; o && o->keyword; ++o)
            if (std::string(o->keyword) == keyword && o->val && *o->val) return o->val;
        for (PQconninfoOption* o = defaults; o && o->keyword; ++o)
            if (std::string(o->keyword) == keyword && o->val && *o->val) return o->val;
        return {};
    };
    std::string where;
    for (const char* keyword : {"host", "hostaddr", "port", "dbname", "user"}) {
        const std::string v = valueOf(keyword);
        if (v.empty()) continue;
        if (!where.empty()) where += ' ';
        where += (std::string(keyword) == "dbname" ? std::string("database") : std::string(keyword)) + ' ' + v;
    }
    PQconninfoFree(options);
    PQconninfoFree(defaults);
    return where;
}

}  // namespace

bool isConnectionString(const std::string& database) {
    return database.find('=') != std::string::npos || database.rfind("postgresql://", 0) == 0 ||
           database.rfind("postgres://", 0) == 0;
}

// --- results

PgResult::PgResult(pg_result* result) : result_(result) {}
PgResult::PgResult(PgResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
PgResult& PgResult::operator=(PgResult&& other) noexcept {
    if (this != &other) {
        PQclear(result_);
        result_ = std::exchange(other.result_, nullptr);
    }
    return *this;
}
PgResult::~PgResult() { PQclear(result_); }

int PgResult::rows() const { return PQntuples(result_); }
int PgResult::columns() const { return PQnfields(result_); }
bool PgResult::isNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
std::string_view PgResult::value(int row, int column) const {
    return {PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column))};
}
long long PgResult::affected() const {
    const char* n = PQcmdTuples(result_);
    return n && *n ? std::atoll(n) : 0;
}

// --- the connection

PgConnection::PgConnection(const std::string& conninfo) : conninfo_(conninfo) { reconnect(); }

PgConnection::~PgConnection() { PQfinish(conn_); }

void PgConnection::reconnect() {
    PQfinish(conn_);
    conn_ = PQconnectdb(conninfo_.c_str());
    if (!conn_) throw ServerError("Нет памяти для подключения к серверу базы данных (" + whereOf(conninfo_) + ")");
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = trimmed(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw ServerError("Не удалось подключиться к серверу базы данных (" + whereOf(conninfo_) + "): " + message);
    }
    // Text goes both ways as UTF-8, whatever the server's or the client's defaults.
    PQsetClientEncoding(conn_, "UTF8");
    // The server's notices ("table ... does not exist, skipping") are not the user's concern.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

bool PgConnection::alive() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

bool PgConnection::inTransaction() const {
    if (!conn_) return false;
    const PGTransactionStatusType status = PQtransactionStatus(conn_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

int PgConnection::socket() const { return conn_ ? PQsocket(conn_) : -1; }

std::vector<std::string> PgConnection::takeNotifications() {
    std::vector<std::string> payloads;
    if (!conn_ || PQconsumeInput(conn_) == 0) return payloads;
    const int self = PQbackendPID(conn_);
    while (PGnotify* n = PQnotifies(conn_)) {
        if (n->be_pid != self) payloads.emplace_back(n->extra ? n->extra : "");
        PQfreemem(n);
    }
    return payloads;
}

std::string PgConnection::where() const { return whereOf(conninfo_); }

std::string PgConnection::database() const {
    const char* name = conn_ ? PQdb(conn_) : nullptr;
    return name ? name : "";
}

void PgConnection::fail(const char* what, pg_result* result) {
    std::string state;
    std::string message;
    if (result) {
        const char* s = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        state = s ? s : "";
        message = trimmed(PQresultErrorMessage(result));
        PQclear(result);
    }
    if (message.empty()) message = conn_ ? trimmed(PQerrorMessage(conn_)) : std::string("нет подключения");
    // A server that went away while the connection was idle is only noticed by reading what
    // it left on the socket: the status says so after that.
    if (alive()) PQconsumeInput(conn_);
    if (!alive()) message = "связь с сервером базы данных потеряна (" + where() + "): " + message;
    throw ServerError(std::string(what) + ": " + message, state);
}

PgResult PgConnection::exec(const std::string& sql, const PgParams& params) {
    if (!conn_) throw ServerError("Нет подключения к серверу базы данных (" + where() + ")");
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    pg_result* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                     nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail("Ошибка сервера базы данных", result);
    return PgResult(result);
}

long long PgConnection::copyIn(const std::string& copySql, std::string_view data) {
    if (!conn_) throw ServerError("Нет подключения к серверу базы данных (" + where() + ")");
    pg_result* start = PQexec(conn_, copySql.c_str());
    if (!start || PQresultStatus(start) != PGRES_COPY_IN) fail("Ошибка сервера базы данных при копировании", start);
    PQclear(start);
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, data.size() - at);
        if (PQputCopyData(conn_, data.data() + at, static_cast<int>(n)) != 1) {
            PQputCopyEnd(conn_, "aborted");
            fail("Ошибка сервера базы данных при копировании");
        }
    }
    if (PQputCopyEnd(conn_, nullptr) != 1) fail("Ошибка сервера базы данных при копировании");
    pg_result* end = PQgetResult(conn_);
    if (!end || PQresultStatus(end) != PGRES_COMMAND_OK) {
        // Drain what the server still says, so that the connection is usable again.
        while (pg_result* more = PQgetResult(conn_)) PQclear(more);
        fail("Ошибка сервера базы данных при копировании", end);
    }
    PgResult done(end);
    while (pg_result* more = PQgetResult(conn_)) PQclear(more);
    return done.affected();
}

long long PgConnection::copyOut(const std::string& copySql, const std::function<void(std::string_view row)>& take) {
    if (!conn_) throw ServerError("Нет подключения к серверу базы данных (" + where() + ")");
    pg_result* start = PQexec(conn_, copySql.c_str());
    if (!start || PQresultStatus(start) != PGRES_COPY_OUT) fail("Ошибка сервера базы данных при копировании", start);
    PQclear(start);
    long long rows = 0;
    for (;;) {
        char* buffer = nullptr;
        const int n = PQgetCopyData(conn_, &buffer, 0);
        if (n == -1) break;   // the copy is complete
        if (n < 0) fail("Ошибка сервера базы данных при копировании");
        std::unique_ptr<char, void (*)(void*)> row(buffer, PQfreemem);
        // A failure of the caller's still reads the copy out, so that the connection is usable.
        try {
            take(std::string_view(buffer, static_cast<std::size_t>(n)));
        } catch (...) {
            row.reset();
            while (PQgetCopyData(conn_, &buffer, 0) >= 0) PQfreemem(buffer);
            while (pg_result* more = PQgetResult(conn_)) PQclear(more);
            throw;
        }
        ++rows;
    }
    pg_result* end = PQgetResult(conn_);
    if (!end || PQresultStatus(end) != PGRES_COMMAND_OK) {
        while (pg_result* more = PQgetResult(conn_)) PQclear(more);
        fail("Ошибка сервера базы данных при копировании", end);
    }
    PQclear(end);
    while (pg_result* more = PQgetResult(conn_)) PQclear(more);
    return rows;
}

std::string PgConnection::quoted(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        if (c != '\0') out += c;
    }
    out += '"';
    return out;
}

std::string PgConnection::byteaText(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "\\x";
    out.reserve(2 + 2 * bytes.size());
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void PgConnection::rollbackQuietly() noexcept {
    if (conn_ && inTransaction()) PQclear(PQexec(conn_, "ROLLBACK"));
}
