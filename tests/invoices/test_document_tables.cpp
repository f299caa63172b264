// Tests of the tables beside the seven: made on a database of the earlier release without touching its tables, again after a start that stopped halfway; the record of a key; the checks of ИНН, КПП and ОГРН; units and countries mapped to the classifiers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/table.h"
#include "rules/classifiers.h"
#include "rules/document_requisites.h"
#include "rules/document_tables.h"
#include "rules/invoice_rules.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes of every file of the directory, by name.
std::map<std::string, std::string> filesOf(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = bytesOf(entry.path());
    return files;
}

// A database as the earlier release made it: the seven tables, with a little in them.
void makeOldDatabase(const TempDir& dir) {
    createDatabase(dir.dir());
    fillTable(dir.dir(), "client.DBF", {{{"КОД_КЛ", "1"}, {"КЛИЕНТ", "Ромашка"}, {"Н_ИНН", "7701234567"}}});
    fillTable(dir.dir(), "sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"НОМЕР_Ф", "1"}, {"КОД_КЛ", "1"}}});
    fillTable(dir.dir(), "zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"ЦЕНА_Р", "120"}, {"КОЛ_ВО", "1"}, {"НДС", "20"}}});
}

TEST(DocumentTables, ADatabaseOfTheEarlierReleaseGetsThemAndKeepsItsOwnTablesByteForByte) {
    TempDir dir;
    makeOldDatabase(dir);
    const auto before = filesOf(dir);

    Texts expected;
    for (const TableLayout& layout : documentTableLayouts()) expected.push_back(layout.fileName);
    EXPECT_EQ(createMissingDocumentTables(dir.dir()), expected);
    const auto after = filesOf(dir);
    for (const auto& [name, bytes] : before) EXPECT_EQ(after.at(name), bytes) << name;
    EXPECT_EQ(after.size(), before.size() + expected.size());
    EXPECT_EQ(fileColumn(dir.dir(), kVatRatesFile, "НАДПИСЬ"),
              (Texts{"22 %", "20 %", "18 %", "10 %", "0 %", "5 %", "7 %", "без НДС"}));
    EXPECT_EQ(fileColumn(dir.dir(), kVatRatesFile, "С_ДАТЫ")[0], "01.01.2026");
    EXPECT_EQ(fileColumn(dir.dir(), kUnitsFile, "КОД")[0], "796");
    EXPECT_EQ(fileColumn(dir.dir(), kCountriesFile, "НАИМЕН")[0], "РОССИЯ");
    EXPECT_TRUE(fileColumn(dir.dir(), kClientDataFile, "КПП").empty());

    // Made once: the next start finds them and leaves them as they are.
    fillTable(dir.dir(), kVatRatesFile, {{{"СТАВКА", "24"}}});
    EXPECT_TRUE(createMissingDocumentTables(dir.dir()).empty());
    EXPECT_EQ(fileColumn(dir.dir(), kVatRatesFile, "СТАВКА").size(), 9u);
}

TEST(DocumentTables, AStartThatStopsHalfwayLeavesNoHalfTableAndTheNextStartEndsTheWork) {
    TempDir dir;
    makeOldDatabase(dir);
    const auto before = filesOf(dir);
    // What a killed start left while it wrote the units, and a place the countries cannot be
    // written to (as on a full disk).
    { std::ofstream(dir.file(std::string(kUnitsFile) + ".~make")) << "half a table"; }
    fs::create_directory(dir.file(std::string(kCountriesFile) + ".~make"));
    { std::ofstream(dir.file(std::string(kCountriesFile) + ".~make/held")) << "x"; }

    EXPECT_THROW(createMissingDocumentTables(dir.dir()), DatabaseError);
    const auto halfway = filesOf(dir);
    for (const auto& [name, bytes] : before) EXPECT_EQ(halfway.at(name), bytes) << name;
    EXPECT_EQ(halfway.count(kCountriesFile), 0u);
    // The tables made before the stop are whole.
    EXPECT_EQ(fileColumn(dir.dir(), kVatRatesFile, "СТАВКА").size(), 8u);
    EXPECT_EQ(fileColumn(dir.dir(), kUnitsFile, "КОД").size(), shippedRecords(kUnitsFile).size());

    fs::remove_all(dir.file(std::string(kCountriesFile) + ".~make"));
    EXPECT_EQ(createMissingDocumentTables(dir.dir()),
              (Texts{kCountriesFile, kFirmDataFile, kClientDataFile, kInvoiceDataFile, kRateSharesFile}));
    EXPECT_EQ(fileColumn(dir.dir(), kCountriesFile, "КОД").size(), shippedRecords(kCountriesFile).size());
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".~make"), std::string::npos) << entry.path();
}

