// Tests of the invoice rules without any window: an invoice written from start to total, the line grid detached around the recomputation, the line-adding flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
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
