// Tests of the VAT rates by date: the standard rate on both sides of a change, what a new or copied line gets, the rates refused on entry, a rates table changed as data, lines without VAT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/table.h"
#include "rules/document_requisites.h"
#include "rules/document_tables.h"
#include "rules/invoice_rules.h"
#include "rules/vat_rates.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"

namespace {

const VatRateTable& shipped() {
    static const VatRateTable table = VatRateTable::shipped();
    return table;
}

TEST(VatRates, TheStandardRateChangesOnTheDayTheTableSays) {
    struct Case {
        Date day;
        TaxRegime regime;
        int expected;
    };
    const Case cases[] = {
        {{2018, 12, 31}, TaxRegime::General, 18},     {{2019, 1, 1}, TaxRegime::General, 20},
        {{2025, 12, 31}, TaxRegime::General, 20},     {{2026, 1, 1}, TaxRegime::General, 22},
        {{2027, 1, 3}, TaxRegime::General, 22},       {{2026, 3, 1}, TaxRegime::Simplified5, 5},
        {{2026, 3, 1}, TaxRegime::Simplified7, 7},    {{2026, 3, 1}, TaxRegime::SimplifiedExempt, kWithoutVat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatDate(c.day) + " " + std::string(regimeCode(c.regime)));
        EXPECT_EQ(shipped().standardRate(c.day, c.regime), c.expected);
    }
    EXPECT_EQ(shipped().standardRate({2003, 6, 1}, TaxRegime::General), std::nullopt);
}

TEST(VatRates, ALineGetsTheStandardRateInForceForAGoodAtAStandardRateAndKeepsAnyOther) {
    struct Case {
        int goodRate;
        Date day;
        TaxRegime regime;
        int expected;
    };
    const Case cases[] = {
        {20, {2026, 2, 1}, TaxRegime::General, 22},   {18, {2026, 2, 1}, TaxRegime::General, 22},
        {22, {2025, 12, 31}, TaxRegime::General, 20}, {20, {2018, 5, 1}, TaxRegime::General, 18},
        {10, {2026, 2, 1}, TaxRegime::General, 10},   {0, {2026, 2, 1}, TaxRegime::General, 0},
        {kWithoutVat, {2026, 2, 1}, TaxRegime::General, kWithoutVat},
        {5, {2026, 2, 1}, TaxRegime::General, 5},     {20, {2026, 2, 1}, TaxRegime::Simplified5, 5},
        {22, {2026, 2, 1}, TaxRegime::SimplifiedExempt, kWithoutVat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.goodRate) + " on " + formatDate(c.day));
        EXPECT_EQ(shipped().rateForLine(c.goodRate, c.day, c.regime), c.expected);
    }
}

TEST(VatRates, ARateTypedIsTakenWhenOfferedAndRefusedNamingTheRatesInForce) {
    const Date day{2026, 2, 1};
    EXPECT_EQ(shipped().parseEntry("22", day, TaxRegime::General), 22);
    EXPECT_EQ(shipped().parseEntry(" 10 % ", day, TaxRegime::General), 10);
    EXPECT_EQ(shipped().parseEntry("Без НДС", day, TaxRegime::General), kWithoutVat);
    EXPECT_EQ(shipped().parseEntry("5", day, TaxRegime::Simplified5), 5);
    EXPECT_EQ(shipped().parseEntry("20", {2025, 12, 31}, TaxRegime::General), 20);
    try {
        shipped().parseEntry("20", day, TaxRegime::General);
        FAIL() << "20 % taken in 2026";
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Ставка НДС 20 % не применяется 01.02.2026 (налоги: общий). Ставки в силе: 22 %, 10 %, 0 %, без НДС.");
    }
    EXPECT_THROW(shipped().parseEntry("5", day, TaxRegime::General), ConvertError);
    EXPECT_THROW(shipped().parseEntry("12", day, TaxRegime::General), ConvertError);
    EXPECT_THROW(shipped().parseEntry("22", day, TaxRegime::SimplifiedExempt), ConvertError);
    EXPECT_THROW(shipped().parseEntry("двадцать", day, TaxRegime::General), ConvertError);
}

// A database: the seven tables as the earlier release made them, then the tables beside them.
class VatRulesTest : public ::testing::Test {
protected:
    VatRulesTest() {
        setDecimalSeparator('.');
        createDatabase(dir.dir());
        createMissingDocumentTables(dir.dir());
    }
    ~VatRulesTest() override { AllowLineInsert = false; }

