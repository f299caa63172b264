// Tests of the dataset routines: reopening with order and filter, search by a whole-number key, packing.
#include <gtest/gtest.h>

#include <memory>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/errors.h"
#include "data/schema.h"
#include "support/db_builder.h"
#include "support/file_size_limit.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "support/unwritable_file.h"

namespace {

using Column = std::vector<std::string>;

class DatasetRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override { createDatabase(dir.dir()); }
    TDM& openModule() {
        dm = std::make_unique<TDM>(&messages);
        openMasterTables(*dm, dir.dir());
        return *dm;
    }
    void fill(const std::string& file, const std::vector<Row>& rows) { fillTable(dir.dir(), file, rows); }

    TempDir dir;
    RecordingMessages messages;
    std::unique_ptr<TDM> dm;
};

// Lines of the invoices 2, 1, 2 in this order in the file.
const std::vector<Row> kLines = {
    {{"ЗАКАЗ", "2"}, {"ОПИСАНИЕ", "краска"}},
    {{"ЗАКАЗ", "1"}, {"ОПИСАНИЕ", "гвозди"}},
    {{"ЗАКАЗ", "2"}, {"ОПИСАНИЕ", "кисть"}},
};

TEST_F(DatasetRoutinesTest, OpenTableWithOrderAndFilter) {
    fill("zakaz.DBF", kLines);
    TDM& m = openModule();
    OpenTable(m.Table7, dir.dir(), "zakaz.dbf", "ЗАКАЗ", "[ЗАКАЗ]=2");
    EXPECT_TRUE(m.Table7.active());
    EXPECT_EQ(m.Table7.tableName(), "zakaz.dbf");
    EXPECT_TRUE(m.Table7.filtered());
    EXPECT_EQ(viewColumn(m.Table7, "ОПИСАНИЕ"), (Column{"краска", "кисть"}));
    EXPECT_EQ(m.Table7.recNo(), 0);
    EXPECT_EQ(m.Table7.fieldByName("ОПИСАНИЕ").asString(), "краска");
}

TEST_F(DatasetRoutinesTest, OpenTableWithABlankFilterOpensUnfiltered) {
    fill("zakaz.DBF", kLines);
    TDM& m = openModule();
    m.Table7.setFilter("[ЗАКАЗ]=1");
    m.Table7.setFiltered(true);
    OpenTable(m.Table7, dir.dir(), "zakaz.DBF", "ЗАКАЗ", "   ");
    EXPECT_FALSE(m.Table7.filtered());
    EXPECT_EQ(m.Table7.filter(), "");
    EXPECT_EQ(viewColumn(m.Table7, "ЗАКАЗ"), (Column{"1", "2", "2"}));
    EXPECT_EQ(m.Table7.fieldByName("ОПИСАНИЕ").asString(), "гвозди");
}

TEST_F(DatasetRoutinesTest, OpenTableWithoutIndexNamesReadsInFileOrder) {
    fill("zakaz.DBF", kLines);
    TDM& m = openModule();   // the line table starts on its tag ЗАКАЗ
    OpenTable(m.Table7, dir.dir(), "zakaz.DBF", "", "");
    EXPECT_EQ(viewColumn(m.Table7, "ОПИСАНИЕ"), (Column{"краска", "гвозди", "кисть"}));
}

TEST_F(DatasetRoutinesTest, OpenTableSavesAPendingEditFirst) {
    fill("zakaz.DBF", kLines);
    TDM& m = openModule();
    m.Table7.first();
    m.Table7.edit();
    m.Table7.fieldByName("КОЛ_ВО").setAsInteger(12);
    OpenTable(m.Table7, dir.dir(), "zakaz.DBF", "ЗАКАЗ", "[ЗАКАЗ]=1");
    EXPECT_EQ(m.Table7.fieldByName("КОЛ_ВО").asInteger(), 12);
    EXPECT_EQ(fileColumn(dir.dir(), "zakaz.DBF", "КОЛ_ВО"), (Column{"", "12", ""}));
}

TEST_F(DatasetRoutinesTest, OpenTableOnAMissingFileLeavesTheTableClosed) {
    TDM& m = openModule();
    EXPECT_THROW(OpenTable(m.Table11, dir.dir(), "nosuch.dbf", "", ""), DatabaseError);
    EXPECT_FALSE(m.Table11.active());
}

