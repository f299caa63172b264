// Tests of the amount in words: the spelled amounts with their blanks, the forms, the limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/text_format.h"
#include "rules/amount_in_words.h"

namespace {

struct WordsCase {
    long double amount;
    const char* words;
};

// Blanks are part of the text: one after every number word, two between the ruble word and
// the kopecks, one at the end (two when there are no kopecks), one at the start without rubles.
const WordsCase kCases[] = {
    {0, " "},
    {1, "один рубль  "},
    {2, "два рубля  "},
    {5, "пять рублей  "},
    {11, "одиннадцать рублей  "},
    {12, "двенадцать рублей  "},
    {14, "четырнадцать рублей  "},
    {21, "двадцать один рубль  "},
    {22, "двадцать два рубля  "},
    {111, "сто одиннадцать рублей  "},
    {500, "пятьсот рублей  "},
    {0.01L, " одна копейка "},
    {0.02L, " две копейки "},
    {0.10L, " десять копеек "},
    {0.11L, " одиннадцать копеек "},
    {0.21L, " двадцать одна копейка "},
    {21.02L, "двадцать один рубль  две копейки "},
    {12.34L, "двенадцать рублей  тридцать четыре копейки "},
    {1000, "одна тысяча рублей  "},
    {11000, "одиннадцать тысяч рублей  "},
    {21000, "двадцать одна тысяча рублей  "},
    {22000, "двадцать две тысячи рублей  "},
    {1001.5L, "одна тысяча один рубль  пятьдесят копеек "},
    {1000000, "один миллион рублей  "},
    {1002003, "один миллион две тысячи три рубля  "},
    {2000000, "два миллиона рублей  "},
    {1234567.89L,
     "один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей  восемьдесят девять копеек "},
    {2147483647.99L,
     "два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот сорок семь рублей  "
     "девяносто девять копеек "},
    // A negative amount: its magnitude after "минус" and one blank; nothing left: no sign.
    {-12.34L, "минус двенадцать рублей  тридцать четыре копейки "},
    {-0.01L, "минус одна копейка "},
    {-0.001L, " "},
};

TEST(AmountInWords, SpellsAmountsWithTheirFormsAndBlanks) {
    for (const auto& c : kCases) EXPECT_EQ(SumToWords(c.amount), c.words) << static_cast<double>(c.amount);
    // A double rounded to two places (as the documents pass it) gives the same kopecks.
    EXPECT_EQ(SumToWords(12.34), "двенадцать рублей  тридцать четыре копейки ");
    EXPECT_EQ(SumToWords(0.29), " двадцать девять копеек ");
}

TEST(AmountInWords, KeepsTheKopeckWordsAfterASum) {
    SumToWords(5);
    EXPECT_EQ(UnitWordOne, "копейка");
    EXPECT_EQ(UnitWordFew, "копейки");
    EXPECT_EQ(UnitWordMany, "копеек");
    // A direct call spells with the unit words and the gender of the last call.
    EXPECT_EQ(NumberToWords("2"), "две копейки ");
    EXPECT_EQ(RublesToWords("2"), "два рубля ");
    EXPECT_EQ(NumberToWords("1000000000000"), "один триллион рублей ");
    EXPECT_EQ(NumberToWords("999999999999999"),
              "девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов девятьсот девяносто "
              "девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять рублей ");
}

TEST(AmountInWords, NumberTextsThatAreNotDigits) {
    RublesToWords("1");
    EXPECT_EQ(NumberToWords("0"), "");
    EXPECT_EQ(NumberToWords("abc"), "???");
    EXPECT_EQ(NumberToWords(""), "???");
    // Numbers, but not plain digits: there is no rule for a sign, a separator or an exponent.
    EXPECT_EQ(NumberToWords("-5"), "???");
    EXPECT_EQ(NumberToWords("1.5"), "???");
    EXPECT_EQ(NumberToWords("1e3"), "???");
    EXPECT_THROW(NumberToWords("1234567890123456"), AmountInWordsError);
}

TEST(AmountInWords, DealsDigitsIntoGroupsFromTheRight) {
    RublesToWords("1234567");
    EXPECT_EQ(std::string(Triads[2].begin(), Triads[2].end()), "001");
    EXPECT_EQ(std::string(Triads[1].begin(), Triads[1].end()), "234");
    EXPECT_EQ(std::string(Triads[0].begin(), Triads[0].end()), "567");
    EXPECT_EQ(std::string(Triads[3].begin(), Triads[3].end()), "000");   // reset, not left over
    std::string part = "как было";
    TriadToWords(6, part);
    EXPECT_EQ(part, "как было");
    TriadToWords(2, part);
    EXPECT_EQ(part, "двести тридцать четыре тысячи");
}

TEST(AmountInWords, RefusesAmountsBeyondThirtyTwoBits) {
    for (const long double amount : {2147483648.0L, 2147483648.5L, -2147483648.0L, 1e30L}) {
        try {
            SumToWords(amount);
            ADD_FAILURE() << "no error for " << static_cast<double>(amount);
        } catch (const AmountInWordsError& e) {
            EXPECT_NE(std::string(e.what()).find("2147483647"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(SumToWords(std::numeric_limits<long double>::quiet_NaN()), AmountInWordsError);
    EXPECT_THROW(SumToWords(std::numeric_limits<long double>::infinity()), AmountInWordsError);
}

TEST(AmountInWords, NumberTestFollowsTheDecimalSeparator) {
    const char saved = decimalSeparator();
    setDecimalSeparator(',');
    EXPECT_TRUE(IsNumberText("1,5"));
    EXPECT_TRUE(IsNumberText(" 12 "));
    EXPECT_FALSE(IsNumberText("1,5,0"));
    setDecimalSeparator('.');
    EXPECT_TRUE(IsNumberText("1.5e3"));
    EXPECT_FALSE(IsNumberText("1,5"));
    EXPECT_FALSE(IsNumberText("двенадцать"));
    setDecimalSeparator(saved);
}

}  // namespace
