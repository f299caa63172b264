// Tests of the data module: its table settings, the key numbering of goods, clients and invoices, and the line guard.
#include <gtest/gtest.h>

#include <memory>

#include "data/data_module.h"
#include "data/schema.h"
#include "support/db_builder.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

// Compiled once more among the server's tests with DATA_MODULE_TESTS_ON_SERVER: the folder the
// test fills is copied to a database of the tests' private server, and the module works there.
#ifdef DATA_MODULE_TESTS_ON_SERVER
#include "data/server_store.h"
#include "server/server_database.h"
#include "tools/database_copy.h"
#endif

namespace {

using Column = std::vector<std::string>;

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllowLineInsert = false;
        createDatabase(dir.dir());
    }
    void TearDown() override { AllowLineInsert = false; }

    // The module over the database, its master tables open as after start-up.
    TDM& openModule() {
        dm = std::make_unique<TDM>(&messages);
#ifdef DATA_MODULE_TESTS_ON_SERVER
        copyDatabase({dir.dir()}, {server.conninfo()}, {});
        factory = std::make_shared<ServerStoreFactory>(server.conninfo());
        dm->setStoreFactory(factory);
#endif
        openMasterTables(*dm, dir.dir());
        return *dm;
    }
    void fill(const std::string& file, const std::vector<Row>& rows) { fillTable(dir.dir(), file, rows); }
    // The live records' values of a field in the order they were added, as the database has
    // them now.
    Column fileColumnOf(const std::string& file, const std::string& field) {
#ifdef DATA_MODULE_TESTS_ON_SERVER
        TTable t("Check");
        t.setStoreFactory(std::make_shared<ServerStoreFactory>(server.conninfo()));
        t.setTableName(file);
        t.open();
        return viewColumn(t, field);
#else
        return fileColumn(dir.dir(), file, field);
#endif
    }

    TempDir dir;
#ifdef DATA_MODULE_TESTS_ON_SERVER
    ServerDatabase server;
    std::shared_ptr<StoreFactory> factory;
#endif
    RecordingMessages messages;
    std::unique_ptr<TDM> dm;
};

TEST_F(DataModuleTest, ModuleNamesTheFilesAndOrdersOfTheProgram) {
    TDM m(&messages);
    struct Expect {
        TTable* table;
        TDataSource* source;
        const char* file;
        const char* fieldNames;
        const char* tag;
    };
    const Expect expected[] = {
        {&m.Table1, &m.DataSource1, "TOVAR.DBF", "", ""},
        {&m.Table5, &m.DataSource5, "client.DBF", "КЛИЕНТ", ""},
        {&m.Table6, &m.DataSource6, "sv_zakaz.DBF", "", "ЗАКАЗ"},
        {&m.Table7, &m.DataSource7, "zakaz.DBF", "", "ЗАКАЗ"},
        {&m.Table12, &m.DataSource12, "post_r.dbf", "", ""},
        {&m.Table11, &m.DataSource11, "FACTURA.DBF", "", ""},
        {&m.Table14, &m.DataSource14, "SV_FACT.DBF", "", ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.table->name());
        EXPECT_EQ(e.table->tableName(), e.file);
        EXPECT_EQ(e.table->indexFieldNames(), e.fieldNames);
        EXPECT_EQ(e.table->indexName(), e.tag);
        EXPECT_FALSE(e.table->active());
        EXPECT_TRUE(e.table->databaseName().empty());
        EXPECT_EQ(e.source->dataSet(), e.table);
    }
    // Only the numbered tables number; only the line table guards its new records.
    for (TTable* t : {&m.Table1, &m.Table5, &m.Table6}) {
        EXPECT_TRUE(t->beforeInsert && t->afterInsert) << t->name();
        EXPECT_FALSE(t->onNewRecord) << t->name();
    }
    EXPECT_TRUE(m.Table7.onNewRecord && m.Table7.beforeDelete);
    EXPECT_FALSE(m.Table7.beforeInsert || m.Table7.afterInsert);
    for (TTable* t : {&m.Table12, &m.Table11, &m.Table14})
        EXPECT_FALSE(t->beforeInsert || t->onNewRecord || t->afterInsert || t->beforeDelete) << t->name();
}

TEST(DataModuleMessages, EveryTableReportsRepairsToTheModulesMessages) {
    // The same damaged file (its header counts one record too few) under each table's name.
    TempDir dir;
    RecordingMessages messages;
    TDM m(&messages);
    for (TTable* t : {&m.Table1, &m.Table5, &m.Table6, &m.Table7, &m.Table12, &m.Table11, &m.Table14}) {
        SCOPED_TRACE(t->name());
        copyFixture("client_count_short.dbf", dir, t->tableName());
        t->setDatabaseName(dir.dir());
        t->setIndexName("");   // the client layout has no ЗАКАЗ to order by
        t->setIndexFieldNames("");
        messages.clear();
        t->open();
        EXPECT_EQ(t->recordCount(), 3);
        EXPECT_EQ(messages.messages().size(), 1u);
    }
}

