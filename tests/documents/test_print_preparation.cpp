// Tests of the print preparation: the line and header print tables with their amounts and rate totals, the buyer, the total the words spell, and what a failing step leaves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "data/errors.h"
#include "data/money.h"
#include "data/record_store.h"
#include "data/table.h"
#include "print_fixture.h"
#include "support/other_program.h"

namespace {

using Texts = std::vector<std::string>;

// A line of FACTURA.DBF: ЦЕНА_РЕАЛ, Ц_ШТ_НДС, СУМ_Б_НДС, СУМ_НДС, НДС_СУМ as the file holds them.
using PrintLine = std::array<const char*, 5>;
constexpr const char* kAmounts[] = {"ЦЕНА_РЕАЛ", "Ц_ШТ_НДС", "СУМ_Б_НДС", "СУМ_НДС", "НДС_СУМ"};
constexpr const char* kRateTotals[] = {"С_НДС_20", "НДС_20", "С_НДС_10", "НДС_10", "С_НДС_0", "НДС_0"};

struct Case {
    const char* what;
    std::vector<TypedLine> lines;
    std::vector<PrintLine> printed;
    std::array<const char*, 6> rateTotals;   // nullptr: not checked
    const char* totalForWords;   // with two decimals
};

using PrintPreparationTest = PrintFixture;

TEST_F(PrintPreparationTest, LinesRateTotalsAndTheTotalForWords) {
    const Case cases[] = {
        {"one line at 20 %", {{"10.00", "7", "20"}}, {{"8.333", "10", "58.331", "70", "11.669"}},
         {"70", "11.67", "0", "0", "0", "0"}, "70.00"},
        {"no lines", {}, {}, {"0", "0", "0", "0", "0", "0"}, "0.00"},
        {"a blank rate counts as 0 %", {{"5", "2", ""}}, {{"5", "5", "10", "10", "0"}},
         {"0", "0", "0", "0", "10", "0"}, "10.00"},
        // A rate of 18 % enters no rate total, but the invoice prints the line in its total.
        {"rate 18", {{"11.80", "1", "18"}}, {{"10", "11.8", "10", "11.8", "1.8"}},
         {"0", "0", "0", "0", "0", "0"}, "11.80"},
        // Prices of a third decimal: the prices and the sums are the lines', reckoned from the
        // price in kopecks, so the total is the invoice tab's 15.00 and not 15.008 rounded.
        {"prices of 10.004 and 5.004",
         {{"10.004", "1", "20"}, {"5.004", "1", "10"}},
         {{"8.333", "10", "8.333", "10", "1.667"}, {"4.545", "5", "4.545", "5", "0.455"}},
         {"10", "1.67", "5", nullptr, "0", "0"}, "15.00"},
        {"every rate and a quantity of 0",
         {{"10.00", "7", "20"}, {"11", "2", "10"}, {"3.5", "4", "0"}, {"99", "0", "20"}},
         {{"8.333", "10", "58.331", "70", "11.669"},
          {"10", "11", "20", "22", "2"},
          {"3.5", "3.5", "14", "14", "0"},
          {"82.5", "99", "0", "0", "0"}},
         {"70", "11.67", "22", "2", "14", "0"}, "106.00"},
    };
    putFirmAndClient();
    int key = 0;
    for (const Case& c : cases) {
        ++key;
        putInvoice(key, key, "3", c.lines);
        putInvoice(100 + key, 100 + key, "3", {{"1", "1", "20"}});   // lines that are not this invoice's
    }
    open();
    key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goToInvoice(++key);
        const PreparedInvoice prepared = preparation.run();
        EXPECT_EQ(dm.Table11.recordCount(), static_cast<int>(c.printed.size()));
        for (std::size_t f = 0; f < std::size(kAmounts); ++f) {
            Texts expected;
            for (const PrintLine& l : c.printed) expected.push_back(l[f]);
            EXPECT_EQ(printLines(kAmounts[f]), expected) << kAmounts[f];
        }
        EXPECT_EQ(dm.Table14.recordCount(), 1);
        for (std::size_t f = 0; f < std::size(kRateTotals); ++f) {
            if (c.rateTotals[f]) {
                EXPECT_EQ(printHeader(kRateTotals[f]), c.rateTotals[f]) << kRateTotals[f];
            }
        }
        EXPECT_EQ(formatFixed(prepared.totalForWords, 2, '.'), c.totalForWords);
        EXPECT_TRUE(prepared.clientNamed);
    }
}

