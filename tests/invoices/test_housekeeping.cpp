// Clearing the invoice tables cut short by a kill: whatever step it stopped at, the next start finishes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/data_module.h"
#include "data/schema.h"
#include "data/table.h"
#include "rules/housekeeping.h"
#include "support/db_builder.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace {

class ClearingTest : public ::testing::Test {
protected:
    ClearingTest() {
        createDatabase(dir.dir());
        fillTable(dir.dir(), "sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}}, {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "2"}}});
        fillTable(dir.dir(), "zakaz.DBF",
                  {{{"ЗАКАЗ", "1"}, {"ОПИСАНИЕ", "Гвозди"}}, {{"ЗАКАЗ", "1"}, {"ОПИСАНИЕ", "Шурупы"}},
                   {{"ЗАКАЗ", "2"}, {"ОПИСАНИЕ", "Краска"}}});
    }
    std::string note() const { return dir.dir() + kClearingNoteFile; }
    std::size_t records(const char* file) const { return fileColumn(dir.dir(), file, "ЗАКАЗ").size(); }

    TempDir dir;
    RecordingMessages messages;
};

}  // namespace

TEST_F(ClearingTest, AClearingLeavesNoNoteBehind) {
    TDM dm;
    openMasterTables(dm, dir.dir());
    messages.answerNext(true);
    ASSERT_TRUE(clearTables(dm, TableSet::Invoices, messages));
    EXPECT_FALSE(std::filesystem::exists(note()));
    EXPECT_EQ(dm.Table6.recordCount(), 0);
    EXPECT_EQ(dm.Table7.recordCount(), 0);
    EXPECT_FALSE(finishCutShortClearing(dm, messages));
}

// The states a kill can leave: the note written and nothing emptied, the headers emptied, both
// emptied. The next start empties both, removes the note and says so.
TEST_F(ClearingTest, AClearingCutShortAtAnyStepIsFinishedAtTheNextStart) {
    for (int emptied = 0; emptied <= 2; ++emptied) {
        SCOPED_TRACE("tables emptied before the kill: " + std::to_string(emptied));
        TempDir fresh;
        std::filesystem::copy(dir.path(), fresh.path(), std::filesystem::copy_options::recursive);
        std::ofstream(fresh.dir() + kClearingNoteFile) << "sv_zakaz.DBF zakaz.DBF\n";
        const char* files[] = {"sv_zakaz.DBF", "zakaz.DBF"};
        // Emptied as the clearing empties them, one file after the other.
        for (int i = 0; i < emptied; ++i) {
            TTable t("Cleared");
            t.setDatabaseName(fresh.dir());
            t.setTableName(files[i]);
            t.setExclusive(true);
            t.emptyTable();
        }
        TDM dm;
        openMasterTables(dm, fresh.dir());
        RecordingMessages told;
        EXPECT_TRUE(finishCutShortClearing(dm, told));
        EXPECT_EQ(dm.Table6.recordCount(), 0);
        EXPECT_EQ(dm.Table7.recordCount(), 0);
        EXPECT_FALSE(dm.Table6.exclusive());
        EXPECT_FALSE(std::filesystem::exists(fresh.dir() + kClearingNoteFile));
        ASSERT_EQ(told.messages().size(), 1u);
        EXPECT_NE(told.messages()[0].find("завершена"), std::string::npos);
    }
}
