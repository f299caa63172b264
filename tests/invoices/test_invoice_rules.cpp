// Tests of the invoice rules without any window: an invoice written from start to total, the line grid detached around the recomputation, the line-adding flag.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/file_image.h"
#include "data/schema.h"
#include "data/table.h"
#include "data/text_format.h"
#include "rules/invoice_rules.h"
#include "support/db_builder.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// Records what the rules ask of the line grid, with what the line table looks like then.
class RecordingGrid : public LineGridLink {
public:
    explicit RecordingGrid(TTable& lines) : lines_(lines) {}
    void detach() override { log.push_back("detach " + view()); }
    void reattach() override { log.push_back("reattach " + view()); }
    Texts log;

private:
    std::string view() const { return lines_.filter() + (lines_.eof() ? " at end" : ""); }
    TTable& lines_;
};

class InvoiceRulesTest : public ::testing::Test {
protected:
    InvoiceRulesTest() {
        setDecimalSeparator('.');
        createDatabase(dir.dir());
    }
    ~InvoiceRulesTest() override { AllowLineInsert = false; }

    void open() { openMasterTables(dm, dir.dir()); }
    std::string header(const char* field) { return dm.Table6.fieldByName(field).asString(); }
    std::string line(const char* field) { return dm.Table7.fieldByName(field).asString(); }
    Texts column(const char* file, const char* field) { return fileColumn(dir.dir(), file, field); }

    TempDir dir;
    TDM dm;
    RecordingGrid grid{dm.Table7};
    InvoiceRules rules{dm, dir.dir(), &grid};
};