    void open(const std::string& invoiceDate) {
        fillTable(dir.dir(), "sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}, {"ДАТА_РАЗ", invoiceDate}}});
        fillTable(dir.dir(), "TOVAR.DBF",
                  {{{"ТОВАР", "1"}, {"ОПИСАНИЕ", "Молоток"}, {"НДС", "20"}, {"Ц_РЕАЛ", "122"}},
                   {{"ТОВАР", "2"}, {"ОПИСАНИЕ", "Книга"}, {"НДС", "10"}, {"Ц_РЕАЛ", "110"}}});
        fillTable(dir.dir(), "post_r.dbf", {{{"ПОСТАВЩИК", "Фирма"}}});
        openMasterTables(dm, dir.dir());
        rules.narrowLinesToInvoice("1");
    }
    // Adds a line with the good of key `good` copied in.
    void addGoodLine(int good) {
        rules.addLine();
        dm.Table1.setIndexFieldNames("ТОВАР");
        ASSERT_TRUE(dm.Table1.findKey({std::to_string(good)}));
        rules.copyGoodToLine();
    }

    TempDir dir;
    TDM dm;
    InvoiceRules rules{dm, dir.dir()};
};

TEST_F(VatRulesTest, ANewLineAndACopiedGoodGoByTheInvoiceDateOnBothSidesOfTheChange) {
    open("31.12.2025");
    rules.addLine();
    EXPECT_EQ(dm.Table7.fieldByName("НДС").asString(), "20");
    addGoodLine(1);
    EXPECT_EQ(dm.Table7.fieldByName("НДС").asString(), "20");

    dm.Table6.edit();
    dm.Table6.fieldByName("ДАТА_РАЗ").setAsString("01.01.2026");
    dm.Table6.post();
    rules.addLine();
    EXPECT_EQ(dm.Table7.fieldByName("НДС").asString(), "22");
    addGoodLine(1);
    EXPECT_EQ(dm.Table7.fieldByName("НДС").asString(), "22");
    addGoodLine(2);
    EXPECT_EQ(dm.Table7.fieldByName("НДС").asString(), "10");

    // The lines saved before keep their rate: "Сумма" recomputes prices, not rates.
    rules.totalAction();
    EXPECT_EQ(fileColumn(dir.dir(), "zakaz.DBF", "НДС"), (std::vector<std::string>{"20", "20", "22", "22", "10"}));
    EXPECT_EQ(fileColumn(dir.dir(), "zakaz.DBF", "ЦЕНА")[1], "101.667");   // 122 / 1.20
    EXPECT_EQ(fileColumn(dir.dir(), "zakaz.DBF", "ЦЕНА")[3], "100");       // 122 / 1.22
    // And nothing changed the goods.
    EXPECT_EQ(fileColumn(dir.dir(), "TOVAR.DBF", "НДС"), (std::vector<std::string>{"20", "10"}));
}

TEST_F(VatRulesTest, TheFirmsTaxRegimeDecidesTheRateOfANewLineAndTheRatesTaken) {
    open("01.03.2026");
    saveFirmData(dm, {{"РЕЖИМ", "УСН5"}});
    EXPECT_EQ(firmRegime(dm), TaxRegime::Simplified5);
    rules.addLine();
    EXPECT_EQ(dm.Table7.fieldByName("НДС").asString(), "5");
    addGoodLine(1);
    EXPECT_EQ(dm.Table7.fieldByName("НДС").asString(), "5");
    EXPECT_EQ(rules.lineRateFromText("5 %"), 5);
    EXPECT_THROW(rules.lineRateFromText("22"), ConvertError);

    saveFirmData(dm, {{"РЕЖИМ", "УСНБ"}});
    rules.addLine();
    EXPECT_EQ(dm.Table7.fieldByName("НДС").asString(), "-1");
}

TEST_F(VatRulesTest, ALineWithoutVatChargesNothing) {
    open("01.03.2026");
    rules.addLine();
    dm.Table7.edit();
    dm.Table7.fieldByName("НДС").setAsInteger(kWithoutVat);
    dm.Table7.fieldByName("ЦЕНА_Р").setAsString("99.99");
    dm.Table7.fieldByName("КОЛ_ВО").setAsString("3");
    dm.Table7.post();
    rules.totalAction();
    EXPECT_EQ(fileColumn(dir.dir(), "zakaz.DBF", "ЦЕНА"), (std::vector<std::string>{"99.99"}));
    EXPECT_EQ(dm.Table6.fieldByName("СУМ_С_НДС").asString(), "299.97");
}

TEST_F(VatRulesTest, TheRatesAreReadFromTheTableOfTheDatabase) {
    // A later change of the law is a record of the table, not a change of the program.
    fillTable(dir.dir(), kVatRatesFile,
              {{{"СТАВКА", "24"}, {"НАДПИСЬ", "24 %"}, {"С_ДАТЫ", "01.01.2030"}, {"РЕЖИМЫ", "ОСН"}, {"ОСНОВНАЯ", "ОСН"}}});
    // The 22 % record ends the day before.
    TTable rates("rates");
    rates.setDatabaseName(dir.dir());
    rates.setTableName(kVatRatesFile);
    rates.open();
    rates.first();
    ASSERT_EQ(rates.fieldByName("СТАВКА").asString(), "22");
    rates.edit();
    rates.fieldByName("ПО_ДАТУ").setAsString("31.12.2029");
    rates.post();
    rates.close();

    const VatRateTable table = VatRateTable::load(dir.dir());
    EXPECT_EQ(table.standardRate({2029, 12, 31}, TaxRegime::General), 22);
    EXPECT_EQ(table.standardRate({2030, 1, 1}, TaxRegime::General), 24);
    EXPECT_EQ(table.rateForLine(22, {2030, 1, 1}, TaxRegime::General), 24);
    EXPECT_EQ(table.label(24), "24 %");
}

}  // namespace