// The three numbered tables, by table component and key field.
struct Numbered {
    TTable TDM::*table;
    const char* file;
    const char* key;
};
const Numbered kNumbered[] = {
    {&TDM::Table1, "TOVAR.DBF", "ТОВАР"},
    {&TDM::Table5, "client.DBF", "КОД_КЛ"},
    {&TDM::Table6, "sv_zakaz.DBF", "ЗАКАЗ"},
};

TEST_F(DataModuleTest, AppendToAnEmptyTableGivesKeyOneAndSavesTheRecord) {
    TDM& m = openModule();
    for (const auto& n : kNumbered) {
        SCOPED_TRACE(n.file);
        TTable& t = m.*n.table;
        t.append();
        EXPECT_EQ(t.state(), TableState::Browse);
        EXPECT_EQ(t.fieldByName(n.key).asInteger(), 1);
        EXPECT_EQ(t.indexFieldNames(), n.key);
        EXPECT_EQ(fileColumnOf(n.file, n.key), Column{"1"});
    }
    EXPECT_EQ(m.Table6.fieldByName("НОМЕР_Ф").asInteger(), 1);
    EXPECT_EQ(fileColumnOf("sv_zakaz.DBF", "НОМЕР_Ф"), Column{"1"});
}

TEST_F(DataModuleTest, NewKeyFollowsTheGreatestLiveKey) {
    fill("TOVAR.DBF", {{{"ТОВАР", "1"}}, {{"ТОВАР", "5"}}, {{"ТОВАР", "2"}}});
    TDM& m = openModule();
    m.Table1.append();
    EXPECT_EQ(m.Table1.fieldByName("ТОВАР").asInteger(), 6);
    EXPECT_EQ(m.Table1.state(), TableState::Browse);

    // The deleted good 6 still lies in the file, marked; it is not seen.
    m.Table1.deleteRecord();
    ASSERT_EQ(m.Table1.store()->recordCount(), 4u);
    m.Table1.append();
    EXPECT_EQ(m.Table1.fieldByName("ТОВАР").asInteger(), 6);
    EXPECT_EQ(viewColumn(m.Table1, "ТОВАР"), (Column{"1", "2", "5", "6"}));
    EXPECT_EQ(fileColumnOf("TOVAR.DBF", "ТОВАР"), (Column{"1", "5", "2", "6"}));
}

TEST_F(DataModuleTest, NumberingSwitchesTheFilterOffAndKeepsItsText) {
    fill("client.DBF", {{{"КОД_КЛ", "3"}, {"КЛИЕНТ", "Б"}}, {{"КОД_КЛ", "8"}, {"КЛИЕНТ", "А"}}});
    TDM& m = openModule();
    m.Table5.setFilter("[КОД_КЛ]=3");
    m.Table5.setFiltered(true);
    ASSERT_EQ(m.Table5.recordCount(), 1);
    m.Table5.append();
    EXPECT_FALSE(m.Table5.filtered());
    EXPECT_EQ(m.Table5.filter(), "[КОД_КЛ]=3");
    EXPECT_EQ(m.Table5.fieldByName("КОД_КЛ").asInteger(), 9);   // not 4: the filter hid 8
    EXPECT_EQ(m.Table5.indexFieldNames(), "КОД_КЛ");
    EXPECT_EQ(viewColumn(m.Table5, "КОД_КЛ"), (Column{"3", "8", "9"}));
}

TEST_F(DataModuleTest, InvoiceNumberContinuesFromTheNewestInvoice) {
    // In the file the newest invoice stands first: the numbering goes by key, not by place.
    fill("sv_zakaz.DBF", {{{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "3"}}, {{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "10"}}});
    TDM& m = openModule();
    m.Table6.append();
    EXPECT_EQ(m.Table6.fieldByName("ЗАКАЗ").asInteger(), 3);
    EXPECT_EQ(m.Table6.fieldByName("НОМЕР_Ф").asInteger(), 4);
    EXPECT_EQ(m.Table6.state(), TableState::Browse);
    EXPECT_EQ(m.Table6.indexFieldNames(), "ЗАКАЗ");
    EXPECT_EQ(fileColumnOf("sv_zakaz.DBF", "НОМЕР_Ф"), (Column{"3", "10", "4"}));

    // The user renumbers the newest invoice; the next one continues from that number.
    m.Table6.edit();
    m.Table6.fieldByName("НОМЕР_Ф").setAsInteger(57);
    m.Table6.post();
    m.Table6.append();
    EXPECT_EQ(m.Table6.fieldByName("ЗАКАЗ").asInteger(), 4);
    EXPECT_EQ(m.Table6.fieldByName("НОМЕР_Ф").asInteger(), 58);
}

