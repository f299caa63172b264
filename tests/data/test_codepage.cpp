// Tests of the cp866 and cp1251 code pages: conversion to and from UTF-8, upper case, collation order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/codepage.h"

namespace {

const CodePage& cp866() { return CodePage::get(CodePageId::Cp866); }
const CodePage& cp1251() { return CodePage::get(CodePageId::Cp1251); }

std::string highHalf() {
    std::string bytes;
    for (int b = 0x80; b < 0x100; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

}  // namespace

// The upper halves as a Russian DOS and a Russian Windows reader show them.
TEST(CodePage, UpperHalfDecodesToTheExpectedCharacters) {
    EXPECT_EQ(cp866().toUtf8(highHalf()),
              "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп"
              "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
              "рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\xC2\xA0");
    EXPECT_EQ(cp1251().toUtf8(highHalf()),
              "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—\xC2\x98™љ›њќћџ\xC2\xA0ЎўЈ¤Ґ¦§Ё©Є«¬\xC2\xAD®Ї°±Ііґµ¶·ё№є»јЅѕї"
              "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
    for (const CodePage* cp : {&cp866(), &cp1251()}) {
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::string utf8 = cp->toUtf8(byte);
            EXPECT_TRUE(cp->canEncode(utf8)) << cp->name() << " byte " << b;
            EXPECT_EQ(cp->fromUtf8(utf8), byte) << cp->name() << " byte " << b;
        }
    }
}

TEST(CodePage, RussianTextEncodesInBothCodePages) {
    const std::string text = "Щётка-сметка (№ 3), ъыь ЭЮЯ \"Ёлка\" 'Момент'";
    EXPECT_EQ(cp866().fromUtf8("Ёё№"), "\xF0\xF1\xFC");
    EXPECT_EQ(cp1251().fromUtf8("Ёё№«»"), "\xA8\xB8\xB9\xAB\xBB");
    for (const CodePage* cp : {&cp866(), &cp1251()}) {
        EXPECT_EQ(cp->fromUtf8(text).size(), 43u) << cp->name();   // one byte per character
        EXPECT_EQ(cp->toUtf8(cp->fromUtf8(text)), text) << cp->name();
    }
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // « and » are in cp1251 only; box drawing in cp866 only; the CJK sign in neither.
    EXPECT_EQ(cp866().fromUtf8("«А»"), "?\x80?");
    EXPECT_FALSE(cp866().canEncode("«А»"));
    EXPECT_TRUE(cp1251().canEncode("«А»"));
    EXPECT_FALSE(cp1251().canEncode("│"));
    EXPECT_EQ(cp1251().fromUtf8("漢z"), "?z");
    // Broken UTF-8: a lone continuation byte, a cut sequence, an overlong form.
    EXPECT_EQ(cp1251().fromUtf8("a\x80" "b"), "a?b");
    EXPECT_EQ(cp1251().fromUtf8("a\xD0"), "a?");
    EXPECT_EQ(cp1251().fromUtf8("\xC0\xAF"), "??");
    EXPECT_FALSE(cp1251().canEncode("a\xD0"));
    EXPECT_TRUE(cp1251().canEncode(""));
}

TEST(CodePage, LanguageDriverByteChoosesTheCodePage) {
    struct Case {
        std::uint8_t ldid;
        CodePageId id;
    };
    for (const Case& c : {Case{0x26, CodePageId::Cp866}, Case{0x65, CodePageId::Cp866},
                          Case{0x00, CodePageId::Cp866}, Case{0xC9, CodePageId::Cp1251},
                          Case{0x57, CodePageId::Cp1251}, Case{0x03, CodePageId::Cp866}}) {
        EXPECT_EQ(CodePage::forLanguageDriver(c.ldid).id(), c.id) << int(c.ldid);
    }
    EXPECT_EQ(cp866().languageDriver(), 0x65);
    EXPECT_EQ(cp1251().languageDriver(), 0xC9);
    EXPECT_STREQ(cp866().name(), "cp866");
    EXPECT_STREQ(cp1251().name(), "cp1251");
}

TEST(CodePage, UpperCaseOfLatinAndCyrillicBytes) {
    for (const CodePage* cp : {&cp866(), &cp1251()}) {
        const std::string lower = cp->fromUtf8("abcxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюя0_-№");
        std::string upper;
        for (char ch : lower) upper.push_back(static_cast<char>(cp->upper(static_cast<unsigned char>(ch))));
        EXPECT_EQ(cp->toUtf8(upper), "ABCXYZАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ0_-№") << cp->name();
        // Upper-case letters stay as they are.
        const std::string already = cp->fromUtf8("ЁЯZ");
        for (char ch : already) EXPECT_EQ(cp->upper(static_cast<unsigned char>(ch)), static_cast<unsigned char>(ch));
    }
    EXPECT_EQ(cp1251().upper(0xB3), 0xB2);   // і -> І
    EXPECT_EQ(cp866().upper(0xF3), 0xF2);    // є -> Є
}

TEST(CodePage, UpperUtf8MatchesFieldNamesOfAnyCase) {
    EXPECT_EQ(upperUtf8("ц_пост"), "Ц_ПОСТ");
    EXPECT_EQ(upperUtf8("Ёлка ёж, abc-1"), "ЁЛКА ЁЖ, ABC-1");
    EXPECT_EQ(upperUtf8("ґіїєў"), "ҐІЇЄЎ");
    EXPECT_EQ(upperUtf8("x\xFFy"), "X\xFFY");   // a byte that is no UTF-8 is kept
}

// Orders that a Russian reader expects, the same in both code pages.
TEST(CodePage, CollationPutsBlankPunctuationDigitsLatinCyrillicInOrder) {
    const std::vector<std::string> ascending = {
        "",  "-",     "0",   "9",   "A",      "b",    "Z",     "а",    "Б", "Е", "ж", "З", "И", "й",
        "Я", "ЯЯ", "ЯЯЯ",
    };
    const std::vector<std::string> words = {
        "Ёлка", "ежик", "Ель", "10 шт", "2 шт", "Zebra", "apple", "Яблоко", "абрикос", "Абв где", "Абвгде", "(скобка)",
    };
    const std::vector<std::string> sorted = {
        "(скобка)", "10 шт", "2 шт", "apple", "Zebra", "Абв где", "Абвгде", "абрикос", "ежик", "Ёлка", "Ель", "Яблоко",
    };
    for (const CodePage* cp : {&cp866(), &cp1251()}) {
        for (std::size_t i = 0; i + 1 < ascending.size(); ++i)
            EXPECT_LT(cp->compare(cp->fromUtf8(ascending[i]), cp->fromUtf8(ascending[i + 1])), 0)
                << cp->name() << ": " << ascending[i] << " < " << ascending[i + 1];

        std::vector<std::string> bytes;
        for (const auto& w : words) bytes.push_back(cp->fromUtf8(w));
        std::stable_sort(bytes.begin(), bytes.end(),
                         [&](const std::string& a, const std::string& b) { return cp->compare(a, b) < 0; });
        std::vector<std::string> back;
        for (const auto& b : bytes) back.push_back(cp->toUtf8(b));
        EXPECT_EQ(back, sorted) << cp->name();
    }
}

TEST(CodePage, CollationIgnoresCaseTrailingBlanksAndTheDotsOfYo) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"абв", "АБВ", 0},          {"Ёж", "ЕЖ", 0},        {"ёлка", "Елка", 0},   {"АБ   ", "АБ", 0},
        {"abc", "ABC", 0},          {"АБ", "АБВ", -1},      {"АБ В", "АБВ", -1},   {"АБВ", "АБ", 1},
        {"Иванов", "Иванова", -1},  {"Е", "Ж", -1},         {"Ё", "Ж", -1},        {"Д", "Ё", -1},
        {"Z", "А", -1},             {"9", "A", -1},         {" 1", "1", -1},       {"", "   ", 0},
    };
    for (const CodePage* cp : {&cp866(), &cp1251()}) {
        for (const Case& c : cases) {
            const int r = cp->compare(cp->fromUtf8(c.a), cp->fromUtf8(c.b));
            EXPECT_EQ((r > 0) - (r < 0), c.sign) << cp->name() << ": '" << c.a << "' vs '" << c.b << "'";
        }
    }
}

