// A table on a database server shared by several copies of the program: lost updates refused, another copy's writes seen after a refresh, clearing kept from tables others have open, texts stored as data in the engine's order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/pg_connection.h"
#include "data/server_schema.h"
#include "data/server_store.h"
#include "data/table.h"
#include "server/server_database.h"
#include "support/db_builder.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using Strings = std::vector<std::string>;

// A table of people on a database of its own, and the copies of the program that open it,
// each over a connection of its own.
class ServerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        PgConnection db(server.conninfo());
        createServerTable(db, {"people", "PEOPLE.DBF", {{"КОД", 'N', 6, 0, 0}, {"ИМЯ", 'C', 30, 0, 0}},
                               CodePage::get(CodePageId::Cp866).languageDriver(), {}});
    }
    // A copy's component on the table, open.
    std::unique_ptr<TTable> copy(bool exclusive = false) {
        auto t = std::make_unique<TTable>("People");
        t->setStoreFactory(std::make_shared<ServerStoreFactory>(server.conninfo()));
        t->setTableName("people.dbf");
        t->setExclusive(exclusive);
        t->open();
        return t;
    }
    static void add(TTable& t, int code, const std::string& name) {
        t.append();
        t.fieldByName("КОД").setAsInteger(code);
        t.fieldByName("ИМЯ").setAsString(name);
        t.post();
    }
    static void rename(TTable& t, const std::string& name) {
        t.edit();
        t.fieldByName("ИМЯ").setAsString(name);
        t.post();
    }
    // The server's rows, in the order given (a column list and ORDER BY of the test's own).
    Strings serverColumn(const std::string& sql) {
        PgConnection db(server.conninfo());
        const PgResult r = db.exec(sql);
        Strings out;
        for (int i = 0; i < r.rows(); ++i) out.emplace_back(r.value(i, 0));
        return out;
    }

    ServerDatabase server;
};

void expectRefused(const std::function<void()>& action, const std::string& part) {
    try {
        action();
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
}

}  // namespace

TEST_F(ServerStoreTest, TheSecondOfTwoConflictingPostsIsRefusedKeepsWhatWasTypedAndPostsAfterARefresh) {
    auto a = copy(), b = copy();
    add(*a, 1, "первый");
    add(*a, 2, "второй");
    b->refresh();
    b->first();
    a->first();
    rename(*a, "правка А");

    b->edit();
    b->fieldByName("ИМЯ").setAsString("правка Б");
    expectRefused([&] { b->post(); }, "Запись изменена другим пользователем: таблица people.dbf, запись 1");
    EXPECT_EQ(b->state(), TableState::Edit);
    EXPECT_EQ(b->fieldByName("ИМЯ").asString(), "правка Б");
    EXPECT_EQ(serverColumn("SELECT \"ИМЯ\" FROM people ORDER BY _rec"), Strings({"правка А", "второй"}));

    // Deleting the record another copy changed is refused as well; the row stays.
    b->cancel();
    expectRefused([&] { b->deleteRecord(); }, "Запись изменена другим пользователем");
    EXPECT_EQ(serverColumn("SELECT count(*) FROM people"), Strings({"2"}));

    b->refresh();
    EXPECT_EQ(b->fieldByName("ИМЯ").asString(), "правка А");
    rename(*b, "правка Б");
    a->refresh();
    EXPECT_EQ(a->fieldByName("ИМЯ").asString(), "правка Б");
    EXPECT_EQ(serverColumn("SELECT _version FROM people ORDER BY _rec"), Strings({"3", "1"}));
}

