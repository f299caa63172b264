// Two copies of the program's data module on one server database: no key given twice, each other's writes seen after a refresh, the second of two conflicting posts refused.
#include <gtest/gtest.h>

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
#include "server/server_database.h"
#include "support/db_builder.h"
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
