// Tests of the cp866 and cp1251 code pages: conversion to and from UTF-8, upper case, collation order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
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

// Random byte strings rich in what collation and decoding must get right: blanks and NULs
// (also inside the text), both cases of letters, ё beside е, digits, punctuation, runs of
// ASCII long enough for the eight-byte path, and any other byte.
std::vector<std::string> randomTexts(const CodePage& cp, int count, std::size_t maxLength, unsigned seed) {
    const std::string pool = std::string(" \0", 2) + "  aAzZ09-.(" + cp.fromUtf8("ЕеЁёЖжАаЯя№");
    std::mt19937 rng(seed);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string t(rng() % (maxLength + 1), ' ');
        for (char& c : t) c = rng() % 4 == 0 ? static_cast<char>(rng() % 256) : pool[rng() % pool.size()];
        texts.push_back(t);
    }
    return texts;
}

// The comparison as it has always been: trailing blanks and NULs dropped, then weight by
// weight, the shorter text first when one is the start of the other.
int referenceCompare(const CodePage& cp, std::string_view a, std::string_view b) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
        return s;
    };
    a = trim(a);
    b = trim(b);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int wa = cp.weight(static_cast<unsigned char>(a[i])), wb = cp.weight(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int sign(int v) { return (v > 0) - (v < 0); }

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
        std::string reused = "what the buffer held before";
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::string utf8 = cp->toUtf8(byte);
            EXPECT_TRUE(cp->canEncode(utf8)) << cp->name() << " byte " << b;
            EXPECT_EQ(cp->fromUtf8(utf8), byte) << cp->name() << " byte " << b;
            cp->fromUtf8(utf8 + utf8, reused);
            EXPECT_EQ(reused, byte + byte) << cp->name() << " byte " << b;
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
        bytes.reserve(words.size());
        for (const auto& w : words) bytes.push_back(cp->fromUtf8(w));
        std::stable_sort(bytes.begin(), bytes.end(),
                         [&](const std::string& a, const std::string& b) { return cp->compare(a, b) < 0; });
        std::vector<std::string> back;
        back.reserve(bytes.size());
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

// The decoding through the byte table: the same as decoding byte by byte, ASCII as it is,
// into a buffer that held something else before.
TEST(CodePage, DecodingAnyTextEqualsDecodingItByteByByte) {
    for (const CodePage* cp : {&cp866(), &cp1251()}) {
        std::vector<std::string> single(256);
        for (int b = 0; b < 256; ++b) {
            single[b] = cp->toUtf8(std::string(1, static_cast<char>(b)));
            if (b < 0x80) {
                EXPECT_EQ(single[b], std::string(1, static_cast<char>(b))) << cp->name() << " byte " << b;
            }
        }
        std::string buffer(500, 'x');
        std::vector<std::string> texts = randomTexts(*cp, 2000, 40, 5);
        texts.push_back(highHalf() + "Latin text of more than eight bytes" + highHalf());
        texts.push_back("");
        for (const std::string& t : texts) {
            std::string expected;
            for (char c : t) expected += single[static_cast<unsigned char>(c)];
            cp->toUtf8(t, buffer);
            ASSERT_EQ(buffer, expected) << cp->name();
            ASSERT_EQ(cp->toUtf8(t), expected) << cp->name();
            std::vector<char> room(CodePage::utf8Room(t.size()));
            ASSERT_EQ(std::string(room.data(), cp->toUtf8(t, room.data())), expected) << cp->name();
        }
    }
}

// The comparison of whole blank-padded texts and the collation keys give the order that
// comparing trimmed texts gives.
TEST(CodePage, CollationKeysAndPaddedComparisonOrderAsTrimmedComparison) {
    for (const CodePage* cp : {&cp866(), &cp1251()}) {
        const std::vector<std::string> texts = randomTexts(*cp, 600, 6, 9);
        std::vector<std::string> keys;
        for (const std::string& t : texts) {
            std::string k(t.size(), '\0');
            cp->collationKey(t, reinterpret_cast<unsigned char*>(k.data()));
            keys.push_back(k);
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = 0; j < texts.size(); ++j) {
                const int expected = referenceCompare(*cp, texts[i], texts[j]);
                ASSERT_EQ(sign(cp->compare(texts[i], texts[j])), expected) << cp->name() << " " << i << " " << j;
                // Keys padded with 0 to one width compare as plain bytes.
                std::string a = keys[i], b = keys[j];
                a.resize(8, '\0');
                b.resize(8, '\0');
                ASSERT_EQ(sign(std::memcmp(a.data(), b.data(), 8)), expected) << cp->name() << " " << i << " " << j;
            }
        }
        EXPECT_EQ(cp->rank(' '), 0);
        EXPECT_EQ(cp->rank('\0'), 0);
        EXPECT_GT(cp->rank('!'), 0);
    }
}
