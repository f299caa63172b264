// Tests of money arithmetic: the 40-bit working precision, RoundFixed and the fixed-point text.
#include <cmath>
#include <gtest/gtest.h>

#include "data/money.h"

namespace {

// The number of significant bits a value needs (0 for zero).
int significantBits(Extended v) {
    if (v == 0) return 0;
    int e = 0;
    Extended m = std::fabs(std::frexp(v, &e));
    int bits = 0;
    while (m != 0) {
        m = m * 2;
        const Extended whole = std::floor(m);
        m -= whole;
        ++bits;
    }
    return bits;
}

TEST(Real48, HoldsFortyBitsRoundedToNearest) {
    // 1.255 has no exact binary form; at 40 bits it lies further below the half than at 53.
    EXPECT_EQ(toReal48(1.255), 0xa.0a3d70a3dp-3L);
    EXPECT_LT(toReal48(1.255), static_cast<Extended>(1.255));
    EXPECT_EQ(toReal48(9.995), 0x9.feb851eb8p+0L);
    EXPECT_LT(toReal48(9.995), 9.995L);
    EXPECT_GT(toReal48(8.3333333), 8.3333333L);
    for (Extended v : {1.255L, 0.1L, 1e-9L, 123456.789L, 1.0L / 3, -2.0L / 7, 1e30L})
        EXPECT_LE(significantBits(toReal48(v)), 40) << static_cast<double>(v);
    // Exactly representable values stay as they are.
    for (Extended v : {0.0L, 0.375L, -0.125L, 70.0L, 1099511627775.0L /* 2^40 - 1 */})
        EXPECT_EQ(toReal48(v), v);
}

TEST(Real48, HalvesGoToEven) {
    const Extended ulp = std::ldexp(1.0L, -39);   // the step of a 6-byte real in [1, 2)
    EXPECT_EQ(toReal48(1 + ulp / 2), 1.0L);                       // half, even below
    EXPECT_EQ(toReal48(1 + 3 * ulp / 2), 1 + 2 * ulp);            // half, even above
    EXPECT_EQ(toReal48(1 + ulp / 2 + std::ldexp(1.0L, -60)), 1 + ulp);   // just above the half
    EXPECT_EQ(toReal48(-(1 + 3 * ulp / 2)), -(1 + 2 * ulp));
    // A carry out of the significand moves to the next power of two.
    EXPECT_EQ(toReal48(2 - ulp / 4), 2.0L);
}

TEST(Real48, OutsideTheRange) {
    EXPECT_EQ(toReal48(1e-40L), 0.0L);    // below 2^-128
    EXPECT_EQ(toReal48(-1e-40L), 0.0L);
    EXPECT_EQ(toReal48(1e39L), 1e39L);    // above the largest 6-byte real: kept
    EXPECT_NE(toReal48(1e-38L), 0.0L);
}

TEST(Money, AssignmentStoresFortyBitsArithmeticRunsExtended) {
    const Money price = 1.255;
    EXPECT_EQ(price.value(), toReal48(1.255));
    const Money third = 1.0L / 3;
    EXPECT_EQ(static_cast<Extended>(third), toReal48(1.0L / 3));
    // The product is not cut back to 40 bits until it is stored again.
    const Extended product = third * 3.0L;
    EXPECT_EQ(product, toReal48(1.0L / 3) * 3);
    EXPECT_NE(product, toReal48(product));
}

struct RoundCase {
    Extended value;
    int decimals;
    Extended expected;
    const char* note;
};

TEST(RoundFixed, CasesTable) {
    const RoundCase cases[] = {
        {8.3333333, 3, 8.333L, "price without VAT"},
        {0.375, 2, 0.38L, "exact half rounds up"},
        {-0.375, 2, -0.38L, "exact half away from zero"},
        {0.125, 2, 0.13L, "exact half"},
        {-0.125, 2, -0.13L, "exact half, negative"},
        {2.5, 0, 3.0L, "no decimals: half up"},
        {-2.5, 0, -3.0L, "no decimals: half down"},
        {3.5, 0, 4.0L, "not to even"},
        {0.49, 0, 0.0L, "below the half"},
        {0.004, 2, 0.0L, "rounds to zero"},
        {9.995, 2, 9.99L, "held below the half"},
        {1.255, 2, 1.25L, "held below the half"},
        {0.995, 2, 0.99L, "held below the half"},
        {99.995, 2, 99.99L, "53 bits above the half, 40 bits below"},
        {0.135, 2, 0.13L, "53 bits above the half, 40 bits below"},
        {0.015, 2, 0.02L, "53 bits below the half, 40 bits above"},
        {0.045, 2, 0.05L, "53 bits below the half, 40 bits above"},
        {10.005, 2, 10.01L, "held above the half"},
        {9.9999, 2, 10.0L, "carry into the integer part"},
        {99.9999, 2, 100.0L, "carry adds a digit"},
        {-9.9999, 2, -10.0L, "carry, negative"},
        {0.5, 0, 1.0L, "carry from nothing before the point"},
        {0.0049999, 2, 0.0L, "first dropped digit 4"},
        {0.005, 2, 0.01L, "first dropped digit 5"},
        {1234567.125, 2, 1234567.13L, "large exact half"},
        {70.0, 2, 70.0L, "whole number"},
        {58.331, 3, 58.331L, "already at the place"},
        {12.0 * 0.1, 2, 1.2L, "product with an error"},
        {1e-30, 2, 0.0L, "tiny"},
        {0.0, 2, 0.0L, "zero"},
    };
    for (const auto& c : cases) {
        const Extended r = RoundFixed(c.value, c.decimals);
        EXPECT_EQ(r, c.expected) << c.note << ": RoundFixed(" << static_cast<double>(c.value) << ", "
                                 << c.decimals << ") gave " << static_cast<double>(r);
    }
}

TEST(RoundFixed, DecisionIsTakenOnTheFortyBitForm) {
    // At 53 bits 0.015 lies below the half and 99.995 above; a working money variable holds
    // them the other way round, and the rounding follows what the variable holds.
    EXPECT_LT(static_cast<Extended>(0.015), 0.015L);
    EXPECT_GT(toReal48(0.015), 0.015L);
    EXPECT_EQ(RoundFixed(0.015, 2), 0.02L);
    EXPECT_GT(static_cast<Extended>(99.995), 99.995L);
    EXPECT_LT(toReal48(99.995), 99.995L);
    EXPECT_EQ(RoundFixed(99.995, 2), 99.99L);
}

TEST(RoundFixed, NeverGivesNegativeZero) {
    for (Extended v : {-0.004L, -0.0L, -0.0049L, -1e-20L}) {
        const Extended r = RoundFixed(v, 2);
        EXPECT_EQ(r, 0.0L);
        EXPECT_FALSE(std::signbit(r)) << static_cast<double>(v);
    }
}

TEST(RoundFixed, ResultReadsBackAsTheDecimalText) {
    // The result is the number the rounded text stands for, not a value near it.
    EXPECT_EQ(RoundFixed(2.675, 2), 2.67L);   // held below the half
    EXPECT_EQ(RoundFixed(1.0L / 3, 3), 0.333L);
    EXPECT_EQ(RoundFixed(2.0L / 3, 3), 0.667L);
    EXPECT_EQ(RoundFixed(-2.0L / 3, 1), -0.7L);
    // A negative count of places counts as none.
    EXPECT_EQ(RoundFixed(2.5, -1), 3.0L);
}

TEST(FormatFixed, TextWithTheGivenSeparator) {
    EXPECT_EQ(formatFixed(350.5, 2, '.'), "350.50");
    EXPECT_EQ(formatFixed(350.5, 2, ','), "350,50");
    EXPECT_EQ(formatFixed(1234567.891, 2, '.'), "1234567.89");   // no thousands separator
    EXPECT_EQ(formatFixed(0, 2, '.'), "0.00");
    EXPECT_EQ(formatFixed(-0.004, 2, '.'), "0.00");
    EXPECT_EQ(formatFixed(-0.125, 2, ','), "-0,13");
    EXPECT_EQ(formatFixed(2.5, 0, '.'), "3");
    EXPECT_EQ(formatFixed(9.995, 2, '.'), "9.99");
    EXPECT_EQ(formatFixed(0.05, 3, '.'), "0.050");
    EXPECT_EQ(formatFixed(99.9999, 2, '.'), "100.00");
    EXPECT_EQ(formatFixed(100, 2, ','), "100,00");
}

}  // namespace
