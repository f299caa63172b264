// Tests of creating a database: the seven empty tables, refusing to overwrite, the demo data and the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/money.h"
#include "data/schema.h"
#include "rules/document_requisites.h"
#include "rules/document_tables.h"
#include "rules/vat_rates.h"
#include "data/table.h"
#include "rules/invoice_rules.h"
#include "rules/reference_rules.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"
#include "tools/demo_data.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

const std::set<std::string> kSevenTables = {"TOVAR.DBF",   "client.DBF",  "sv_zakaz.DBF", "zakaz.DBF",
                                            "post_r.dbf",  "FACTURA.DBF", "SV_FACT.DBF"};

// A table of a directory, opened on its own.
struct OpenedTable {
    OpenedTable(const std::string& dir, const std::string& file) : table("t") {
        table.setDatabaseName(dir);
        table.setTableName(file);
        table.open();
    }
    TTable table;
};

TEST(CreateDatabase, MakesTheSevenEmptyTablesWithTheirLayouts) {
    TempDir dir;
    createDatabase(dir.dir());
    EXPECT_EQ(filesIn(dir.path()), kSevenTables);
    for (const auto& layout : databaseLayouts()) {
        SCOPED_TRACE(layout.fileName);
        OpenedTable t(dir.dir(), layout.fileName);
        EXPECT_EQ(t.table.recordCount(), 0);
        EXPECT_TRUE(t.table.eof());
        ASSERT_EQ(t.table.fieldCount(), static_cast<int>(layout.fields.size()));
        for (int i = 0; i < t.table.fieldCount(); ++i) {
            const TField& f = t.table.field(i);
            const FieldDef& want = layout.fields[static_cast<std::size_t>(i)];
            EXPECT_EQ(f.fieldName(), want.name);
            EXPECT_EQ(f.dataType(), want.type) << want.name;
            EXPECT_EQ(f.size(), want.width) << want.name;
            EXPECT_EQ(f.decimals(), want.decimals) << want.name;
        }
    }
}

TEST(CreateDatabase, RefusesToOverwriteAndWritesNothing) {
    TempDir dir;
    {
        std::ofstream(dir.file("ZAKAZ.dbf")) << "not a table";   // names match whatever their case
    }
    EXPECT_THROW(createDatabase(dir.dir()), DatabaseError);
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"ZAKAZ.dbf"});
    std::ifstream in(dir.file("ZAKAZ.dbf"));
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "not a table");
}

TEST(CreateDatabase, MakesAMissingDirectory) {
    TempDir dir;
    const std::string nested = dir.file("a/b");
    createDatabase(nested);
    EXPECT_EQ(filesIn(nested), kSevenTables);
}

// The demo database, read back through a data module.
class DemoDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        createDatabase(dir_->dir());
        fillDemoData(dir_->dir());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { openMasterTables(dm, dir_->dir()); }

    // Calls f for every record of the table in physical order.
    template <class F>
    static void forEach(TTable& t, F f) {
        t.setIndexName("");
        t.setIndexFieldNames("");
        for (t.first(); !t.eof(); t.next()) f(t);
    }
    static std::string text(TTable& t, const char* field) { return t.fieldByName(field).asString(); }
    static std::int64_t whole(TTable& t, const char* field) { return t.fieldByName(field).asInteger(); }
    static double amount(TTable& t, const char* field) { return t.fieldByName(field).asFloat(); }

    static TempDir* dir_;
    TDM dm;
};
TempDir* DemoDataTest::dir_ = nullptr;