TEST(DocumentTables, TheRecordOfAKeyIsWrittenReadAndRemovedAndANewInvoiceStartsWithoutAnOldOnes) {
    TempDir dir;
    makeOldDatabase(dir);
    EXPECT_TRUE(readKeyedRecord(dir.dir(), kClientDataFile, "КОД_КЛ", 1).empty());   // no table yet
    createMissingDocumentTables(dir.dir());
    writeKeyedRecord(dir.dir(), kClientDataFile, "КОД_КЛ", 1, {{"КПП", "770101001"}});
    writeKeyedRecord(dir.dir(), kClientDataFile, "КОД_КЛ", 2, {{"КПП", "502401001"}});
    writeKeyedRecord(dir.dir(), kClientDataFile, "КОД_КЛ", 1, {{"ГРУЗОПОЛ", "Склад № 2"}});
    FieldTexts one = readKeyedRecord(dir.dir(), kClientDataFile, "КОД_КЛ", 1);
    EXPECT_EQ(one["КПП"], "770101001");
    EXPECT_EQ(one["ГРУЗОПОЛ"], "Склад № 2");
    EXPECT_EQ(fileColumn(dir.dir(), kClientDataFile, "КОД_КЛ"), (Texts{"1", "2"}));
    removeKeyedRecord(dir.dir(), kClientDataFile, "КОД_КЛ", 1);
    EXPECT_EQ(fileColumn(dir.dir(), kClientDataFile, "КОД_КЛ"), (Texts{"2"}));

    // The invoice with the greatest key was deleted, its data stayed: the next invoice takes
    // the key again and starts blank.
    writeKeyedRecord(dir.dir(), kInvoiceDataFile, "ЗАКАЗ", 2, {{"ПЛАТ_НОМ", "15"}});
    TDM dm;
    openMasterTables(dm, dir.dir());
    InvoiceRules rules(dm, dir.dir());
    rules.newInvoice(Date{2026, 2, 1});
    EXPECT_EQ(dm.Table6.fieldByName("ЗАКАЗ").asString(), "2");
    EXPECT_TRUE(invoiceData(dm, 2).empty());
    AllowLineInsert = false;
}

TEST(DocumentRequisites, InnKppAndOgrnAreCheckedWithTheirCheckDigitsNamingTheField) {
    struct Case {
        std::string (*check)(std::string_view, std::string_view);
        const char* text;
        const char* problem;   // "" when well formed
    };
    const Case cases[] = {
        {innProblem, "7707083893", ""},
        {innProblem, "500100732259", ""},
        {innProblem, " ", ""},
        {innProblem, "7701234567", "Поле «ИНН»: в ИНН 7701234567 неверное контрольное число"},
        {innProblem, "500100732258", "Поле «ИНН»: в ИНН 500100732258 неверное контрольное число"},
        {innProblem, "77070838", "Поле «ИНН»: ИНН состоит из 10 цифр (организация) или 12 цифр (физическое лицо), а не «77070838»"},
        {innProblem, "77070838A3", "Поле «ИНН»: ИНН состоит из 10 цифр (организация) или 12 цифр (физическое лицо), а не «77070838A3»"},
        {kppProblem, "773601001", ""},
        {kppProblem, "7736AB001", ""},
        {kppProblem, "77360100", "Поле «ИНН»: КПП состоит из 9 цифр, а не «77360100»"},
        {kppProblem, "AB3601001", "Поле «ИНН»: КПП состоит из 9 цифр, а не «AB3601001»"},
        {ogrnProblem, "1027700132195", ""},
        {ogrnProblem, "304500116000157", ""},
        {ogrnProblem, "1027700132194", "Поле «ИНН»: в номере 1027700132194 неверное контрольное число"},
        {ogrnProblem, "10277001321", "Поле «ИНН»: ОГРН состоит из 13 цифр, ОГРНИП из 15, а не «10277001321»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.check(c.text, "ИНН"), c.problem);
    }
    EXPECT_THROW(checkClientData({{"КПП", "12345"}}), ConvertError);
    EXPECT_NO_THROW(checkClientData({{"КПП", "773601001"}}));
    EXPECT_THROW(checkFirmData({{"ОКПО", "123"}}), ConvertError);
}

TEST(Classifiers, AFreeTextUnitOrCountryMapsToItsCodeAndOneThatDoesNotIsNamedInTheWarning) {
    const Classifiers c = Classifiers::shipped();
    struct Case {
        const char* text;
        bool unit;
        const char* code;   // nullptr: maps to nothing
        const char* printed;
    };
    const Case cases[] = {
        {"шт", true, "796", "шт"},         {"Шт.", true, "796", "шт"},     {" упак ", true, "778", "упак"},
        {"КОМПЛ", true, "839", "компл"},   {"м3", true, "113", "м3"},      {"меш", true, nullptr, nullptr},
        {"", true, nullptr, nullptr},      {"Россия", false, "643", "РОССИЯ"}, {"КНР", false, "156", "КИТАЙ"},
        {"Чехия", false, "203", "ЧЕХИЯ"},  {"Ёлкино", false, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const ClassifierEntry* e = k.unit ? c.unit(k.text) : c.country(k.text);
        const ClassifiedText shown = classified(e);
        if (!k.code) {
            EXPECT_EQ(e, nullptr);
            EXPECT_EQ(shown.code, "—");
            EXPECT_EQ(shown.printed, "—");
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(shown.code, k.code);
        EXPECT_EQ(shown.printed, k.printed);
    }

    TempDir dir;
    createDatabase(dir.dir());
    fillTable(dir.dir(), "zakaz.DBF",
              {{{"ЗАКАЗ", "1"}, {"ОПИСАНИЕ", "Гвозди"}, {"ЕД_ИЗМ", "кг"}, {"СТРАНА", "Россия"}},
               {{"ЗАКАЗ", "1"}, {"ОПИСАНИЕ", "Цемент"}, {"ЕД_ИЗМ", "меш"}, {"СТРАНА", "Россия"}},
               {{"ЗАКАЗ", "1"}, {"ОПИСАНИЕ", "Клей"}, {"ЕД_ИЗМ", "шт"}}});
    TTable lines("lines");
    lines.setDatabaseName(dir.dir());
    lines.setTableName("zakaz.DBF");
    lines.open();
    EXPECT_EQ(unmappedLinesWarning(lines, c),
              "В документе вместо кода будет прочерк:\n"
              "Строка 2 «Цемент»: единицы «меш» нет в ОКЕИ.\n"
              "Строка 3 «Клей»: нет страны происхождения.\n");
}

}  // namespace
