// The VAT of a line from its price with VAT, to the kopeck, and the totals per rate: the worked examples of today's rules, exempt sales and halves.
#include <gtest/gtest.h>

#include "rules/line_vat.h"

TEST(LineVat, WorkedExamplesHold) {
    struct Case {
        Extended price;
        int quantity;
        int rate;
        LineAmounts expected;   // kopecks: price, net, vat, gross
    };
    const Case cases[] = {
        {1220.00L, 3, 22, {100000, 300000, 66000, 366000}},
        {999.99L, 7, 22, {81966, 573765, 126228, 699993}},
        {110.00L, 5, 10, {10000, 50000, 5000, 55000}},
        {105.00L, 2, 5, {10000, 20000, 1000, 21000}},
        {107.00L, 1, 7, {10000, 10000, 700, 10700}},
        {0.50L, 1, 22, {41, 41, 9, 50}},
    };
    for (const Case& c : cases) {
        const LineAmounts a = lineAmountsOfPrice(c.price, c.quantity, LineVatRate::of(c.rate));
        EXPECT_EQ(a.gross, c.expected.gross) << static_cast<double>(c.price);
        EXPECT_EQ(a.vat, c.expected.vat) << static_cast<double>(c.price);
        EXPECT_EQ(a.net, c.expected.net) << static_cast<double>(c.price);
        EXPECT_EQ(a.price, c.expected.price) << static_cast<double>(c.price);
    }
    // The rounded price times the quantity may miss the sum without VAT: the sum stays right.
    const LineAmounts odd = lineAmountsOfPrice(999.99L, 7, LineVatRate::of(22));
    EXPECT_EQ(odd.net - odd.price * 7, 3);
}

TEST(LineVat, HalvesGoAwayFromZeroAndExemptLinesHaveNoVat) {
    // 33 kopecks at 22 %: 5.95 kopecks of VAT, 6; 3 kopecks at 20 %: exactly half a kopeck,
    // 1 (away from zero), and −1 for a line of −3.
    EXPECT_EQ(lineAmounts(33, 1, LineVatRate::of(22), 0.33L).vat, 6);
    EXPECT_EQ(lineAmounts(3, 1, LineVatRate::of(20), 0.03L).vat, 1);
    EXPECT_EQ(lineAmounts(-3, -1, LineVatRate::of(20), 0.03L).vat, -1);

    const LineAmounts free = lineAmountsOfPrice(1220.00L, 3, LineVatRate::none());
    EXPECT_EQ(free.vat, 0);
    EXPECT_EQ(free.net, free.gross);
    EXPECT_EQ(free.price, 122000);
    // No quantity: the price comes from the price with VAT.
    EXPECT_EQ(lineAmounts(0, 0, LineVatRate::of(22), 1220.00L).price, 100000);
}

TEST(LineVat, TotalsAreTheSumsOfTheLinesPerRate) {
    VatTotals totals;
    const auto add = [&](Extended p, int q, LineVatRate r) { totals.add(r, lineAmountsOfPrice(p, q, r)); };
    add(0.50L, 1, LineVatRate::of(22));
    add(0.50L, 1, LineVatRate::of(22));
    add(110.00L, 5, LineVatRate::of(10));
    add(10.00L, 1, LineVatRate::none());
    add(999.99L, 7, LineVatRate::of(22));
    // The 22 % VAT is the sum of the lines' VAT (0.09 + 0.09 + 1 262.28), not 22/122 of the
    // rate's sum with VAT (7 000.93 would give 1 262.46).
    const auto rates = totals.byRate();
    ASSERT_EQ(rates.size(), 3u);
    EXPECT_EQ(rates[0].rate, LineVatRate::of(22));
    EXPECT_EQ(rates[0].vat, 9 + 9 + 126228);
    EXPECT_EQ(rates[0].gross, 50 + 50 + 699993);
    EXPECT_EQ(rates[1].rate, LineVatRate::of(10));
    EXPECT_TRUE(rates[2].rate.exempt);
    EXPECT_EQ(rates[2].vat, 0);
    EXPECT_EQ(totals.net() + totals.vat(), totals.gross());
    EXPECT_EQ(totals.gross(), 50 + 50 + 55000 + 1000 + 699993);
    EXPECT_FALSE(totals.allExempt());
}

TEST(LineVat, KopecksPrintWithTheSeparatorsGiven) {
    EXPECT_EQ(kopecksText(366000, ',', " "), "3 660,00");
    EXPECT_EQ(kopecksText(9, ',', " "), "0,09");
    EXPECT_EQ(kopecksText(123456789012, '.', ""), "1234567890.12");
    EXPECT_EQ(kopecksText(-100050, ',', " "), "-1 000,50");
    EXPECT_EQ(LineVatRate::of(22).text(), "22%");
    EXPECT_EQ(LineVatRate::none().text(), "без НДС");
}
