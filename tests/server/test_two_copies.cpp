// Two copies of the program's data module on one server database: no key given twice, each other's writes seen after a refresh, the second of two conflicting posts refused, one unit of work a transaction, a killed copy's locks gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/pg_connection.h"
#include "data/schema.h"
#include "data/server_store.h"
#include "rules/document_tables.h"
#include "rules/housekeeping.h"
#include "rules/invoice_rules.h"
#include "server/server_database.h"
#include "support/db_builder.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "tools/database_copy.h"
#include "tools/demo_data.h"

namespace {

class TwoCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        createDatabase(folder.dir());
        createMissingDocumentTables(folder.dir());
        fillDemoData(folder.dir());
        copyDatabase({folder.dir()}, {server.conninfo()}, {});
    }
    // A copy of the program: its data module over a connection of its own, the master tables open.
    std::unique_ptr<TDM> copy() {
        auto dm = std::make_unique<TDM>();
        dm->setStoreFactory(std::make_shared<ServerStoreFactory>(server.conninfo()));
        openMasterTables(*dm, folder.dir());
        return dm;
    }
    // The keys of a server table, and whether any is there twice.
    std::vector<long long> keys(const std::string& table, const std::string& key) {
        PgConnection db(server.conninfo());
        const PgResult r = db.exec("SELECT " + PgConnection::quoted(key) + " FROM " + PgConnection::quoted(table) +
                                   " ORDER BY " + PgConnection::quoted(key));
        std::vector<long long> out;
        out.reserve(static_cast<std::size_t>(r.rows()));
        for (int i = 0; i < r.rows(); ++i) out.push_back(std::stoll(std::string(r.value(i, 0))));
        return out;
    }
    static bool unique(const std::vector<long long>& v) { return std::set<long long>(v.begin(), v.end()).size() == v.size(); }

    TempDir folder;
    ServerDatabase server;
};

}  // namespace

TEST_F(TwoCopiesTest, EachCopyNumbersAfterTheOtherWithoutARefreshOfItsOwn) {
    auto a = copy(), b = copy();
    struct Numbered {
        TTable TDM::*table;
        const char* server;
        const char* key;
    };
    for (const Numbered& n : {Numbered{&TDM::Table1, "goods", "ТОВАР"}, Numbered{&TDM::Table5, "clients", "КОД_КЛ"},
                              Numbered{&TDM::Table6, "invoices", "ЗАКАЗ"}}) {
        SCOPED_TRACE(n.server);
        const long long last = keys(n.server, n.key).back();
        ((*a).*n.table).append();
        ((*b).*n.table).append();
        ((*a).*n.table).append();
        EXPECT_EQ(((*a).*n.table).fieldByName(n.key).asInteger(), last + 3);
        EXPECT_EQ(((*b).*n.table).fieldByName(n.key).asInteger(), last + 2);
        const std::vector<long long> k = keys(n.server, n.key);
        EXPECT_TRUE(unique(k));
        EXPECT_EQ(k.back(), last + 3);
    }
    // The invoice number goes on from the other copy's newest invoice too.
    EXPECT_EQ(a->Table6.fieldByName("НОМЕР_Ф").asInteger(), b->Table6.fieldByName("НОМЕР_Ф").asInteger() + 1);

    // What one copy writes the other sees after a refresh; the second of two posts of one
    // record is refused and keeps what was typed.
    a->Table5.setIndexFieldNames("КОД_КЛ");
    a->Table5.first();
    const long long client = a->Table5.fieldByName("КОД_КЛ").asInteger();
    b->Table5.setIndexFieldNames("КОД_КЛ");
    b->Table5.first();
    a->Table5.edit();
    a->Table5.fieldByName("КЛИЕНТ").setAsString("ООО «Первая копия»");
    a->Table5.post();
    b->Table5.edit();
    b->Table5.fieldByName("КЛИЕНТ").setAsString("ООО «Вторая копия»");
    try {
        b->Table5.post();
        ADD_FAILURE() << "the second post went through";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Запись изменена другим пользователем"), std::string::npos) << e.what();
    }
    EXPECT_EQ(b->Table5.fieldByName("КЛИЕНТ").asString(), "ООО «Вторая копия»");
    b->Table5.cancel();
    b->Table5.refresh();
    ASSERT_EQ(b->Table5.fieldByName("КОД_КЛ").asInteger(), client);
    EXPECT_EQ(b->Table5.fieldByName("КЛИЕНТ").asString(), "ООО «Первая копия»");
}

TEST_F(TwoCopiesTest, CopiesAddingGoodsAtOnceNeverGiveOneKeyTwice) {
    const std::size_t before = keys("goods", "ТОВАР").size();
    constexpr int kEach = 25;
    std::vector<std::unique_ptr<TDM>> copies(3);
    for (auto& c : copies) c = copy();
    std::vector<std::string> failures(copies.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < copies.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                for (int n = 0; n < kEach; ++n) copies[i]->Table1.append();
            } catch (const std::exception& e) {
                failures[i] = e.what();
            }
        });
    for (std::thread& t : threads) t.join();
    for (const std::string& f : failures) EXPECT_EQ(f, "");
    const std::vector<long long> k = keys("goods", "ТОВАР");
    EXPECT_EQ(k.size(), before + copies.size() * kEach);
    EXPECT_TRUE(unique(k));
}