TEST_F(DatasetRoutinesTest, GotoKeyOnAnEmptyHeaderTableReportsTheKey) {
    TDM& m = openModule();
    EXPECT_FALSE(Goto_Key_I(m.Table6, "ЗАКАЗ", "ЗАКАЗ", 0, true, messages));
    EXPECT_EQ(messages.messages(), Column{"Goto_Key_I: Ошибка при поиске, sv_zakaz.DBF, 0"});
    EXPECT_TRUE(messages.errors().empty());
    EXPECT_EQ(m.Table6.indexFieldNames(), "ЗАКАЗ");
    EXPECT_EQ(m.Table6.state(), TableState::Browse);
}

TEST_F(DatasetRoutinesTest, GotoKeyFindsTheFirstOfEqualNumbers) {
    fill("sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "7"}},
                          {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "5"}},
                          {{"ЗАКАЗ", "3"}, {"НОМЕР_Ф", "5"}},
                          {{"ЗАКАЗ", "4"}, {"НОМЕР_Ф", "3"}}});
    TDM& m = openModule();
    m.Table6.last();
    EXPECT_TRUE(Goto_Key_I(m.Table6, "НОМЕР_Ф", "НОМЕР_Ф", 5, true, messages));
    EXPECT_EQ(m.Table6.fieldByName("ЗАКАЗ").asInteger(), 2);
    EXPECT_EQ(m.Table6.indexFieldNames(), "НОМЕР_Ф");
    EXPECT_EQ(m.Table6.state(), TableState::Browse);
    EXPECT_TRUE(messages.empty());

    EXPECT_TRUE(Goto_Key_I(m.Table6, "ЗАКАЗ", "ЗАКАЗ", 3, true, messages));
    EXPECT_EQ(m.Table6.fieldByName("НОМЕР_Ф").asInteger(), 5);
    EXPECT_EQ(m.Table6.recNo(), 2);
}