TEST_F(DemoDataTest, RequisitesOfAnOrganisationFirstAndAnEntrepreneur) {
    ASSERT_EQ(dm.Table12.recordCount(), 2);
    for (const char* f : {"ПОСТАВЩИК", "АДРЕС", "ТЕЛ", "РС", "КС", "БАНК", "БИК", "ИНН", "РУКОВОДИТ", "БУХГАЛТЕР", "КАССИР"})
        EXPECT_FALSE(text(dm.Table12, f).empty()) << f;
    EXPECT_EQ(text(dm.Table12, "ПОСТАВЩИК").rfind("ООО", 0), 0u);
    EXPECT_EQ(text(dm.Table12, "БИК").size(), 9u);
    EXPECT_EQ(text(dm.Table12, "ИНН").size(), 10u);
    EXPECT_EQ(text(dm.Table12, "РС").size(), 20u);
}

TEST_F(DemoDataTest, GoodsAreNumberedAndPricedFromPurchasePriceAndMarkup) {
    std::int64_t expectedKey = 1;
    std::set<std::int64_t> rates;
    int blankUnits = 0;
    std::vector<double> prices;
    forEach(dm.Table1, [&](TTable& t) {
        SCOPED_TRACE(text(t, "ОПИСАНИЕ"));
        EXPECT_EQ(whole(t, "ТОВАР"), expectedKey++);
        EXPECT_FALSE(text(t, "ОПИСАНИЕ").empty());
        EXPECT_FALSE(text(t, "АРТИКУЛ").empty());
        // Imported goods, and only they, carry a customs declaration.
        EXPECT_EQ(text(t, "СТРАНА") != "Россия", !text(t, "ГТД").empty());
        rates.insert(whole(t, "НДС"));
        if (text(t, "ЕД_ИЗМ").empty()) ++blankUnits;
        prices.push_back(t.fieldByName("Ц_РЕАЛ").asFloat());
        EXPECT_GT(prices.back(), 0);
    });
    // The demo prices its goods by the repricing rule: repricing them changes no price.
    recomputeSalePrices(dm);
    std::vector<double> repriced;
    forEach(dm.Table1, [&](TTable& t) { repriced.push_back(t.fieldByName("Ц_РЕАЛ").asFloat()); });
    EXPECT_EQ(repriced, prices);
    EXPECT_GE(expectedKey - 1, 45);
    // Today's standard rate, and a few goods left at the former one for the goods list to move.
    EXPECT_EQ(rates, (std::set<std::int64_t>{0, 10, 20, 22}));
    EXPECT_GT(blankUnits, 0);
}

TEST_F(DemoDataTest, ClientsAreNumberedAndSomeNamesHoldQuotes) {
    std::int64_t expectedKey = 1;
    int quoted = 0;
    forEach(dm.Table5, [&](TTable& t) {
        EXPECT_EQ(whole(t, "КОД_КЛ"), expectedKey++);
        const std::string name = text(t, "КЛИЕНТ");
        if (name.find('\'') != std::string::npos || name.find('"') != std::string::npos) ++quoted;
        for (const char* f : {"ГОРОД", "АДРЕС", "ТЕЛ", "БАНК", "Н_СЧЕТА", "Н_ИНН"}) EXPECT_FALSE(text(t, f).empty()) << name << f;
    });
    EXPECT_EQ(expectedKey - 1, 20);
    EXPECT_GE(quoted, 2);
}

