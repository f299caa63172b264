// Tests of a table's fields: values read and set in each kind, numbers out of range read and typed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/dbf_file.h"
#include "data/errors.h"
#include "data/table.h"
#include "support/temp_dir.h"

namespace {

// The message of the DatabaseError that `f` throws, or "(no error)".
template <class F>
std::string databaseError(F f) {
    try {
        f();
    } catch (const DatabaseError& e) {
        return e.what();
    }
    return "(no error)";
}

// A client table with a twenty-digit account, a quantity and a price, whose records hold the
// stored texts given, as another program may have written them.
struct AccountTable {
    TempDir dir;
    TTable table{"Table"};

    explicit AccountTable(const std::vector<std::vector<std::string>>& stored) {
        const std::string path = dir.file("client.dbf");
        DbfFile::create(path, {{"Н_СЧЕТА", 'N', 20, 0, 0}, {"КОЛ_ВО", 'N', 6, 0, 0}, {"ЦЕНА", 'N', 12, 2, 0}},
                        CodePageId::Cp1251);
        {
            auto file = DbfFile::open(path, OpenMode::Exclusive);
            for (const auto& row : stored) {
                std::string bytes;
                for (std::size_t i = 0; i < row.size(); ++i) {
                    const std::size_t width = file->fields()[i].width;
                    bytes += std::string(width - row[i].size(), ' ') + row[i];
                }
                file->appendRecord(bytes);
            }
        }
        table.setDatabaseName(dir.dir());
        table.setTableName("client.dbf");
        table.open();
    }
    TField& field(const char* name) { return table.fieldByName(name); }
};

}  // namespace

TEST(Field, StoredNumbersOutOfRangeReadAsTheyAreOrAreRefusedNamingTableFieldAndText) {
    AccountTable t({{"40702810900000012345", "5", "10.50"}, {"nan", "inf", "1e999"}, {"-00042", "-1e999", "1e30"}});
    // The account number: every digit in its text form; no whole number holds it.
    EXPECT_EQ(t.field("Н_СЧЕТА").asString(), "40702810900000012345");
    EXPECT_EQ(databaseError([&] { t.field("Н_СЧЕТА").asInteger(); }),
              "Таблица client.dbf, поле Н_СЧЕТА: значение 40702810900000012345 вне пределов целого числа");
    EXPECT_EQ(t.field("Н_СЧЕТА").asFloat(), 40702810900000012345.0);
    EXPECT_EQ(t.field("КОЛ_ВО").asInteger(), 5);

    t.table.next();   // text that is no number reads as a damaged field does; 1e999 is refused
    EXPECT_EQ(t.field("Н_СЧЕТА").asString(), "nan");
    EXPECT_EQ(t.field("Н_СЧЕТА").asInteger(), 0);
    EXPECT_EQ(t.field("КОЛ_ВО").asString(), "inf");
    EXPECT_EQ(t.field("КОЛ_ВО").asFloat(), 0.0);
    EXPECT_EQ(t.field("ЦЕНА").asString(), "1e999");
    EXPECT_EQ(databaseError([&] { t.field("ЦЕНА").asFloat(); }), "Таблица client.dbf, поле ЦЕНА: значение 1e999 вне пределов числа");
    EXPECT_EQ(databaseError([&] { t.field("ЦЕНА").asInteger(); }),
              "Таблица client.dbf, поле ЦЕНА: значение 1e999 вне пределов целого числа");

    t.table.next();
    EXPECT_EQ(t.field("Н_СЧЕТА").asString(), "-42");
    EXPECT_EQ(t.field("КОЛ_ВО").asString(), "-1e999");
    EXPECT_EQ(databaseError([&] { t.field("КОЛ_ВО").asInteger(); }),
              "Таблица client.dbf, поле КОЛ_ВО: значение -1e999 вне пределов целого числа");
    EXPECT_EQ(t.field("ЦЕНА").asString(), "1e+30");
    EXPECT_EQ(t.field("ЦЕНА").asFloat(), 1e30);

    // Such values still sort: -1e999 first, the damaged "nan" as 0, 1e999 last.
    t.table.setIndexFieldNames("ЦЕНА");
    std::vector<std::string> prices;
    for (t.table.first(); !t.table.eof(); t.table.next()) prices.push_back(t.field("КОЛ_ВО").asString());
    EXPECT_EQ(prices, (std::vector<std::string>{"5", "-1e999", "inf"}));
}

TEST(Field, WholeNumbersTypedOrSetKeepEveryDigitOrAreRefusedWithTheTextTyped) {
    AccountTable t({{"1", "2", "3"}});
    t.table.edit();
    EXPECT_EQ(databaseError([&] { t.field("КОЛ_ВО").setAsString("99999999999999999999"); }),
              "Значение 99999999999999999999 не помещается в поле КОЛ_ВО (ширина 6)");
    EXPECT_FALSE(t.table.modified());
    t.field("Н_СЧЕТА").setAsString("40702810900000012346");
    t.table.post();
    EXPECT_EQ(t.field("Н_СЧЕТА").asString(), "40702810900000012346");

    t.table.edit();
    t.field("Н_СЧЕТА").setAsInteger(INT64_MAX);   // through a double it would end in ...808
    t.field("КОЛ_ВО").setAsInteger(-99999);
    t.table.post();
    EXPECT_EQ(t.field("Н_СЧЕТА").asString(), "9223372036854775807");
    EXPECT_EQ(t.field("Н_СЧЕТА").asInteger(), INT64_MAX);
    EXPECT_EQ(t.field("КОЛ_ВО").asInteger(), -99999);
    t.table.edit();
    EXPECT_EQ(databaseError([&] { t.field("КОЛ_ВО").setAsInteger(1234567); }),
              "Значение 1234567 не помещается в поле КОЛ_ВО (ширина 6)");
    t.table.cancel();

    // What was written is in the file as digits: another opening reads the same.
    TTable other("Other");
    other.setDatabaseName(t.dir.dir());
    other.setTableName("client.dbf");
    other.open();
    EXPECT_EQ(other.fieldByName("Н_СЧЕТА").asString(), "9223372036854775807");
}
