// Tests of the number forms of reports: print masks with the regional separators, and the general form.
#include <gtest/gtest.h>

#include "report/number_format.h"

namespace {

struct MaskCase {
    double value;
    const char* mask;
    const char* point;   // with '.' and ','
    const char* comma;   // with ',' and a no-break space
};

const MaskCase kMasks[] = {
    {1234.5, "0.00", "1234.50", "1234,50"},
    {58.331, "0.00", "58.33", "58,33"},
    {1.005, "0.00", "1.01", "1,01"},            // a half on the decimal value goes up
    {-1.005, "0.00", "-1.01", "-1,01"},
    {2.5, "0", "3", "3"},
    {0, "0.00", "0.00", "0,00"},
    {-0.001, "0.00", "0.00", "0,00"},           // rounds to zero: no sign
    {1234567.891, "#,##0.00", "1,234,567.89", "1\u00a0234\u00a0567,89"},
    {999.999, "#,##0.00", "1,000.00", "1\u00a0000,00"},
    {12, "#,##0.00", "12.00", "12,00"},
    {0.5, "#.##", ".5", ",5"},
    {0.5, "0.##", "0.5", "0,5"},
    {0, "#", "", ""},
    {7, "000", "007", "007"},
    {70, "0.00 'руб.'", "70.00 руб.", "70,00 руб."},
    {-5, "0.00;(0.00)", "(5.00)", "(5,00)"},
    {0, "0.00;-0.00;'нет'", "нет", "нет"},
    {-5, "0.00;;'нет'", "-5.00", "-5,00"},      // an empty negative section: the first one with a minus
    {8.333, "", "8.333", "8,333"},              // no mask: the general form
};

TEST(PrintMask, FormatsLikeTheReportsMasks) {
    const NumberSeparators point{'.', ","};
    const NumberSeparators comma{',', "\u00a0"};
    for (const auto& c : kMasks) {
        EXPECT_EQ(formatMasked(c.value, c.mask, point), c.point) << c.value << " " << c.mask;
        EXPECT_EQ(formatMasked(c.value, c.mask, comma), c.comma) << c.value << " " << c.mask;
    }
}

TEST(PrintMask, GeneralFormHasFifteenDigitsAndNoTrailingZeros) {
    EXPECT_EQ(formatGeneral(1234.5, ','), "1234,5");
    EXPECT_EQ(formatGeneral(120, '.'), "120");
    EXPECT_EQ(formatGeneral(0.1 + 0.2, '.'), "0.3");          // a sum's binary noise is not shown
    EXPECT_EQ(formatGeneral(-20, '.'), "-20");
    EXPECT_EQ(formatGeneral(1e15, '.'), "1E15");
    EXPECT_EQ(formatGeneral(123456789012345.0, '.'), "123456789012345");
    EXPECT_EQ(formatGeneral(0.0000015, '.'), "1.5E-6");
    EXPECT_EQ(formatGeneral(0.00002, '.'), "0.00002");
    EXPECT_EQ(formatGeneral(-0.0, '.'), "0");
}

}  // namespace