TEST_F(DemoDataTest, InvoicesCarryRecomputedAmountsTotalsAndPayments) {
    // Goods and clients by key, to check what the invoices copied.
    std::map<std::int64_t, std::pair<std::string, double>> goods;   // name, sale price
    forEach(dm.Table1, [&](TTable& t) { goods[whole(t, "ТОВАР")] = {text(t, "ОПИСАНИЕ"), amount(t, "Ц_РЕАЛ")}; });
    std::map<std::int64_t, std::string> clients;
    forEach(dm.Table5, [&](TTable& t) { clients[whole(t, "КОД_КЛ")] = text(t, "КЛИЕНТ"); });

    // Lines per invoice; each carries the good it names.
    std::map<std::int64_t, int> lineCount;
    forEach(dm.Table7, [&](TTable& t) {
        const std::int64_t key = whole(t, "ЗАКАЗ");
        SCOPED_TRACE(key);
        ++lineCount[key];
        const auto good = goods.at(whole(t, "ТОВАР"));
        EXPECT_EQ(text(t, "ОПИСАНИЕ"), good.first);
        EXPECT_EQ(amount(t, "ЦЕНА_Р"), good.second);
        EXPECT_GT(whole(t, "КОЛ_ВО"), 0);
        EXPECT_GT(amount(t, "СУММА"), 0);
    });

    // The amounts are those of "Сумма" after the last line was typed: computing every invoice
    // again gives its stored total and changes no stored line.
    const std::vector<std::string> netBefore = fileColumn(dir_->dir(), "zakaz.DBF", "ЦЕНА");
    const std::vector<std::string> amountBefore = fileColumn(dir_->dir(), "zakaz.DBF", "СУММА");
    std::map<std::int64_t, Extended> totals;
    InvoiceRules rules(dm, dir_->dir());
    for (const auto& [key, count] : lineCount) totals[key] = rules.RecalcOrder(key);
    EXPECT_EQ(fileColumn(dir_->dir(), "zakaz.DBF", "ЦЕНА"), netBefore);
    EXPECT_EQ(fileColumn(dir_->dir(), "zakaz.DBF", "СУММА"), amountBefore);

    std::int64_t expectedKey = 1;
    int paidInFull = 0;
    int paidInPart = 0;
    forEach(dm.Table6, [&](TTable& t) {
        const std::int64_t key = whole(t, "ЗАКАЗ");
        SCOPED_TRACE(key);
        EXPECT_EQ(key, expectedKey++);
        EXPECT_EQ(whole(t, "НОМЕР_Ф"), key);
        EXPECT_EQ(text(t, "КЛИЕНТ"), clients.at(whole(t, "КОД_КЛ")));
        EXPECT_TRUE(t.fieldByName("ДАТА_РАЗ").asDate().has_value());
        EXPECT_GE(lineCount[key], 1);
        EXPECT_LE(lineCount[key], 60);
        const double total = amount(t, "СУМ_С_НДС");
        EXPECT_EQ(total, static_cast<double>(totals[key]));
        EXPECT_GT(total, 0);
        const double paid = amount(t, "ОПЛАТА_С");
        if (paid == total) ++paidInFull;
        if (paid > 0 && paid < total) ++paidInPart;
        EXPECT_EQ(paid > 0, t.fieldByName("ОПЛАТА_Д").asDate().has_value());
    });
    EXPECT_GE(expectedKey - 1, 5);
    EXPECT_LE(expectedKey - 1, 12);
    EXPECT_EQ(lineCount.size(), static_cast<std::size_t>(expectedKey - 1));   // no line without its invoice
    EXPECT_GE(paidInFull, 1);
    EXPECT_GE(paidInPart, 1);
    EXPECT_FALSE(AllowLineInsert);
}