TEST_F(InvoiceRulesTest, AnInvoiceIsWrittenFromNewToTotalWithoutAWindow) {
    fillTable(dir.dir(), "TOVAR.DBF",
              {{{"ТОВАР", "4"}, {"АРТИКУЛ", "Г-4"}, {"ОПИСАНИЕ", "Гвозди"}, {"ЕД_ИЗМ", "кг"}, {"НДС", "10"},
                {"Ц_РЕАЛ", "11"}, {"СТРАНА", "Россия"}},
               {{"ТОВАР", "7"}, {"ОПИСАНИЕ", "Молоток"}, {"НДС", "20"}, {"Ц_РЕАЛ", "10"}}});
    fillTable(dir.dir(), "client.DBF",
              {{{"КОД_КЛ", "3"}, {"КЛИЕНТ", "Ромашка"}, {"ГОРОД", "Тверь"}, {"АДРЕС", "ул. Мира, 5"}}});
    fillTable(dir.dir(), "sv_zakaz.DBF", {{{"ЗАКАЗ", "41"}, {"НОМЕР_Ф", "7"}}});
    open();

    // The order date is handed over while the header is still being edited.
    std::string shownDate;
    TableState stateWhenShown = TableState::Inactive;
    rules.newInvoice(Date{2024, 3, 5}, [&](const std::string& day) {
        shownDate = day;
        stateWhenShown = dm.Table6.state();
    });
    EXPECT_EQ(shownDate, "05.03.2024");
    EXPECT_EQ(stateWhenShown, TableState::Edit);
    EXPECT_EQ(header("ЗАКАЗ"), "42");
    EXPECT_EQ(header("НОМЕР_Ф"), "8");
    EXPECT_EQ(column("sv_zakaz.DBF", "ДАТА_РАЗ"), (Texts{"", "05.03.2024"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "ДАТА_ОПЛ"), (Texts{"", "05.03.2024"}));
    EXPECT_EQ(dm.Table5.indexFieldNames(), "КЛИЕНТ");
    EXPECT_FALSE(AllowLineInsert);
    // The invoice change of the main window narrows the lines; here the rule does it.
    rules.narrowLinesToInvoice(header("ЗАКАЗ"));
    ASSERT_EQ(dm.Table7.recordCount(), 1);
    EXPECT_EQ(line("ЕД_ИЗМ"), "шт");
    EXPECT_EQ(line("НДС"), "20");

    rules.copyClientToHeader();
    EXPECT_EQ(column("sv_zakaz.DBF", "КЛИЕНТ"), (Texts{"", "Ромашка"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "ГОР_ПОЛ"), (Texts{"", "Тверь"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "АДР_ПОЛ"), (Texts{"", "ул. Мира, 5"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "КОД_КЛ"), (Texts{"", "3"}));

    // The first line gets the good 4 with its unit; a second one the good 7, which has none.
    dm.Table1.setIndexFieldNames("ТОВАР");
    ASSERT_TRUE(dm.Table1.findKey({"4"}));
    rules.copyGoodToLine();
    rules.addLine();
    EXPECT_FALSE(AllowLineInsert);
    ASSERT_TRUE(dm.Table1.findKey({"7"}));
    rules.copyGoodToLine();
    EXPECT_EQ(column("zakaz.DBF", "ТОВАР"), (Texts{"4", "7"}));
    EXPECT_EQ(column("zakaz.DBF", "АРТИКУЛ"), (Texts{"Г-4", ""}));
    EXPECT_EQ(column("zakaz.DBF", "ЕД_ИЗМ"), (Texts{"кг", "шт"}));
    EXPECT_EQ(column("zakaz.DBF", "НДС"), (Texts{"10", "20"}));
    EXPECT_EQ(column("zakaz.DBF", "ЦЕНА_Р"), (Texts{"11", "10"}));

    for (int i = 0; i < 2; ++i) {
        dm.Table7.moveTo(i);
        dm.Table7.edit();
        dm.Table7.fieldByName("КОЛ_ВО").setAsInteger(3 + 4 * i);   // 3 and 7
        dm.Table7.post();
    }
    rules.totalAction();
    EXPECT_EQ(column("zakaz.DBF", "ЦЕНА"), (Texts{"10", "8.333"}));
    EXPECT_EQ(column("zakaz.DBF", "СУММА"), (Texts{"33", "70"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "СУМ_С_НДС"), (Texts{"", "103"}));
    EXPECT_EQ(grid.log, (Texts{"detach [ЗАКАЗ]=42", "reattach [ЗАКАЗ]=42 at end"}));
}

TEST_F(InvoiceRulesTest, TheRecomputationWorksWithoutALineGridAndPostsPendingEditsFirst) {
    fillTable(dir.dir(), "sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}}, {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "2"}}});
    fillTable(dir.dir(), "zakaz.DBF",
              {{{"ЗАКАЗ", "2"}, {"КОЛ_ВО", "2"}, {"ЦЕНА_Р", "1.255"}, {"НДС", "20"}},
               {{"ЗАКАЗ", "1"}, {"КОЛ_ВО", "1"}, {"ЦЕНА_Р", "5"}, {"НДС", "20"}},
               {{"ЗАКАЗ", "2"}, {"КОЛ_ВО", "1"}, {"ЦЕНА_Р", "0.10"}, {"НДС", "20"}}});
    open();
    InvoiceRules windowless(dm, dir.dir());
    windowless.narrowLinesToInvoice("2");
    dm.Table7.first();   // the line with the quantity 2, now changed to 3
    dm.Table7.edit();
    dm.Table7.fieldByName("КОЛ_ВО").setAsInteger(3);
    dm.Table6.edit();
    dm.Table6.fieldByName("ДОПОЛНЕНИЕ").setAsString("срочно");

    EXPECT_EQ(windowless.RecalcOrder(2), 3.85L);   // 1.25 × 3 + 0.10
    EXPECT_EQ(column("zakaz.DBF", "СУММА"), (Texts{"3.75", "", "0.1"}));
    EXPECT_EQ(column("sv_zakaz.DBF", "ДОПОЛНЕНИЕ"), (Texts{"срочно", ""}));
    EXPECT_EQ(dm.Table6.state(), TableState::Browse);
}

TEST_F(InvoiceRulesTest, AFailedRecomputationStopsAtTheLineThatCannotTakeItsAmount) {
    fillTable(dir.dir(), "sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}, {"СУМ_С_НДС", "5"}}});
    fillTable(dir.dir(), "zakaz.DBF",
              {{{"ЗАКАЗ", "1"}, {"КОЛ_ВО", "2"}, {"ЦЕНА_Р", "10"}, {"НДС", "0"}},
               {{"ЗАКАЗ", "1"}, {"КОЛ_ВО", "9999999999"}, {"ЦЕНА_Р", "99999999.999"}, {"НДС", "0"}}});
    open();
    rules.narrowLinesToInvoice("1");

    EXPECT_THROW(rules.totalAction(), DatabaseError);
    // The first line is done; the second and the total are not, and the grid stays detached.
    EXPECT_EQ(column("zakaz.DBF", "СУММА"), (Texts{"20", ""}));
    EXPECT_EQ(column("sv_zakaz.DBF", "СУМ_С_НДС"), (Texts{"5"}));
    EXPECT_EQ(grid.log, (Texts{"detach [ЗАКАЗ]=1"}));
}

TEST_F(InvoiceRulesTest, TheLineFlagIsDownAgainWhenAddingALineFails) {
    fillTable(dir.dir(), "sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}}});
    open();
    dm.Table7.close();
    EXPECT_THROW(rules.addLine(), DatabaseError);
    EXPECT_FALSE(AllowLineInsert);
    // A new invoice is saved before its line fails.
    EXPECT_THROW(rules.newInvoice(Date{2024, 1, 2}), DatabaseError);
    EXPECT_FALSE(AllowLineInsert);
    EXPECT_EQ(column("sv_zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "2"}));
}

TEST_F(InvoiceRulesTest, ThePaidAmountDiffersInWholeRublesAndAClosedHeaderReadsZero) {
    fillTable(dir.dir(), "sv_zakaz.DBF",
              {{{"ЗАКАЗ", "1"}, {"СУМ_С_НДС", "2.50"}, {"ОПЛАТА_С", "2"}},
               {{"ЗАКАЗ", "2"}, {"СУМ_С_НДС", "3.50"}, {"ОПЛАТА_С", "3"}},
               {{"ЗАКАЗ", "3"}, {"СУМ_С_НДС", "0.40"}}});
    open();
    std::vector<bool> differs;
    for (dm.Table6.first(); !dm.Table6.eof(); dm.Table6.next()) differs.push_back(rules.paidDiffersFromTotal());
    EXPECT_EQ(differs, (std::vector<bool>{false, true, false}));
    dm.Table6.close();
    EXPECT_FALSE(rules.paidDiffersFromTotal());
}

}  // namespace

// ---------------------------------------------------------------- a deletion cut short

namespace {

// Deletes invoice 2 in a process of its own and kills that process just before the write of
// deletion mark number `killBefore` (from 0), or, past the last mark, right after the rule
// returned with its packs under way. Returns how the process ended.
int deleteSecondInvoiceAndKill(const std::string& directory, int killBefore) {
    FileImage::waitForReleases();   // no helper thread of this process holds a lock the child would inherit
    const pid_t pid = ::fork();
    if (pid == 0) {
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        TDM dm;
        openMasterTables(dm, directory);
        InvoiceRules rules{dm, directory};
        RecordingMessages answers;
        answers.defaultAnswer = true;
        dm.Table6.setIndexFieldNames("ЗАКАЗ");
        if (!dm.Table6.findKey({"2"})) ::_exit(3);
        rules.narrowLinesToInvoice("2");
        int marks = 0;
        auto count = [&](TTable&) {
            if (marks++ == killBefore) ::raise(SIGKILL);
        };
        dm.Table6.beforeDelete = count;
        dm.Table7.beforeDelete = [&, own = dm.Table7.beforeDelete](TTable& t) {
            count(t);
            if (own) own(t);
        };
        try {
            rules.deleteInvoice(answers);
        } catch (...) {
            ::_exit(4);
        }
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

// A kill at any write of a deletion's marks leaves the invoice whole or, once the tables are
// opened again and mended as the program's start does, gone: never a header with part of its
// lines, nor lines of a header gone.
TEST_F(InvoiceRulesTest, AKillAtAnyMarkOfADeletionLeavesTheInvoiceWholeOrGoneAtTheNextStart) {
    const std::vector<Row> headers = {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}},
                                      {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "2"}},
                                      {{"ЗАКАЗ", "3"}, {"НОМЕР_Ф", "3"}}};
    std::vector<Row> lines;
    for (const char* key : {"1", "2", "2", "3", "2", "1", "2"}) lines.push_back({{"ЗАКАЗ", key}, {"КОЛ_ВО", "1"}});
    const int marks = 5;   // the header and its four lines
    for (int killBefore = 0; killBefore <= marks; ++killBefore) {
        SCOPED_TRACE("killed before mark " + std::to_string(killBefore));
        TempDir db;
        createDatabase(db.dir());
        fillTable(db.dir(), "sv_zakaz.DBF", headers);
        fillTable(db.dir(), "zakaz.DBF", lines);
        const int status = deleteSecondInvoiceAndKill(db.dir(), killBefore);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        TDM again;
        openMasterTables(again, db.dir());
        InvoiceRules mending{again, db.dir()};
        // Only a kill between the header's mark and the last line's leaves anything to mend.
        EXPECT_EQ(mending.mendCutShortDeletions(), killBefore >= 1 && killBefore < marks);
        const Texts headerKeys = fileColumn(db.dir(), "sv_zakaz.DBF", "ЗАКАЗ");
        const Texts lineKeys = fileColumn(db.dir(), "zakaz.DBF", "ЗАКАЗ");
        if (killBefore == 0) {
            EXPECT_EQ(headerKeys, (Texts{"1", "2", "3"}));
            EXPECT_EQ(lineKeys, (Texts{"1", "2", "2", "3", "2", "1", "2"}));
        } else {
            EXPECT_EQ(headerKeys, (Texts{"1", "3"}));
            EXPECT_EQ(lineKeys, (Texts{"1", "3", "1"}));
        }
        // The tables are as the start left them: in their order, on the first invoice.
        EXPECT_EQ(again.Table6.fieldByName("ЗАКАЗ").asString(), "1");
        EXPECT_EQ(again.Table6.indexName(), "ЗАКАЗ");
        EXPECT_FALSE(again.Table7.filtered());
    }
}

// A header marked deleted whose key a live header carries again (a new invoice took the key
// of the deleted newest one, whose pack had failed) keeps the new invoice's lines.
TEST_F(InvoiceRulesTest, TheMendLeavesTheLinesOfAKeyThatALiveHeaderCarriesAgain) {
    fillTable(dir.dir(), "sv_zakaz.DBF",
              {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}}, {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "2"}}, {{"ЗАКАЗ", "2"}, {"НОМЕР_Ф", "3"}}});
    fillTable(dir.dir(), "zakaz.DBF", {{{"ЗАКАЗ", "1"}}, {{"ЗАКАЗ", "2"}}});
    open();
    dm.Table6.moveTo(1);   // the old invoice 2
    dm.Table6.deleteRecord();
    dm.Table6.close();
    dm.Table6.open();
    EXPECT_FALSE(rules.mendCutShortDeletions());
    EXPECT_EQ(column("zakaz.DBF", "ЗАКАЗ"), (Texts{"1", "2"}));
}
