// Tests of how field values are stored and shown: the text form of stored bytes and the bytes stored for a value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "data/codepage.h"
#include "data/errors.h"
#include "data/value_codec.h"

namespace {

const FieldDef kWhole{"КОЛ_ВО", 'N', 6, 0, 0};
const FieldDef kAmount{"СУММА", 'N', 10, 2, 0};
const FieldDef kAccount{"Н_СЧЕТА", 'N', 20, 0, 0};
const FieldDef kDate{"ДАТА", 'D', 8, 0, 0};
const FieldDef kLogical{"ФЛАГ", 'L', 1, 0, 0};
const FieldDef kText{"ИМЯ", 'C', 8, 0, 0};
const CodePage& cp1251() { return CodePage::get(CodePageId::Cp1251); }

// The message of what `f` throws, or "(no error)".
template <class F>
std::string errorOf(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(ValueCodec, TextFormOfStoredBytes) {
    struct Case {
        const FieldDef& def;
        std::string stored;
        const char* text;
    };
    const Case cases[] = {
        {kWhole, "     7", "7"},
        {kWhole, "  -007", "-7"},
        {kWhole, "   5.6", "6"},          // a whole-number field shows the nearest whole number
        {kWhole, "      ", ""},
        {kWhole, "  12ab", "12ab"},       // a damaged field shows what the file holds
        {kWhole, "   nan", "nan"},
        {kWhole, "  -inf", "-inf"},
        {kWhole, " 1e999", "1e999"},      // beyond every number: as the file holds it
        {kWhole, "  1e30", "1e30"},
        {kWhole, "  +042", "42"},
        {kWhole, "    -0", "0"},
        {kWhole, " 1.5e3", "1500"},
        {kAccount, "12345678901234567890", "12345678901234567890"},   // every digit the file holds
        {kAccount, "-9223372036854775809", "-9223372036854775809"},
        {kAccount, "   12345678901234567", "12345678901234567"},     // no double rounds it
        {kAmount, "     1e999", "1e999"},
        {kAmount, "       nan", "nan"},
        {kAmount, "     10.50", "10.5"},
        {kAmount, "      0.10", "0.1"},
        {kAmount, "     -3.00", "-3"},
        {kAmount, "   xyz    ", "xyz"},
        {kDate, "20240229", "29.02.2024"},
        {kDate, "        ", ""},
        {kDate, "20230229", ""},          // no such day
        {kLogical, "T", "True"},
        {kLogical, "y", "True"},
        {kLogical, "F", "False"},
        {kLogical, "?", ""},
        {kText, cp1251().fromUtf8("Ёж и К "), "Ёж и К"},
        {kText, "  a     ", "  a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.name + " '" + c.stored + "'");
        EXPECT_EQ(textForm(c.def, c.stored, cp1251()), c.text);
    }
    setDecimalSeparator(',');
    EXPECT_EQ(textForm(kAmount, "     10.50", cp1251()), "10,5");
    setDecimalSeparator('.');
}

TEST(ValueCodec, StoredBytesOfValuesAndWhatDoesNotFit) {
    EXPECT_EQ(encodeNumber(kAmount, 10.5), "     10.50");
    EXPECT_EQ(encodeNumber(kAmount, -0.001), "      0.00");   // never "-0.00"
    EXPECT_EQ(encodeNumber(kWhole, 42.4), "    42");
    EXPECT_EQ(encodeWholeNumber(kWhole, "42"), "    42");
    EXPECT_EQ(encodeWholeNumber(kWhole, "+5.0"), "     5");
    EXPECT_EQ(encodeDate(kDate, Date{2024, 2, 29}), "20240229");
    EXPECT_EQ(encodeLogical(true), "T");
    EXPECT_EQ(encodeText(kText, "Ёж  ", cp1251()), cp1251().fromUtf8("Ёж      "));
    EXPECT_EQ(encodeBlank(kText), "        ");

    EXPECT_EQ(errorOf([] { encodeNumber(kAmount, 1e10); }), "Значение 10000000000 не помещается в поле СУММА (ширина 10)");
    EXPECT_EQ(errorOf([] { encodeNumber(kAmount, std::nan("")); }), "Поле СУММА: недопустимое значение");
    EXPECT_EQ(errorOf([] { encodeWholeNumber(kWhole, "1234567"); }), "Значение 1234567 не помещается в поле КОЛ_ВО (ширина 6)");
    EXPECT_EQ(errorOf([] { encodeWholeNumber(kWhole, "5.5"); }), "'5.5' is not a valid integer value");
    EXPECT_EQ(errorOf([] { encodeDate(kDate, Date{2023, 2, 29}); }), "'29.02.2023' is not a valid date");
    EXPECT_EQ(errorOf([] { encodeText(kText, "123456789", cp1251()); }),
              "Текст не помещается в поле ИМЯ: 9 знаков при ширине 8");
    EXPECT_EQ(errorOf([] { encodeText(kText, "☺", cp1251()); }),
              "Поле ИМЯ: текст содержит знаки, которых нет в кодировке таблицы (cp1251)");
}

TEST(ValueCodec, StoredNumbersOutOfRangeAreNeverAnotherValue) {
    // Numbers as sort keys: never NaN, beyond a double an infinity of their sign.
    bool ok = true;
    for (const char* damaged : {"nan", "NAN", "inf", "-infinity", "0x1p3", "1e", "--1", "1.2.3", "e5"}) {
        EXPECT_EQ(parseStoredNumber(damaged, &ok), 0.0) << damaged;
        EXPECT_FALSE(ok) << damaged;
    }
    EXPECT_EQ(parseStoredNumber(" 1e999", &ok), HUGE_VAL);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseStoredNumber("-1e999"), -HUGE_VAL);
    EXPECT_EQ(parseStoredNumber("12345678901234567890"), 12345678901234567890.0);
    EXPECT_EQ(parseStoredNumber("1,5e2"), 150.0);

    // As whole numbers: what a 64-bit integer holds, 0 for damaged text, nothing otherwise.
    EXPECT_EQ(storedInteger(" 9223372036854775807"), INT64_MAX);
    EXPECT_EQ(storedInteger("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(storedInteger("  12345678901234567"), 12345678901234567);
    EXPECT_EQ(storedInteger("  2.5"), 2);   // to the nearest, halves to even
    EXPECT_EQ(storedInteger("  -7.6"), -8);
    EXPECT_EQ(storedInteger("   "), 0);
    EXPECT_EQ(storedInteger(" abc"), 0);
    EXPECT_EQ(storedInteger(" nan"), 0);
    for (const char* tooLarge : {"9223372036854775808", "-9223372036854775809", "12345678901234567890", "1e999",
                                 "-1e999", "1e19", "9.3e18"})
        EXPECT_EQ(storedInteger(tooLarge), std::nullopt) << tooLarge;

    // Typed into a whole-number field: the digits as they are, or refused with the text typed.
    EXPECT_EQ(encodeWholeNumber(kAccount, "12345678901234567890"), "12345678901234567890");
    EXPECT_EQ(encodeWholeNumber(kAccount, "-000000000000000000001"), "                  -1");
    EXPECT_EQ(encodeWholeNumber(kAccount, "1e19"), "10000000000000000000");
    EXPECT_EQ(encodeWholeNumber(kWhole, "-0"), "     0");
    EXPECT_EQ(errorOf([] { encodeWholeNumber(kWhole, "99999999999999999999"); }),
              "Значение 99999999999999999999 не помещается в поле КОЛ_ВО (ширина 6)");
    EXPECT_EQ(errorOf([] { encodeWholeNumber(kAccount, "1e300"); }),
              "Значение 1e300 не помещается в поле Н_СЧЕТА (ширина 20)");
    EXPECT_EQ(errorOf([] { encodeWholeNumber(kWhole, "1e999"); }),
              "Значение 1e999 не помещается в поле КОЛ_ВО (ширина 6)");
    EXPECT_EQ(errorOf([] { encodeWholeNumber(kWhole, "1.5"); }), "'1.5' is not a valid integer value");
    EXPECT_EQ(encodeInteger(kAccount, INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(errorOf([] { encodeInteger(kWhole, INT64_MAX); }),
              "Значение 9223372036854775807 не помещается в поле КОЛ_ВО (ширина 6)");
}

TEST(ValueCodec, LogicalsTypedAsText) {
    for (const char* yes : {"true", "T", " y ", "1"}) {
        bool v = false;
        EXPECT_TRUE(parseLogical(yes, v) && v) << yes;
    }
    for (const char* no : {"FALSE", "f", "N", "0"}) {
        bool v = true;
        EXPECT_TRUE(parseLogical(no, v) && !v) << no;
    }
    bool v = false;
    EXPECT_FALSE(parseLogical("да", v));
}

// The text form seen through a view is the text form, for stored bytes of every kind: plain
// numbers (shown from the record's bytes) and everything the general conversion takes (signs,
// leading zeros, commas, exponents, tiny and long numbers, damaged bytes), with either
// separator, into a buffer that held other text before.
TEST(ValueCodec, TextFormViewEqualsTheTextForm) {
    const FieldDef defs[] = {{"Ц", 'N', 12, 3, 0}, {"К", 'N', 20, 0, 0}, {"С", 'N', 18, 2, 0}, {"Д", 'D', 8, 0, 0},
                             {"Л", 'L', 1, 0, 0}, {"Т", 'C', 30, 0, 0}};
    const std::string pieces[] = {"0", "00", "1", "7", "12", "999999999999999", "1234567890123456", ".", ",", "-",
                                  "+", " ", "e5", "E-7", "0.00000", "0.0000", "1", "x", "2024", "0229", "1231"};
    std::mt19937 rng(3);
    std::string buffer(200, '#');
    for (char separator : {'.', ','}) {
        setDecimalSeparator(separator);
        for (int i = 0; i < 20000; ++i) {
            const FieldDef& def = defs[rng() % std::size(defs)];
            std::string stored;
            while (stored.size() < static_cast<std::size_t>(def.width) && rng() % 4 != 0)
                stored += pieces[rng() % std::size(pieces)];
            if (def.type == 'C' && rng() % 2 == 0) stored = cp1251().fromUtf8("Ёлка ") + stored;
            if (stored.size() > static_cast<std::size_t>(def.width)) stored.resize(static_cast<std::size_t>(def.width));
            // Right-aligned as numbers are stored, or left as they may stand in other files.
            const std::size_t pad = static_cast<std::size_t>(def.width) - stored.size();
            stored = rng() % 3 == 0 ? stored + std::string(pad, ' ') : std::string(pad, ' ') + stored;
            ASSERT_EQ(textFormView(def, stored, cp1251(), buffer), textForm(def, stored, cp1251()))
                << def.name << " '" << stored << "' " << separator;
        }
    }
    setDecimalSeparator('.');
}
