// Tests of how field values are stored and shown: the text form of stored bytes and the bytes stored for a value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/codepage.h"
#include "data/errors.h"
#include "data/value_codec.h"

namespace {

const FieldDef kWhole{"КОЛ_ВО", 'N', 6, 0, 0};
const FieldDef kAmount{"СУММА", 'N', 10, 2, 0};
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