TEST_F(DataModuleTest, AppendToAFilteredHeaderTableShowsAllInvoicesInKeyOrder) {
    fill("sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}, {"КЛИЕНТ", "ООО \"Б'к\""}},
                          {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "2"}, {"КЛИЕНТ", "ИП А"}},
                          {{"ЗАКАЗ", "3"}, {"НОМЕР_Ф", "3"}, {"КЛИЕНТ", "ООО \"Б'к\""}}});
    TDM& m = openModule();
    // As the sales of one client leave it.
    m.Table6.setIndexFieldNames("КЛИЕНТ");
    m.Table6.setFilter("[КЛИЕНТ]='ООО \"Б'к\"'");
    m.Table6.setFiltered(true);
    ASSERT_EQ(m.Table6.recordCount(), 2);

    m.Table6.append();
    EXPECT_FALSE(m.Table6.filtered());
    EXPECT_EQ(m.Table6.indexFieldNames(), "ЗАКАЗ");
    EXPECT_EQ(viewColumn(m.Table6, "ЗАКАЗ"), (Column{"1", "2", "3", "4"}));
    EXPECT_EQ(m.Table6.fieldByName("ЗАКАЗ").asInteger(), 4);
    EXPECT_EQ(m.Table6.fieldByName("НОМЕР_Ф").asInteger(), 4);
    EXPECT_EQ(m.Table6.recNo(), 3);
}

TEST_F(DataModuleTest, AppendInNumberOrderLeavesTheHeaderTableInKeyOrder) {
    fill("sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "9"}}, {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "4"}}});
    TDM& m = openModule();
    m.Table6.setIndexFieldNames("НОМЕР_Ф");
    m.Table6.first();
    ASSERT_EQ(m.Table6.fieldByName("ЗАКАЗ").asInteger(), 2);
    m.Table6.append();
    EXPECT_EQ(m.Table6.indexFieldNames(), "ЗАКАЗ");
    EXPECT_EQ(viewColumn(m.Table6, "НОМЕР_Ф"), (Column{"9", "4", "5"}));
    EXPECT_EQ(m.Table6.fieldByName("ЗАКАЗ").asInteger(), 3);
}

TEST_F(DataModuleTest, LineAppendedWithoutPermissionIsTakenAway) {
    fill("zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"ОПИСАНИЕ", "гвозди"}}, {{"ЗАКАЗ", "1"}, {"ОПИСАНИЕ", "шурупы"}}});
    TDM& m = openModule();
    m.Table7.setFilter("[ЗАКАЗ]=1");
    m.Table7.setFiltered(true);
    m.Table7.last();

    m.Table7.append();   // the grid's insert key
    EXPECT_EQ(m.Table7.state(), TableState::Browse);
    EXPECT_EQ(m.Table7.recordCount(), 2);
    EXPECT_EQ(m.Table7.store()->recordCount(), 2u);
    EXPECT_EQ(viewColumn(m.Table7, "ОПИСАНИЕ"), (Column{"гвозди", "шурупы"}));
    EXPECT_EQ(fileColumnOf("zakaz.DBF", "ОПИСАНИЕ"), (Column{"гвозди", "шурупы"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(DataModuleTest, LineAppendedUnderTheFlagIsKept) {
    fill("zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"ОПИСАНИЕ", "гвозди"}}});
    TDM& m = openModule();
    AllowLineInsert = true;
    m.Table7.append();
    EXPECT_EQ(m.Table7.state(), TableState::Insert);
    m.Table7.fieldByName("ЗАКАЗ").setAsInteger(1);
    m.Table7.fieldByName("ЕД_ИЗМ").setAsString("шт");
    m.Table7.fieldByName("НДС").setAsString("20");
    m.Table7.post();
    AllowLineInsert = false;
    EXPECT_EQ(fileColumnOf("zakaz.DBF", "ЕД_ИЗМ"), (Column{"", "шт"}));
    EXPECT_EQ(fileColumnOf("zakaz.DBF", "НДС"), (Column{"", "20"}));
}

TEST_F(DataModuleTest, DeletingALineLeavesTheHeaderAndItsTotal) {
    fill("sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}, {"СУМ_С_НДС", "70.00"}}});
    fill("zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"КОЛ_ВО", "7"}, {"ЦЕНА_Р", "10"}, {"СУММА", "70"}},
                       {{"ЗАКАЗ", "1"}, {"КОЛ_ВО", "1"}, {"ЦЕНА_Р", "5"}, {"СУММА", "5"}}});
    TDM& m = openModule();
    m.Table7.first();
    m.Table7.deleteRecord();
    EXPECT_EQ(m.Table7.recordCount(), 1);
    EXPECT_EQ(m.Table6.state(), TableState::Browse);
    EXPECT_EQ(m.Table6.recordCount(), 1);
    EXPECT_DOUBLE_EQ(m.Table6.fieldByName("СУМ_С_НДС").asFloat(), 70.0);
    EXPECT_EQ(fileColumnOf("sv_zakaz.DBF", "СУМ_С_НДС"), Column{"70"});
}

}  // namespace