TEST_F(PrintPreparationTest, CopiesTheLineTextsAndTheRecomputedPricesInTheOrderOfTheLines) {
    putFirmAndClient();
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}, {"", "", ""}});
    // A price without VAT left from an old recomputation is recomputed first, and the invoice
    // total stored.
    fillTable(dir.dir(), "zakaz.DBF", {{{"ЗАКАЗ", "5"}, {"ТОВАР", "9"}, {"ОПИСАНИЕ", "Клей"}, {"ЦЕНА_Р", "2.4"},
                                         {"КОЛ_ВО", "3"}, {"НДС", "20"}, {"ЦЕНА", "1"}}});
    open();
    const PreparedInvoice prepared = preparation.run();

    EXPECT_EQ(printLines("ОПИСАНИЕ"), (Texts{"Товар 501", "Товар 502", "Клей"}));
    EXPECT_EQ(printLines("АРТИКУЛ"), (Texts{"А-501", "А-502", ""}));
    EXPECT_EQ(printLines("ТОВАР"), (Texts{"501", "502", "9"}));
    EXPECT_EQ(printLines("СТРАНА"), (Texts{"Россия", "Россия", ""}));
    EXPECT_EQ(printLines("ГТД"), (Texts{"ГТД-501", "ГТД-502", ""}));
    EXPECT_EQ(printLines("ЕД_ИЗМ"), (Texts{"шт", "шт", ""}));
    EXPECT_EQ(printLines("НДС"), (Texts{"20", "0", "20"}));
    EXPECT_EQ(printLines("КОЛ_ВО"), (Texts{"7", "0", "3"}));
    EXPECT_EQ(printLines("ЦЕНА_РЕАЛ"), (Texts{"8.333", "0", "2"}));
    EXPECT_EQ(dm.Table6.fieldByName("СУМ_С_НДС").asString(), "77.2");
    EXPECT_EQ(formatFixed(prepared.totalForWords, 2, '.'), "77.20");

    EXPECT_EQ(printHeader("ЗАКАЗ"), "5");
    EXPECT_EQ(printHeader("ДАТА_РАЗ"), "05.03.2024");
    EXPECT_EQ(printHeader("ДАТА_ОПЛ"), "15.03.2024");
    EXPECT_EQ(printHeader("ДОПОЛНЕНИЕ"), "по договору 7");
    // The print tables stay open, exclusively, for the documents.
    EXPECT_TRUE(dm.Table11.active() && dm.Table11.exclusive());
    EXPECT_TRUE(dm.Table14.active() && dm.Table14.exclusive());
}

TEST_F(PrintPreparationTest, TheBuyerIsTheClientTheHeaderNamesLookedUpWithTheClientGridLetGo) {
    putFirmAndClient();
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}});
    open();
    dm.Table5.setIndexFieldNames("КЛИЕНТ");
    const PreparedInvoice prepared = preparation.run();

    EXPECT_TRUE(prepared.clientNamed);
    const std::pair<const char*, const char*> buyer[] = {
        {"КЛИЕНТ", "ЗАО «Василек»"},        {"ГОРОД", "Тверь"},          {"АДРЕС", "ул. Мира, 5"},
        {"Н_СЧЕТА", "40702810000000000003"}, {"Н_КОР", "30101810000000000777"}, {"БАНК", "Тверьбанк"},
        {"Н_ИНН", "6901000001"},             {"БИК", "042809777"},         {"ОКПО", "12345678"},
        {"ОКОНХ", "71100"},                  {"Н_ДОГОВ", "7/24"},          {"ДАТА_ДОГОВ", "01.02.2024"},
        {"ПАСПОРТ", "28 00 123456"},         {"СВИДЕТ", "№ 1234 от 01.01.1999"},
    };
    for (const auto& [field, text] : buyer) EXPECT_EQ(printHeader(field), text) << field;
    // The line grid is let go of by the recomputation, the client grid around the lookup.
    EXPECT_EQ(gridLog, (Texts{"lines detach", "lines reattach", "lines detach", "lines reattach", "clients detach",
                        "clients reattach"}));
    EXPECT_FALSE(dm.Table5.filtered());
    EXPECT_EQ(dm.Table5.indexFieldNames(), "КОД_КЛ");
    EXPECT_EQ(dm.Table5.recordCount(), 2);
}

