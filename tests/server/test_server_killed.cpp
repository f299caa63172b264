// A server stopped dead while a copy of the program writes invoices: every invoice the copy saw committed is there whole after the restart, none is there half made, the copy is told the connection was lost, and once reconnected it writes on.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/pg_connection.h"
#include "data/schema.h"
#include "data/text_format.h"
#include "rules/document_tables.h"
#include "rules/invoice_rules.h"
#include "rules/server_folder.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"
#include "tools/database_copy.h"
#include "tools/demo_data.h"

namespace {

constexpr const char* kConnectionLost = "связь с сервером базы данных потеряна";

// A private server of this test alone, in a directory of its own: the test stops it dead and
// starts it again, which the server the other tests share must never see.
class OwnServer {
public:
    OwnServer() {
        // The server may run as another user (PostgreSQL refuses root): it must reach its folder.
        ::chmod(dir_.path().c_str(), 0755);
        started_ = script("start") == 0;
    }
    ~OwnServer() { script("stop"); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    bool started() const { return started_; }
    // Stops the server at once, as a failure of its machine would: its connections are cut.
    int crash() { return script("crash"); }
    int restart() { return script("restart"); }
    std::string conninfo() const { return "host=" + folder() + " dbname=postgres user=invoices"; }

private:
    std::string folder() const { return (dir_.path() / "pg").string(); }
    int script(const char* action) const {
        const std::string command = "bash '" PRIVATE_PG_SERVER_SCRIPT "' " + std::string(action) + " '" + folder() + "'";
        return std::system(command.c_str());
    }
    TempDir dir_;
    bool started_ = false;
};

// What the writing copy says through its pipe, a line each: "C key lines total" for an
// invoice committed whole, "E message" for the DatabaseError that stopped the series, "F
// message" for a failure after the reconnection, "D" when it is done. A message of several
// lines goes on one.
void say(int to, const std::string& line) {
    std::string text = line;
    std::replace(text.begin(), text.end(), '\n', ' ');   // a message of several lines is one
    text += '\n';
    if (::write(to, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(3);
}

// The copy: writes invoices (a new one, one to three lines each with a good copied in and its
// quantity, the total) until an action fails; then waits for a byte on `control`, reconnects
// and writes three invoices more.
int writeInvoices(const std::string& conninfo, int report, int control) {
    ServerFolder folder(conninfo);
    TDM dm;
    openMasterTables(dm, folder.folder());
    InvoiceRules rules(dm, folder.folder());
    int n = 0;
    auto writeOne = [&] {
        rules.newInvoice(today());
        const std::string key = dm.Table6.fieldByName("ЗАКАЗ").asString();
        rules.narrowLinesToInvoice(key);   // as the invoice tab does when the key shown changes
        const int lines = 1 + n % 3;
        for (int i = 0; i < lines; ++i) {
            if (i > 0) rules.addLine();
            dm.Table1.moveTo((n + i) % dm.Table1.recordCount());
            rules.copyGoodToLine();
            dm.Table7.edit();
            dm.Table7.fieldByName("КОЛ_ВО").setAsInteger(i + 2);
            dm.Table7.post();
        }
        rules.totalAction();
        ++n;
        say(report, "C " + key + " " + std::to_string(lines) + " " + dm.Table6.fieldByName("СУМ_С_НДС").asString());
    };
    try {
        for (;;) writeOne();
    } catch (const DatabaseError& e) {
        say(report, std::string("E ") + e.what());
    } catch (const std::exception& e) {
        say(report, std::string("X ") + e.what());
        return 1;
    }
    // The user, told that the action failed, gives up what it left unsaved: a header or line of
    // the invoice it was making, which the server no longer has.
    for (TTable* t : {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7})
        if (t->active() && t->state() != TableState::Browse) t->cancel();
    char go = 0;
    if (::read(control, &go, 1) != 1) return 1;
    try {
        dm.Table6.storeFactory()->reconnect();
        // A total cut short in the reopening of the lines leaves the line table closed; the
        // stores' reconnection does not open it (the program's does): opened again here.
        for (TTable* t : {&dm.Table1, &dm.Table5, &dm.Table6, &dm.Table7})
            if (!t->active()) t->open();
        for (int i = 0; i < 3; ++i) writeOne();
    } catch (const std::exception& e) {
        say(report, std::string("F ") + e.what());
    }
    say(report, "D");
    return 0;
}

// The next line the copy says, waiting at most `seconds`; none at its end or after the wait.
std::optional<std::string> nextLine(int from, std::string& pending, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (const std::size_t end = pending.find('\n'); end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{from, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

// An invoice the copy saw committed: its line count and total as the copy had them.
struct Committed {
    int lines = 0;
    std::string total;
};

void takeCommitted(const std::string& line, std::map<long long, Committed>& committed) {
    std::istringstream words(line.substr(2));
    long long key = 0;
    Committed c;
    words >> key >> c.lines >> c.total;
    committed[key] = c;
}

// The invoices as the server keeps them; a failure for each one whose key is there twice,
// that has no line, whose total is not its lines' sum, or whose lines carry amounts of a total
// that is not there; and for each committed one that is missing or differs from what its copy
// committed.
void expectNoHalfInvoice(const std::string& conninfo, const std::map<long long, Committed>& committed) {
    PgConnection db(conninfo);
    const PgResult r = db.exec(
        "SELECT h.\"ЗАКАЗ\", h.\"СУМ_С_НДС\" IS NULL, coalesce(h.\"СУМ_С_НДС\", 0) = coalesce(sum(l.\"СУММА\"), 0), "
        "count(l._rec), count(l.\"СУММА\"), coalesce(h.\"СУМ_С_НДС\", 0)::text "
        "FROM invoices h LEFT JOIN invoice_lines l ON l.\"ЗАКАЗ\" = h.\"ЗАКАЗ\" GROUP BY h._rec ORDER BY h._rec");
    std::set<long long> seen;
    for (int i = 0; i < r.rows(); ++i) {
        const long long key = std::stoll(std::string(r.value(i, 0)));
        SCOPED_TRACE("invoice " + std::to_string(key));
        EXPECT_TRUE(seen.insert(key).second) << "the key is there twice";
        const bool untotalled = r.value(i, 1) == "t";
        const int lines = std::stoi(std::string(r.value(i, 3)));
        EXPECT_GE(lines, 1) << "a header without its first line";
        if (untotalled)
            EXPECT_EQ(r.value(i, 4), "0") << "lines with amounts of a total that was not stored";
        else
            EXPECT_EQ(r.value(i, 2), "t") << "the total " << r.value(i, 5) << " is not the sum of its lines";
        if (const auto c = committed.find(key); c != committed.end()) {
            EXPECT_FALSE(untotalled);
            EXPECT_EQ(lines, c->second.lines);
            EXPECT_EQ(std::stod(std::string(r.value(i, 5))), std::stod(c->second.total));
        }
    }
    for (const auto& [key, c] : committed) EXPECT_TRUE(seen.count(key)) << "invoice " << key << " committed, then lost";
}

}  // namespace

TEST(ServerKilledTest, CommittedInvoicesStayWholeNoneIsHalfMadeAndTheCopyWritesOnAfterReconnecting) {
    OwnServer server;
    ASSERT_TRUE(server.started());
    {
        TempDir folder;
        createDatabase(folder.dir());
        createMissingDocumentTables(folder.dir());
        fillDemoData(folder.dir());
        copyDatabase({folder.dir()}, {server.conninfo()}, {});
    }

    TempDir privateFolders;
    int report[2], control[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(control), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::close(control[1]);
        ::alarm(60);   // never outlives a test gone wrong
        // The copy's private folder goes among the test's directories, not the system's
        // temporary folder that other tests look into meanwhile.
        ::setenv("TMPDIR", privateFolders.path().c_str(), 1);
        int status = 2;
        try {
            status = writeInvoices(server.conninfo(), report[1], control[0]);
        } catch (const std::exception& e) {
            say(report[1], std::string("X ") + e.what());
        }
        ::_exit(status);
    }
    ::close(report[1]);
    ::close(control[0]);
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{child};

    // A few invoices go through; the server is stopped dead in the middle of the next one.
    std::map<long long, Committed> committed;
    std::string pending;
    while (committed.size() < 3) {
        const std::optional<std::string> line = nextLine(report[0], pending, 10);
        ASSERT_TRUE(line && line->starts_with("C ")) << line.value_or("(nothing)");
        takeCommitted(*line, committed);
    }
    ASSERT_EQ(server.crash(), 0);

    // What was committed before the stop is told too; the action that met the stop is refused
    // with a message that says the connection was lost.
    std::optional<std::string> line;
    while ((line = nextLine(report[0], pending, 10)) && line->starts_with("C ")) takeCommitted(*line, committed);
    ASSERT_TRUE(line && line->starts_with("E ")) << line.value_or("(nothing)");
    EXPECT_NE(line->find(kConnectionLost), std::string::npos) << *line;

    ASSERT_EQ(server.restart(), 0);
    expectNoHalfInvoice(server.conninfo(), committed);

    // Reconnected, the copy writes invoices again, whole.
    ASSERT_EQ(::write(control[1], "g", 1), 1);
    std::size_t after = 0;
    while ((line = nextLine(report[0], pending, 10)) && line->starts_with("C ")) {
        takeCommitted(*line, committed);
        ++after;
    }
    EXPECT_EQ(line.value_or("(nothing)"), "D");
    EXPECT_EQ(after, 3u);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    reaper.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(report[0]);
    ::close(control[1]);
    expectNoHalfInvoice(server.conninfo(), committed);
}

// The server goes away while the connection is idle: the first statement after that is
// refused as one whose connection is lost, and the connection says it is lost, so that the
// program offers to connect again.
TEST(ServerKilledTest, TheFirstStatementAfterTheServerWentAwaySaysTheConnectionIsLost) {
    OwnServer server;
    ASSERT_TRUE(server.started());
    PgConnection db(server.conninfo());
    db.exec("SELECT 1");
    ASSERT_EQ(server.crash(), 0);
    try {
        db.exec("SELECT 1");
        ADD_FAILURE() << "the statement went through";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(kConnectionLost), std::string::npos) << e.what();
    }
    EXPECT_FALSE(db.alive());
}
