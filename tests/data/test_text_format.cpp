// Tests of the regional text forms: numbers with a point and with a comma, dates dd.mm.yyyy.
#include <cmath>
#include <gtest/gtest.h>

#include "data/errors.h"
#include "data/text_format.h"

namespace {

// Pins the decimal separator for one test and puts the previous one back.
class SeparatorTest : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override {
        saved_ = decimalSeparator();
        setDecimalSeparator(GetParam());
    }
    void TearDown() override { setDecimalSeparator(saved_); }
    // "1.5" written with the separator under test.
    static std::string regional(std::string text) {
        for (char& c : text)
            if (c == '.') c = GetParam();
        return text;
    }

private:
    char saved_ = '.';
};

template <class F>
std::string convertMessage(F f) {
    try {
        f();
    } catch (const ConvertError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ParseInteger, AcceptsWholeNumbers) {
    EXPECT_EQ(parseInteger("12"), 12);
    EXPECT_EQ(parseInteger("  42 "), 42);
    EXPECT_EQ(parseInteger("-7"), -7);
    EXPECT_EQ(parseInteger("+3"), 3);
    EXPECT_EQ(parseInteger("0"), 0);
    EXPECT_EQ(parseInteger("007"), 7);
    EXPECT_EQ(parseInteger("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(parseInteger("-9223372036854775808"), INT64_MIN);
}

TEST(ParseInteger, RejectsWithThePlatformWording) {
    EXPECT_EQ(convertMessage([] { parseInteger("1.5"); }), "'1.5' is not a valid integer value");
    EXPECT_EQ(convertMessage([] { parseInteger("12a"); }), "'12a' is not a valid integer value");
    EXPECT_EQ(convertMessage([] { parseInteger(""); }), "'' is not a valid integer value");
    for (const char* text : {" ", "-", "+", "1 2", "1,5", "0x10", "9223372036854775808", "--1", "\t1"}) {
        std::int64_t out = 99;
        EXPECT_FALSE(tryParseInteger(text, out)) << text;
        EXPECT_EQ(out, 99) << text;
        EXPECT_THROW(parseInteger(text), ConvertError) << text;
    }
}

TEST_P(SeparatorTest, ParseFloatTakesTheRegionalSeparatorAndAPoint) {
    EXPECT_EQ(parseFloat(regional("1.5")), 1.5L);
    EXPECT_EQ(parseFloat("1.5"), 1.5L);
    EXPECT_EQ(parseFloat(regional(" 250.50 ")), 250.5L);
    EXPECT_EQ(parseFloat(regional("-0.004")), -0.004L);
    EXPECT_EQ(parseFloat("100"), 100.0L);
    EXPECT_EQ(parseFloat(regional("5.")), 5.0L);
    EXPECT_EQ(parseFloat(regional(".25")), 0.25L);
    EXPECT_EQ(parseFloat(regional("1.5e3")), 1500.0L);
    EXPECT_EQ(parseFloat("2E-2"), 0.02L);
    // The text is read in extended precision: 1.255 is not cut back to a double.
    EXPECT_EQ(parseFloat(regional("1.255")), 1.255L);
}

TEST_P(SeparatorTest, ParseFloatRejects) {
    EXPECT_EQ(convertMessage([] { parseFloat("abc"); }), "'abc' is not a valid floating point value");
    EXPECT_EQ(convertMessage([] { parseFloat(regional("1.2.3")); }),
              "'" + regional("1.2.3") + "' is not a valid floating point value");
    EXPECT_EQ(convertMessage([] { parseFloat(""); }), "'' is not a valid floating point value");
    for (const char* text : {"1,2,3", "1.2,3", ".", "-", "1e", "1 000", "12a", "e5", "1e999999"}) {
        long double out = 99;
        EXPECT_FALSE(tryParseFloat(text, out)) << text;
        EXPECT_EQ(out, 99) << text;
    }
}

TEST(ParseFloat, CommaIsNoSeparatorWhileThePointIs) {
    const char saved = decimalSeparator();
    setDecimalSeparator('.');
    long double out = 0;
    EXPECT_FALSE(tryParseFloat("1,5", out));
    setDecimalSeparator(saved);
}

TEST_P(SeparatorTest, FormatFloatIsTheShortestTextThatReadsBack) {
    EXPECT_EQ(formatFloat(62.5), regional("62.5"));
    EXPECT_EQ(formatFloat(50), "50");
    EXPECT_EQ(formatFloat(0.1), regional("0.1"));
    EXPECT_EQ(formatFloat(-3.25), regional("-3.25"));
    EXPECT_EQ(formatFloat(8.333), regional("8.333"));
    EXPECT_EQ(formatFloat(1.255), regional("1.255"));
    EXPECT_EQ(formatFloat(0.001), regional("0.001"));
    EXPECT_EQ(formatFloat(1234567.89), regional("1234567.89"));
    EXPECT_EQ(formatFloat(0.0), "0");
    EXPECT_EQ(formatFloat(-0.0), "0");
    for (double v : {0.1 + 0.2, 1.0 / 3, 58.331, 11.669, -1e-7, 1e20, 123456789012.34, 2.5e-300}) {
        const std::string text = formatFloat(v);
        EXPECT_EQ(static_cast<double>(parseFloat(text)), v) << text;
    }
}

TEST_P(SeparatorTest, ShownNumbersHaveAtLeastTheirDecimalsAndReadBack) {
    struct Case {
        double value;
        int minDecimals;
        const char* shown;   // with a point; the test puts in the regional separator
    };
    const Case cases[] = {
        {11440.5, 2, "11440.50"}, {2.8, 2, "2.80"},   {1482, 2, "1482.00"}, {0, 2, "0.00"},
        {-50, 2, "-50.00"},       {1.255, 2, "1.255"}, {10, 2, "10.00"},    {8.333, 2, "8.333"},
        {0.1, 2, "0.10"},         {7, 1, "7.0"},       {42, 0, "42"},       {1234567.89, 2, "1234567.89"},
    };
    for (const Case& c : cases) {
        const std::string shown = formatShown(c.value, c.minDecimals);
        EXPECT_EQ(shown, regional(c.shown)) << c.value;
        EXPECT_EQ(static_cast<double>(parseFloat(shown)), c.value) << shown;
    }
    // Far outside what a table holds the text keeps its exponent and gets no zeros.
    EXPECT_EQ(formatShown(1e20, 2), formatFloat(1e20));
}

TEST(Dates, FormatIsDayMonthFourDigitYear) {
    EXPECT_EQ(formatDate({2024, 3, 5}), "05.03.2024");
    EXPECT_EQ(formatDate({1999, 12, 31}), "31.12.1999");
}

TEST(Dates, ParseAcceptsOneOrTwoDigitsForDayAndMonth) {
    EXPECT_EQ(parseDate("05.03.2024"), (Date{2024, 3, 5}));
    EXPECT_EQ(parseDate("5.3.2024"), (Date{2024, 3, 5}));
    EXPECT_EQ(parseDate(" 29.02.2024 "), (Date{2024, 2, 29}));
    EXPECT_EQ(parseDate("29.02.2000"), (Date{2000, 2, 29}));
    EXPECT_EQ(parseDate(""), std::nullopt);
    EXPECT_EQ(parseDate("   "), std::nullopt);
}

TEST(Dates, ParseRejectsWhatIsNoDate) {
    EXPECT_EQ(convertMessage([] { parseDate("31.02.2024"); }), "'31.02.2024' is not a valid date");
    for (const char* text : {"29.02.2023", "29.02.1900", "31.04.2024", "00.01.2024", "01.13.2024", "01.00.2024",
                             "1.1.24", "01/01/2024", "01.01.2024x", "1.1.20245", "123.1.2024", "01..2024",
                             "abc", "01.01.", "32.01.2024"})
        EXPECT_THROW(parseDate(text), ConvertError) << text;
}

TEST(Dates, TodayIsAValidDate) {
    const Date d = today();
    EXPECT_TRUE(d.valid());
    EXPECT_GE(d.year, 2024);
    EXPECT_EQ(parseDate(formatDate(d)), d);
}

TEST(Dates, OrderAndValidity) {
    EXPECT_LT((Date{2023, 12, 31}), (Date{2024, 1, 1}));
    EXPECT_LT((Date{2024, 2, 1}), (Date{2024, 2, 29}));
    EXPECT_FALSE((Date{}).valid());
    EXPECT_FALSE((Date{2024, 6, 31}).valid());
    EXPECT_TRUE((Date{2024, 12, 31}).valid());
}

TEST(Trim, OnlyBlanksAreTrimmed) {
    EXPECT_EQ(trimBlanks("  a b  "), "a b");
    EXPECT_EQ(trimBlanks("    "), "");
    EXPECT_EQ(trimBlanks("\tx\t"), "\tx\t");
    EXPECT_EQ(trimRightBlanks("  a  "), "  a");
    // Runs of blanks around the eight-at-a-time steps.
    for (std::size_t left = 0; left <= 17; ++left) {
        for (std::size_t right = 0; right <= 17; ++right) {
            const std::string text = std::string(left, ' ') + "a b" + std::string(right, ' ');
            EXPECT_EQ(trimBlanks(text), "a b") << left << " " << right;
            EXPECT_EQ(trimRightBlanks(text), std::string(left, ' ') + "a b") << left << " " << right;
        }
        EXPECT_EQ(trimBlanks(std::string(left, ' ')), "");
        EXPECT_EQ(trimRightBlanks(std::string(left, ' ')), "");
    }
}

INSTANTIATE_TEST_SUITE_P(PointAndComma, SeparatorTest, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

}  // namespace