TEST_F(PrintPreparationTest, WithoutAClientOrWithAnUnknownOneTheBuyerStaysEmpty) {
    putFirmAndClient();
    putInvoice(5, 12, "", {{"10.00", "7", "20"}});
    putInvoice(6, 13, "0", {{"10.00", "7", "20"}});
    putInvoice(7, 14, "99", {{"10.00", "7", "20"}});
    open();
    for (int key : {5, 6, 7}) {
        SCOPED_TRACE(key);
        gridLog.clear();
        goToInvoice(key);
        const PreparedInvoice prepared = preparation.run();
        EXPECT_EQ(prepared.clientNamed, key == 7);
        // The lines and the rate totals are there; the buyer is not.
        EXPECT_EQ(printLines("СУМ_НДС"), Texts{"70"});
        EXPECT_EQ(printHeader("С_НДС_20"), "70");
        EXPECT_EQ(printHeader("ЗАКАЗ"), std::to_string(key));
        for (const char* field : {"КЛИЕНТ", "ГОРОД", "АДРЕС", "Н_ИНН", "ДАТА_ДОГОВ"}) EXPECT_EQ(printHeader(field), "");
        EXPECT_EQ(gridLog.size(), key == 7 ? 6u : 4u);
        EXPECT_FALSE(dm.Table5.filtered());
    }
}

TEST_F(PrintPreparationTest, PreparingTwiceLeavesTheSameContentAndAnotherInvoiceReplacesIt) {
    putFirmAndClient();
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}, {"11", "2", "10"}});
    putInvoice(6, 13, "1", {{"3", "1", "0"}});
    open();
    goToInvoice(5);
    preparation.run();
    const Texts first = printLines("СУМ_НДС");
    const std::string buyer = printHeader("КЛИЕНТ");
    preparation.run();
    EXPECT_EQ(printLines("СУМ_НДС"), first);
    EXPECT_EQ(first, (Texts{"70", "22"}));
    EXPECT_EQ(dm.Table14.recordCount(), 1);
    EXPECT_EQ(printHeader("КЛИЕНТ"), buyer);

    goToInvoice(6);
    preparation.run();
    EXPECT_EQ(printLines("СУМ_НДС"), Texts{"3"});
    EXPECT_EQ(printHeader("КЛИЕНТ"), "Другой клиент");
    EXPECT_EQ(printHeader("С_НДС_10"), "0");
    dm.Table11.close();
    dm.Table14.close();
    EXPECT_EQ(fileColumn(dir.dir(), "FACTURA.DBF", "ОПИСАНИЕ"), Texts{"Товар 601"});
    EXPECT_EQ(fileColumn(dir.dir(), "SV_FACT.DBF", "ЗАКАЗ"), Texts{"6"});
}

TEST_F(PrintPreparationTest, AMissingOrHeldPrintTableStopsWithTheEnginesErrorAfterTheRecomputation) {
    putFirmAndClient();
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}});
    open();
    namespace fs = std::filesystem;
    const fs::path saved = dir.path() / "SV_FACT.saved";
    fs::rename(dir.path() / "SV_FACT.DBF", saved);
    std::string error;
    try {
        preparation.run();
    } catch (const DatabaseError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("sv_fact.dbf"), std::string::npos) << error;
    EXPECT_EQ(dm.Table6.fieldByName("СУМ_С_НДС").asString(), "70");
    EXPECT_FALSE(fs::exists(dir.path() / "SV_FACT.DBF"));   // never created
    fs::rename(saved, dir.path() / "SV_FACT.DBF");

    // Another program holds the header print table: the same, and nothing of it is lost.
    dm.Table11.close();
    fillTable(dir.dir(), "SV_FACT.DBF", {{{"ЗАКАЗ", "4"}}});
    {
        OtherProgram other(dir.file("SV_FACT.DBF"), OpenMode::Exclusive);
        ASSERT_TRUE(other.holding());
        EXPECT_THROW(preparation.run(), DatabaseError);
    }
    EXPECT_EQ(fileColumn(dir.dir(), "SV_FACT.DBF", "ЗАКАЗ"), Texts{"4"});
    // Once it lets go, the preparation goes through.
    EXPECT_TRUE(preparation.run().clientNamed);
    EXPECT_EQ(printHeader("ЗАКАЗ"), "5");
}

}  // namespace