TEST_F(TwoCopiesTest, AnInvoiceIsMadeTotalledAndDeletedInOneTransactionEachWhileTheOtherCopyKeepsItsTables) {
    auto a = copy(), b = copy();
    RecordingMessages messages;
    messages.defaultAnswer = true;
    InvoiceRules rules(*a, folder.dir());
    rules.newInvoice(Date{2026, 3, 5});
    const long long key = a->Table6.fieldByName("ЗАКАЗ").asInteger();
    a->Table7.edit();
    a->Table7.fieldByName("КОЛ_ВО").setAsInteger(3);
    a->Table7.fieldByName("ЦЕНА_Р").setAsFloat(12.5);
    a->Table7.post();
    rules.totalAction();
    PgConnection db(server.conninfo());
    const auto total = [&] {
        return std::string(db.exec("SELECT \"СУМ_С_НДС\"::text FROM invoices WHERE \"ЗАКАЗ\" = $1", {std::to_string(key)})
                               .value(0, 0));
    };
    EXPECT_EQ(total(), "37.50");

    // A unit that fails leaves the server as it was: a total whose header another copy
    // changed meanwhile is refused, and its lines keep their amounts.
    b->Table6.refresh();
    b->Table6.setIndexFieldNames("ЗАКАЗ");
    b->Table6.last();
    ASSERT_EQ(b->Table6.fieldByName("ЗАКАЗ").asInteger(), key);
    b->Table6.edit();
    b->Table6.fieldByName("ГОР_ПОЛ").setAsString("Тверь");
    b->Table6.post();
    a->Table7.edit();
    a->Table7.fieldByName("КОЛ_ВО").setAsInteger(4);
    a->Table7.post();
    EXPECT_THROW(rules.totalAction(), DatabaseError);
    EXPECT_EQ(total(), "37.50");
    EXPECT_EQ(std::string(db.exec("SELECT sum(\"СУММА\")::text FROM invoice_lines WHERE \"ЗАКАЗ\" = $1", {std::to_string(key)})
                              .value(0, 0)),
              "37.50");
    a->Table6.refresh();
    rules.totalAction();
    EXPECT_EQ(total(), "50.00");
    // Lines whose amounts stay are not written again.
    const auto versions = [&] {
        return std::string(db.exec("SELECT string_agg(_version::text, ',' ORDER BY _rec) FROM invoice_lines WHERE \"ЗАКАЗ\" = $1",
                                   {std::to_string(key)})
                               .value(0, 0));
    };
    const std::string before = versions();
    rules.totalAction();
    EXPECT_EQ(versions(), before);

    // The deletion needs no table of the other copy: the header and every line go at once,
    // also one another copy added that this one has not read yet.
    db.exec("INSERT INTO invoice_lines (\"ЗАКАЗ\", \"КОЛ_ВО\") VALUES ($1, 7)", {std::to_string(key)});
    rules.deleteInvoice(messages);
    EXPECT_EQ(db.exec("SELECT 1 FROM invoices WHERE \"ЗАКАЗ\" = $1", {std::to_string(key)}).rows(), 0);
    EXPECT_EQ(db.exec("SELECT 1 FROM invoice_lines WHERE \"ЗАКАЗ\" = $1", {std::to_string(key)}).rows(), 0);
    EXPECT_TRUE(b->Table6.active());
    b->Table6.refresh();
    b->Table6.last();
    EXPECT_NE(b->Table6.fieldByName("ЗАКАЗ").asInteger(), key);

    // Packing has nothing to do on a server and says so.
    packTables(*a, TableSet::Invoices, messages);
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_NE(messages.messages().back().find("не хранит удалённых записей"), std::string::npos);
}

TEST_F(TwoCopiesTest, ACopyKilledMidWriteLosesNoCommittedInvoiceAndLeavesNoLock) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        try {
            auto c = copy();
            InvoiceRules rules(*c, folder.dir());
            rules.newInvoice(Date{2026, 3, 5});
            const std::string done = "C " + c->Table6.fieldByName("ЗАКАЗ").asString() + "\n";
            (void)!::write(report[1], done.data(), done.size());
            // The next invoice is numbered and saved, its unit not yet committed, when the kill comes.
            c->runAsOne([&] {
                c->Table6.append();
                (void)!::write(report[1], "H\n", 2);
                ::pause();
            });
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(report[1]);
    std::string said;
    char buffer[64];
    while (said.find("H\n") == std::string::npos) {
        const ssize_t n = ::read(report[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(said.rfind("C ", 0), 0u) << said;
    ASSERT_NE(said.find("H\n"), std::string::npos) << said;
    const long long committed = std::stoll(said.substr(2));

    // The committed invoice is there with its line; the one cut short is not.
    const std::vector<long long> invoices = keys("invoices", "ЗАКАЗ");
    EXPECT_EQ(invoices.back(), committed);
    PgConnection db(server.conninfo());
    EXPECT_EQ(db.exec("SELECT 1 FROM invoice_lines WHERE \"ЗАКАЗ\" = $1", {std::to_string(committed)}).rows(), 1);
    // No lock is left: another copy numbers the next invoice at once, and may take the table alone.
    auto b = copy();
    b->Table6.append();
    EXPECT_EQ(b->Table6.fieldByName("ЗАКАЗ").asInteger(), committed + 1);
    b.reset();
    TTable alone("Alone");
    alone.setStoreFactory(std::make_shared<ServerStoreFactory>(server.conninfo()));
    alone.setTableName("sv_zakaz.DBF");
    alone.setExclusive(true);
    EXPECT_NO_THROW(alone.open());
}