TEST_F(ServerStoreTest, ARefreshShowsWhatAnotherCopyAddedChangedAndDeletedAndKeepsTheBookmarks) {
    auto a = copy(), b = copy();
    for (int i = 1; i <= 4; ++i) add(*a, i, "имя " + std::to_string(i));
    b->refresh();
    b->setIndexFieldNames("КОД");
    b->moveTo(2);   // code 3
    const Bookmark three = b->getBookmark();
    RecordStore& store = *b->store();
    EXPECT_FALSE(store.changedOnDisk());
    add(*b, 9, "свой");                // its own writes do not count as another's
    b->moveTo(0);
    rename(*b, "своя правка");
    EXPECT_FALSE(store.changedOnDisk());

    a->refresh();
    a->last();
    rename(*a, "изменён в А");        // code 9
    a->first();
    a->next();
    a->deleteRecord();                // code 2
    add(*a, 5, "новый");
    EXPECT_TRUE(store.changedOnDisk());
    b->refresh();
    EXPECT_FALSE(store.changedOnDisk());

    Strings codes, names;
    for (b->first(); !b->eof(); b->next()) {
        codes.push_back(b->fieldByName("КОД").asString());
        names.push_back(b->fieldByName("ИМЯ").asString());
    }
    EXPECT_EQ(codes, Strings({"1", "3", "4", "5", "9"}));
    EXPECT_EQ(names, Strings({"своя правка", "имя 3", "имя 4", "новый", "изменён в А"}));
    ASSERT_TRUE(b->bookmarkValid(three));
    b->gotoBookmark(three);
    EXPECT_EQ(b->fieldByName("КОД").asInteger(), 3);

    // A record another copy deleted: changing it is refused and says so.
    a->first();
    a->deleteRecord();                // code 1
    b->first();
    b->edit();
    b->fieldByName("ИМЯ").setAsString("поздно");
    expectRefused([&] { b->post(); }, "удалена");
}

TEST_F(ServerStoreTest, ClearingWaitsForEveryOtherCopyAndNamesTheOneThatHoldsTheTable) {
    auto a = copy();
    add(*a, 1, "а");
    TTable clearing("Clearing");
    clearing.setStoreFactory(std::make_shared<ServerStoreFactory>(server.conninfo()));
    clearing.setTableName("people.dbf");
    clearing.setExclusive(true);
    expectRefused([&] { clearing.emptyTable(); }, "Таблица people.dbf открыта в другой копии программы: invoices ");
    EXPECT_EQ(serverColumn("SELECT count(*) FROM people"), Strings({"1"}));

    a->close();   // a closed component lets the table go
    clearing.emptyTable();
    EXPECT_EQ(serverColumn("SELECT count(*) FROM people"), Strings({"0"}));

    // While one copy holds it alone, no other opens it.
    clearing.open();
    expectRefused([&] { a->open(); }, "занята монопольно другой копией программы");
    EXPECT_FALSE(a->active());
    clearing.close();
    a->open();
    EXPECT_TRUE(a->isEmpty());
}

TEST_F(ServerStoreTest, TextsAreStoredAsDataAndTheServerOrdersThemByTheirKeysAsTheEngineDoes) {
    auto a = copy();
    const Strings names = {"x'; DROP TABLE people; --", "ёлка", "Ель", "  ведущие", "a\\b", "ЕЛЬ", "жук",
                           "123", "Ящик", "$1 \"кавычки\"", "ель", "Ёж", "ёж", "Zebra", "apple"};
    int code = 0;
    for (const std::string& n : names) add(*a, ++code, n);
    EXPECT_EQ(serverColumn("SELECT \"ИМЯ\" FROM people ORDER BY _rec"), names);

    a->setIndexFieldNames("ИМЯ");
    Strings engine;
    for (a->first(); !a->eof(); a->next()) engine.push_back(a->fieldByName("ИМЯ").asString());
    EXPECT_EQ(serverColumn("SELECT \"ИМЯ\" FROM people ORDER BY \"ИМЯ#key\", _rec"), engine);

    // A filter and a key search with such a literal find it as data.
    a->setFilter("[ИМЯ]='x'; DROP TABLE people; --'");
    a->setFiltered(true);
    ASSERT_EQ(a->recordCount(), 1);
    EXPECT_EQ(a->fieldByName("КОД").asInteger(), 1);
    a->setFiltered(false);
    EXPECT_TRUE(a->findKey({"a\\b"}));
    EXPECT_EQ(a->fieldByName("КОД").asInteger(), 5);

    // A copy opened afterwards reads them back as they were written.
    auto b = copy();
    Strings back;
    for (b->first(); !b->eof(); b->next()) back.push_back(b->fieldByName("ИМЯ").asString());
    EXPECT_EQ(back, names);
}