// The worked examples of the VAT of a price with VAT, each an invoice of one line: the sum
// with VAT, the VAT and the sum without it to the kopeck.
TEST_F(PrintPreparationTest, TheShareOfALineIsItsSumWithVatAndItsVatToTheKopeck) {
    struct Example {
        TypedLine line;
        const char* withVat;   // column 9
        const char* vat;       // column 8
        const char* net;       // column 5, the sum without VAT rounded
    };
    const Example examples[] = {
        {{"1220.00", "3", "22"}, "3660", "660", "3000.00"}, {{"999.99", "7", "22"}, "6999.93", "1262.28", "5737.65"},
        {{"110.00", "5", "10"}, "550", "50", "500.00"},     {{"105.00", "2", "5"}, "210", "10", "200.00"},
        {{"107.00", "1", "7"}, "107", "7", "100.00"},       {{"0.50", "1", "22"}, "0.5", "0.09", "0.41"},
    };
    putFirmAndClient();
    int key = 0;
    for (const Example& e : examples) {
        ++key;
        putInvoice(key, key, "3", {e.line});
    }
    open();
    key = 0;
    for (const Example& e : examples) {
        SCOPED_TRACE(e.line.price + " × " + e.line.quantity + " at " + e.line.rate);
        goToInvoice(++key);
        const PreparedInvoice prepared = preparation.run();
        ASSERT_EQ(prepared.shares.size(), 1u);
        EXPECT_EQ(prepared.shares[0].label, e.line.rate + " %");
        EXPECT_EQ(fileColumn(dir.dir(), "SV_NDS.DBF", "СТАВКА"), (Texts{e.line.rate}));
        EXPECT_EQ(fileColumn(dir.dir(), "SV_NDS.DBF", "С_НДС"), (Texts{e.withVat}));
        EXPECT_EQ(fileColumn(dir.dir(), "SV_NDS.DBF", "НДС"), (Texts{e.vat}));
        EXPECT_EQ(formatFixed(printLines("СУМ_Б_НДС").empty() ? 0 : parseFloat(printLines("СУМ_Б_НДС")[0]), 2, '.'),
                  e.net);
    }
}

TEST_F(PrintPreparationTest, EveryRateOfAMixedInvoiceHasItsShareAndTheSharesAddUpToTheTotals) {
    putFirmAndClient();
    putInvoice(1, 1, "3",
               {{"1220.00", "3", "22"}, {"110.00", "5", "10"}, {"999.99", "7", "22"}, {"105.00", "2", "5"},
                {"107.00", "1", "7"}, {"0.50", "1", "22"}, {"300", "2", "0"}, {"50", "3", "-1"}, {"120", "1", "20"},
                {"18.88", "1", "18"}});
    open();
    const PreparedInvoice prepared = preparation.run();

    EXPECT_EQ(fileColumn(dir.dir(), "SV_NDS.DBF", "НАДПИСЬ"),
              (Texts{"22 %", "20 %", "18 %", "10 %", "7 %", "5 %", "0 %", "без НДС"}));
    EXPECT_EQ(fileColumn(dir.dir(), "SV_NDS.DBF", "С_НДС"),
              (Texts{"10660.43", "120", "18.88", "550", "107", "210", "600", "150"}));
    EXPECT_EQ(fileColumn(dir.dir(), "SV_NDS.DBF", "НДС"), (Texts{"1922.37", "20", "2.88", "50", "7", "10", "0", "0"}));
    long long withVat = 0, vat = 0;
    for (const RateShare& s : prepared.shares) {
        withVat += std::llround(static_cast<double>(s.withVat) * 100);
        vat += std::llround(static_cast<double>(s.vat) * 100);
    }
    EXPECT_EQ(withVat, 1241631);   // 12416.31, "Итого к оплате"
    EXPECT_EQ(formatFixed(prepared.totalForWords, 2, '.'), "12416.31");
    EXPECT_EQ(vat, 201225);        // 2012.25, the VAT column's sum
    // The fields of 20, 10 and 0 % keep their place; a line without VAT prints the rate 0.
    EXPECT_EQ(printHeader("С_НДС_20"), "120");
    EXPECT_EQ(printHeader("НДС_10"), "50");
    EXPECT_EQ(printHeader("С_НДС_0"), "600");
    EXPECT_EQ(printLines("НДС")[7], "0");
}

TEST_F(PrintPreparationTest, ADatabaseWithoutTheTableOfSharesGetsIt) {
    putFirmAndClient();
    putInvoice(1, 1, "3", {{"122", "1", "22"}});
    std::filesystem::remove(std::filesystem::path(dir.dir()) / "SV_NDS.DBF");
    open();
    preparation.run();
    EXPECT_EQ(fileColumn(dir.dir(), "SV_NDS.DBF", "С_НДС"), (Texts{"122"}));
}