TEST_F(DemoDataTest, InvoicesShowTheRatesOfTheirDatesAndEveryTaxNumberPassesItsCheck) {
    // The rates of each invoice's lines.
    std::map<std::int64_t, std::set<std::int64_t>> ratesOf;
    forEach(dm.Table7, [&](TTable& t) { ratesOf[whole(t, "ЗАКАЗ")].insert(whole(t, "НДС")); });
    std::set<std::set<std::int64_t>> kinds;
    for (const auto& [key, rates] : ratesOf) kinds.insert(rates);
    for (const std::set<std::int64_t>& wanted :
         {std::set<std::int64_t>{22}, {10}, {20}, {kWithoutVat}, {22, 10}, {22, 10, 0}})
        EXPECT_EQ(kinds.count(wanted), 1u) << *wanted.begin();
    // Dated in 2026 or later, no line is at 20 %; dated before, none at 22 %.
    forEach(dm.Table6, [&](TTable& t) {
        const bool before = *t.fieldByName("ДАТА_РАЗ").asDate() < Date{2026, 1, 1};
        const auto& rates = ratesOf[whole(t, "ЗАКАЗ")];
        EXPECT_EQ(rates.count(before ? 22 : 20), 0u) << whole(t, "ЗАКАЗ");
    });
    forEach(dm.Table12, [&](TTable& t) { EXPECT_EQ(innProblem(text(t, "ИНН"), "ИНН"), "") << text(t, "ПОСТАВЩИК"); });
    forEach(dm.Table5, [&](TTable& t) { EXPECT_EQ(innProblem(text(t, "Н_ИНН"), "ИНН"), "") << text(t, "КЛИЕНТ"); });
    // The further requisites: the firm's, the clients', an invoice's.
    dm.Table12.first();
    EXPECT_EQ(firmData(dm)["КПП"], "504701001");
    EXPECT_EQ(firmRegime(dm), TaxRegime::General);
    dm.Table12.last();
    EXPECT_TRUE(firmIsEntrepreneur(dm));
    EXPECT_EQ(ogrnProblem(firmData(dm)["ОГРН"], "ОГРНИП"), "");
    EXPECT_EQ(clientData(dm, 1)["КПП"], "770101001");
    EXPECT_FALSE(clientData(dm, 3)["ГРУЗОПОЛ"].empty());
    EXPECT_EQ(invoiceData(dm, 1)["ПЛАТ_НОМ"], "118");
}

TEST_F(DemoDataTest, PrintTablesStayEmpty) {
    for (const char* file : {"FACTURA.DBF", "SV_FACT.DBF"}) {
        OpenedTable t(dir_->dir(), file);
        EXPECT_EQ(t.table.recordCount(), 0) << file;
    }
}

// --- the command line

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

ToolRun runTool(const TempDir& scratch, const std::string& args) {
    const std::string out = scratch.file("stdout.txt");
    const std::string err = scratch.file("stderr.txt");
    const std::string command = std::string("'") + MAKE_DATABASE_EXE + "' " + args + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

TEST(MakeDatabaseTool, CreatesThenRefusesToOverwrite) {
    TempDir scratch;
    const std::string db = scratch.file("db");

    const ToolRun first = runTool(scratch, "'" + db + "'");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    // The seven tables and the tables of today's documents beside them.
    std::set<std::string> expected = kSevenTables;
    for (const TableLayout& layout : documentTableLayouts()) expected.insert(layout.fileName);
    EXPECT_EQ(filesIn(db), expected);
    EXPECT_EQ(OpenedTable(db, "TOVAR.DBF").table.recordCount(), 0);

    const auto sizeBefore = fs::file_size(fs::path(db) / "TOVAR.DBF");
    const ToolRun again = runTool(scratch, "--demo '" + db + "'");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("уже существует"), std::string::npos) << again.err;
    EXPECT_EQ(fs::file_size(fs::path(db) / "TOVAR.DBF"), sizeBefore);
}

TEST(MakeDatabaseTool, DemoFillsTheTables) {
    TempDir scratch;
    const std::string db = scratch.file("demo");
    const ToolRun run = runTool(scratch, "--demo '" + db + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GE(OpenedTable(db, "TOVAR.DBF").table.recordCount(), 45);
    EXPECT_EQ(OpenedTable(db, "client.DBF").table.recordCount(), 20);
    EXPECT_GE(OpenedTable(db, "sv_zakaz.DBF").table.recordCount(), 5);
    EXPECT_EQ(OpenedTable(db, "post_r.dbf").table.recordCount(), 2);
}

TEST(MakeDatabaseTool, WrongArgumentsPrintTheUsage) {
    TempDir scratch;
    for (const char* args : {"", "--bogus x", "a b", "--demo"}) {
        const ToolRun run = runTool(scratch, args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.err.find("Использование: make_database [--demo] КАТАЛОГ"), std::string::npos) << args;
    }
    EXPECT_EQ(filesIn(scratch.path()), (std::set<std::string>{"stdout.txt", "stderr.txt"}));
    const ToolRun help = runTool(scratch, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Использование"), std::string::npos);
}

}  // namespace