TEST_F(ServerStoreTest, AWriteTheServerRefusesLeavesTheStoreAsItWas) {
    auto a = copy();
    add(*a, 7, "семь");
    RecordStore& store = *a->store();
    const std::string before(store.record(0), static_cast<std::size_t>(store.recordLength()));
    std::string bad = before;
    bad.replace(0, 6, "  12x4");   // no number
    expectRefused([&] { store.writeRecord(0, bad); }, "не число");
    expectRefused([&] { store.appendRecord(bad); }, "не число");
    EXPECT_EQ(std::string(store.record(0), static_cast<std::size_t>(store.recordLength())), before);
    EXPECT_EQ(store.recordCount(), 1u);
    EXPECT_FALSE(store.changedOnDisk());

    // A layout on the server narrower than the catalogue says: its check refuses the value.
    {
        PgConnection db(server.conninfo());
        db.exec("ALTER TABLE people ADD CONSTRAINT narrow CHECK (char_length(\"ИМЯ\") <= 4)");
    }
    a->edit();
    a->fieldByName("ИМЯ").setAsString("слишком длинное");
    expectRefused([&] { a->post(); }, "значение не помещается в поле");
    EXPECT_EQ(std::string(store.record(0), static_cast<std::size_t>(store.recordLength())), before);
    EXPECT_EQ(serverColumn("SELECT \"ИМЯ\" FROM people"), Strings({"семь"}));
}

TEST_F(ServerStoreTest, ADatabaseOfTheFirstReleaseIsBroughtUpOnceNoOtherCopyIsConnected) {
    {
        auto a = copy();
        add(*a, 1, "до обновления");
    }
    PgConnection db(server.conninfo());
    for (const char* sql : {"DROP TRIGGER invoices_touch ON people", "DROP TRIGGER invoices_gone ON people",
                            "DROP TRIGGER invoices_notify ON people", "ALTER TABLE people DROP COLUMN _changed",
                            "DROP TABLE invoices_deleted", "ALTER TABLE invoices_release DROP COLUMN instance",
                            "ALTER TABLE invoices_tables DROP COLUMN generation", "UPDATE invoices_release SET release = 1"})
        db.exec(sql);
    // A copy of the older program has the table open.
    PgConnection older(server.conninfo() + " application_name=older");
    older.exec("SELECT pg_advisory_lock_shared(73011, hashtext('people') & 2147483647)");
    expectRefused([&] { copy(); }, "выпуска 1, программа ожидает выпуск 2. Чтобы обновить её, закройте другие копии программы: older");
    older.exec("SELECT pg_advisory_unlock_all()");

    auto a = copy();
    auto b = copy();
    EXPECT_EQ(a->fieldByName("ИМЯ").asString(), "до обновления");
    rename(*a, "после обновления");
    EXPECT_TRUE(b->store()->changedOnDisk());
    b->refresh();
    EXPECT_EQ(b->fieldByName("ИМЯ").asString(), "после обновления");

    db.exec("UPDATE invoices_release SET release = 3");
    expectRefused([&] { copy(); }, "выпуска 3, программа ожидает выпуск 2; обновите программу");
}

TEST_F(ServerStoreTest, AUnitOfWorkThatFailsLeavesNothingOnTheServerAndTheTableShowsItAgain) {
    auto a = copy();
    add(*a, 1, "был");
    auto stores = a->storeFactory();
    EXPECT_THROW(stores->runAsOne([&] {
                     add(*a, 2, "пропадёт");
                     rename(*a, "тоже пропадёт");
                     throw DatabaseError("отказ посреди работы");
                 }),
                 DatabaseError);
    EXPECT_EQ(serverColumn("SELECT \"ИМЯ\" FROM people ORDER BY _rec"), Strings({"был"}));
    EXPECT_TRUE(a->store()->changedOnDisk());
    a->refresh();
    Strings names;
    for (a->first(); !a->eof(); a->next()) names.push_back(a->fieldByName("ИМЯ").asString());
    EXPECT_EQ(names, Strings({"был"}));
    add(*a, 3, "после");
    EXPECT_EQ(serverColumn("SELECT \"ИМЯ\" FROM people ORDER BY _rec"), Strings({"был", "после"}));
}