TEST(CodePage, CyrillicLettersWeighInAlphabetOrder) {
    const std::string alphabet = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
    for (const CodePage* cp : {&cp866(), &cp1251()}) {
        const std::string upper = cp->fromUtf8(alphabet);
        const std::string lower = cp->fromUtf8("абвгдежзийклмнопрстуфхцчшщъыьэюя");
        ASSERT_EQ(upper.size(), 32u);
        for (std::size_t i = 0; i < upper.size(); ++i) {
            EXPECT_EQ(cp->weight(upper[i]), cp->weight(lower[i])) << cp->name() << " " << i;
            if (i + 1 < upper.size()) {
                EXPECT_LT(cp->weight(upper[i]), cp->weight(upper[i + 1])) << cp->name() << " " << i;
            }
        }
        const std::string yo = cp->fromUtf8("ЁёЕ");
        EXPECT_EQ(cp->weight(yo[0]), cp->weight(yo[2]));
        EXPECT_EQ(cp->weight(yo[1]), cp->weight(yo[2]));
        EXPECT_LT(cp->weight(' '), cp->weight('!'));
        EXPECT_LT(cp->weight('~'), cp->weight('0'));
        EXPECT_LT(cp->weight('9'), cp->weight('A'));
        EXPECT_LT(cp->weight('z'), cp->weight(upper[0]));
    }
}