TEST_F(DatasetRoutinesTest, GotoKeyNotFoundStaysOnTheFirstRecordOfTheNewOrder) {
    fill("sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "7"}}, {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "3"}}});
    TDM& m = openModule();
    EXPECT_FALSE(Goto_Key_I(m.Table6, "НОМЕР_Ф", "НОМЕР_Ф", 57, true, messages));
    EXPECT_EQ(messages.messages(), Column{"Goto_Key_I: Ошибка при поиске, sv_zakaz.DBF, 57"});
    EXPECT_EQ(m.Table6.fieldByName("ЗАКАЗ").asInteger(), 2);
    EXPECT_EQ(m.Table6.state(), TableState::Browse);

    messages.clear();
    m.Table6.last();
    EXPECT_FALSE(Goto_Key_I(m.Table6, "ЗАКАЗ", "ЗАКАЗ", -4, false, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(m.Table6.fieldByName("ЗАКАЗ").asInteger(), 1);
}

TEST_F(DatasetRoutinesTest, GotoKeyWithAFieldTheTableLacksFails) {
    TDM& m = openModule();
    EXPECT_THROW(Goto_Key_I(m.Table6, "НЕТ_ТАКОГО", "НЕТ_ТАКОГО", 1, true, messages), DatabaseError);
}

TEST_F(DatasetRoutinesTest, PackRemovesDeletedRecordsAndKeepsOrderAndFilter) {
    fill("TOVAR.DBF", {{{"ТОВАР", "1"}, {"ОПИСАНИЕ", "шурупы"}, {"НДС", "20"}},
                       {{"ТОВАР", "2"}, {"ОПИСАНИЕ", "гвозди"}, {"НДС", "20"}},
                       {{"ТОВАР", "3"}, {"ОПИСАНИЕ", "анкер"}, {"НДС", "10"}},
                       {{"ТОВАР", "4"}, {"ОПИСАНИЕ", "болт"}, {"НДС", "20"}},
                       {{"ТОВАР", "5"}, {"ОПИСАНИЕ", "дюбель"}, {"НДС", "20"}}});
    TDM& m = openModule();
    m.Table1.setIndexFieldNames("ТОВАР");
    m.Table1.moveTo(3);   // болт
    m.Table1.deleteRecord();
    m.Table1.setIndexFieldNames("ОПИСАНИЕ");
    m.Table1.setFilter("[НДС]=20");
    m.Table1.setFiltered(true);
    m.Table1.last();
    const Column before = viewColumn(m.Table1, "ОПИСАНИЕ");
    ASSERT_EQ(before, (Column{"гвозди", "дюбель", "шурупы"}));
    ASSERT_EQ(m.Table1.store()->recordCount(), 5u);

    PackTable(m.Table1, messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(m.Table1.active());
    EXPECT_FALSE(m.Table1.exclusive());
    EXPECT_EQ(m.Table1.store()->recordCount(), 4u);
    EXPECT_EQ(m.Table1.indexFieldNames(), "ОПИСАНИЕ");
    EXPECT_TRUE(m.Table1.filtered());
    EXPECT_EQ(m.Table1.filter(), "[НДС]=20");
    EXPECT_EQ(viewColumn(m.Table1, "ОПИСАНИЕ"), before);
    EXPECT_EQ(m.Table1.recNo(), 0);
    EXPECT_EQ(fileColumn(dir.dir(), "TOVAR.DBF", "ТОВАР"), (Column{"1", "2", "3", "5"}));
}

TEST_F(DatasetRoutinesTest, PackWithoutDeletedRecordsKeepsEveryRecord) {
    fill("zakaz.DBF", kLines);
    TDM& m = openModule();
    const Column before = fileColumn(dir.dir(), "zakaz.DBF", "ОПИСАНИЕ");
    PackTable(m.Table7, messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(fileColumn(dir.dir(), "zakaz.DBF", "ОПИСАНИЕ"), before);
    EXPECT_EQ(m.Table7.indexName(), "ЗАКАЗ");
    EXPECT_EQ(viewColumn(m.Table7, "ЗАКАЗ"), (Column{"1", "2", "2"}));
    EXPECT_EQ(m.Table7.fieldByName("ОПИСАНИЕ").asString(), "гвозди");
}

TEST_F(DatasetRoutinesTest, FailedPackIsReportedAndTheTableReopensShared) {
    std::vector<Row> rows;
    for (int i = 1; i <= 20; ++i) rows.push_back({{"ТОВАР", std::to_string(i)}, {"ОПИСАНИЕ", "товар"}});
    fill("TOVAR.DBF", rows);
    TDM& m = openModule();
    m.Table1.deleteRecord();
    m.Table1.setIndexFieldNames("ТОВАР");
    {
        FileSizeLimit limit(512);   // the packed file cannot be written
        PackTable(m.Table1, messages);
    }
    EXPECT_EQ(messages.errors(), Column{" Packing Error \nНе удалось записать в таблицу TOVAR.DBF: файл слишком велик"});
    EXPECT_TRUE(m.Table1.active());
    EXPECT_FALSE(m.Table1.exclusive());
    EXPECT_EQ(m.Table1.indexFieldNames(), "ТОВАР");
    EXPECT_EQ(m.Table1.recordCount(), 19);
    EXPECT_EQ(m.Table1.fieldByName("ТОВАР").asInteger(), 2);
    EXPECT_EQ(m.Table1.store()->recordCount(), 20u);   // the deleted record is still in the file
}

// After " Packing Error " the message says which table and why: here a table file, then a
// directory, that cannot be written (a full disk: the test above).
TEST_F(DatasetRoutinesTest, APackThatCannotReplaceTheFileSaysWhichTableAndWhy) {
    fill("zakaz.DBF", kLines);
    TDM& m = openModule();
    m.Table7.deleteRecord();
    const std::string directory = dir.path().string();
    for (const std::string& unwritablePath : {dir.file("zakaz.DBF"), directory}) {
        SCOPED_TRACE(unwritablePath);
        messages.clear();
        UnwritableFile unwritable(unwritablePath);
        if (!unwritable.ok()) GTEST_SKIP() << unwritable.why();
        PackTable(m.Table7, messages);
        ASSERT_EQ(messages.errors().size(), 1u);
        const std::string why = unwritablePath == directory
                                    ? "Таблица zakaz.DBF не может быть переписана: в каталоге " + directory +
                                          " нельзя создать файл, "
                                    : "Таблица zakaz.DBF доступна только для чтения: ";
        EXPECT_EQ(messages.errors()[0].rfind(" Packing Error \n" + why, 0), 0u) << messages.errors()[0];
        unwritable.restore();
        EXPECT_TRUE(m.Table7.active());
        EXPECT_EQ(m.Table7.store()->recordCount(), 3u);   // the deleted record is still in the file
    }
}

TEST_F(DatasetRoutinesTest, PackInBackgroundShowsThePackedTableAtOnceAndAFailureWhenSettled) {
    std::vector<Row> rows;
    for (int i = 1; i <= 20; ++i) rows.push_back({{"ТОВАР", std::to_string(i)}, {"ОПИСАНИЕ", "товар"}});
    fill("TOVAR.DBF", rows);
    TDM& m = openModule();
    m.Table1.setIndexFieldNames("ТОВАР");
    m.Table1.deleteRecord();   // ТОВАР 1
    {
        FileSizeLimit limit(512);   // the packed file cannot be written
        PackTableInBackground(m.Table1, messages);
        EXPECT_TRUE(m.Table1.active());
        EXPECT_FALSE(m.Table1.exclusive());
        EXPECT_EQ(m.Table1.recordCount(), 19);
        EXPECT_EQ(m.Table1.fieldByName("ТОВАР").asInteger(), 2);
        m.settlePacks(true);
    }
    EXPECT_EQ(messages.errors(), Column{" Packing Error \nНе удалось записать в таблицу TOVAR.DBF: файл слишком велик"});
    m.settlePacks(true);
    EXPECT_EQ(messages.errors(), Column{" Packing Error \nНе удалось записать в таблицу TOVAR.DBF: файл слишком велик"}) << "told once";
    EXPECT_EQ(m.Table1.recordCount(), 19);
    EXPECT_EQ(viewColumn(m.Table1, "ТОВАР").front(), "2") << "the deleted record stays hidden";
    EXPECT_EQ(fileColumn(dir.dir(), "TOVAR.DBF", "ТОВАР").size(), 19u);

    // Edits go to the records shown; the next pack writes the file without the deleted one.
    m.Table1.moveTo(1);
    m.Table1.edit();
    m.Table1.fieldByName("ОПИСАНИЕ").setAsString("шуруп");
    m.Table1.post();
    m.Table1.deleteRecord();   // ТОВАР 3 again, now with its new description
    messages.clear();
    PackTableInBackground(m.Table1, messages);
    EXPECT_EQ(m.Table1.recordCount(), 18);
    m.settlePacks(true);
    EXPECT_TRUE(messages.empty());
    Column expected;
    for (int i = 2; i <= 20; ++i)
        if (i != 3) expected.push_back(std::to_string(i));
    EXPECT_EQ(fileColumn(dir.dir(), "TOVAR.DBF", "ТОВАР"), expected);
    EXPECT_EQ(viewColumn(m.Table1, "ТОВАР"), expected);
    EXPECT_EQ(m.Table1.store()->recordCount(), 18u);
}

TEST_F(DatasetRoutinesTest, PackOfATableHeldByAnotherOpeningFailsAndLeavesItClosed) {
    fill("zakaz.DBF", kLines);
    TDM& m = openModule();
    m.Table7.close();   // so that another opening can take the file for itself
    TTable other("other");
    other.setDatabaseName(dir.dir());
    other.setTableName("zakaz.DBF");
    other.setExclusive(true);
    other.open();

    EXPECT_THROW(PackTable(m.Table7, messages), DatabaseError);
    EXPECT_FALSE(m.Table7.active());
    EXPECT_TRUE(messages.empty());   // the engine's error, not " Packing Error "

    // Once the file is free the table opens shared again, beside another shared opening.
    other.close();
    other.setExclusive(false);
    other.open();
    EXPECT_FALSE(m.Table7.exclusive());
    EXPECT_NO_THROW(m.Table7.open());
    EXPECT_EQ(m.Table7.recordCount(), 3);
}

}  // namespace