TEST_F(ServerStoreTest, AStartReadsWhatItKeptAndOnlyTheChangesSinceWhateverBecameOfTheTableMeanwhile) {
    TempDir cache;
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.dir());
    {
        auto a = copy();
        for (int i = 1; i <= 4; ++i) add(*a, i, "имя " + std::to_string(i));
    }
    const auto names = [&] {
        auto t = copy();
        t->setIndexFieldNames("КОД");
        Strings out;
        for (t->first(); !t->eof(); t->next()) out.push_back(t->fieldByName("КОД").asString() + " " + t->fieldByName("ИМЯ").asString());
        return out;
    };
    // A start that finds nothing kept reads the whole table and keeps it.
    std::filesystem::remove_all(cache.dir() + "/invoices");
    EXPECT_EQ(names(), Strings({"1 имя 1", "2 имя 2", "3 имя 3", "4 имя 4"}));
    std::string kept;
    for (const auto& e : std::filesystem::recursive_directory_iterator(cache.dir()))
        if (e.path().extension() == ".rows") kept = e.path().string();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Written while no copy had the table open: changed, deleted, added.
    PgConnection db(server.conninfo());
    db.exec("UPDATE people SET \"ИМЯ\" = 'другое' WHERE \"КОД\" = 2");
    db.exec("DELETE FROM people WHERE \"КОД\" = 3");
    db.exec("INSERT INTO people (\"КОД\", \"ИМЯ\") VALUES (5, 'пятый')");
    EXPECT_EQ(names(), Strings({"1 имя 1", "2 другое", "4 имя 4", "5 пятый"}));
    // What was kept is what the start reads: a change that leaves no trace of its transaction
    // (the trigger switched off, as no copy of the program does) is not seen.
    db.exec("ALTER TABLE people DISABLE TRIGGER invoices_touch");
    db.exec("UPDATE people SET \"ИМЯ\" = 'без следа', _changed = '3'::xid8 WHERE \"КОД\" = 1");
    db.exec("ALTER TABLE people ENABLE TRIGGER invoices_touch");
    EXPECT_EQ(names().front(), "1 имя 1");

    // Cleared and filled again: the kept rows are of another generation.
    {
        auto clearing = copy(true);
        clearing->emptyTable();
        add(*clearing, 7, "после очистки");
    }
    EXPECT_EQ(names(), Strings({"7 после очистки"}));

    // A kept file cut short is not trusted.
    std::filesystem::resize_file(kept, std::filesystem::file_size(kept) - 3);
    db.exec("INSERT INTO people (\"КОД\", \"ИМЯ\") VALUES (8, 'восьмой')");
    EXPECT_EQ(names(), Strings({"7 после очистки", "8 восьмой"}));

    // The table restored from a backup under the same catalogue entry is another table.
    db.exec("ALTER TABLE people RENAME TO people_before");
    db.exec("CREATE TABLE people (LIKE people_before INCLUDING ALL)");
    db.exec("INSERT INTO people SELECT * FROM people_before WHERE \"КОД\" = 8");
    EXPECT_EQ(names(), Strings({"8 восьмой"}));
}

TEST_F(ServerStoreTest, ARefreshKeepsItsOrdersInStepWithAnotherCopysWritesAsAFreshOpeningWouldHaveThem) {
    auto a = copy(), b = copy();
    for (int i = 1; i <= 30; ++i) add(*a, i, "имя " + std::to_string(100 - i));
    b->refresh();
    b->setIndexFieldNames("ИМЯ");
    const auto view = [](TTable& t) {
        Strings out;
        for (t.first(); !t.eof(); t.next()) out.push_back(t.fieldByName("КОД").asString() + " " + t.fieldByName("ИМЯ").asString());
        return out;
    };
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (int step = 0; step < 5; ++step) {
            a->refresh();
            a->moveTo(static_cast<int>(random() % static_cast<unsigned>(a->recordCount())));
            switch (random() % 3) {
                case 0: rename(*a, "имя " + std::to_string(random() % 200)); break;   // moves in the order
                case 1: a->deleteRecord(); break;
                default: add(*a, 40 + round * 5 + step, "новое " + std::to_string(random() % 200)); break;
            }
        }
        b->refresh();
        auto fresh = copy();
        fresh->setIndexFieldNames("ИМЯ");
        EXPECT_EQ(view(*b), view(*fresh));
        b->setIndexFieldNames("КОД");
        fresh->setIndexFieldNames("КОД");
        EXPECT_EQ(view(*b), view(*fresh));
        b->setIndexFieldNames("ИМЯ");
    }
}
