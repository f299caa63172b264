// The amount in words: rubles and kopecks spelled in Russian for the printed documents.
#include "rules/amount_in_words.h"

#include <cmath>
#include <cstdint>

#include "data/money.h"
#include "data/text_format.h"

std::string UnitWordOne;
std::string UnitWordFew;
std::string UnitWordMany;
bool UnitWordFeminine = false;
std::array<std::array<char, 3>, 5> Triads{};

namespace {

// Number words by digit; "" where a digit has none. Hundreds carry their trailing blank,
// the others get one when they are appended.
constexpr std::string_view kHundreds[10] = {"",          "сто ",      "двести ",  "триста ",
                                            "четыреста ", "пятьсот ",  "шестьсот ", "семьсот ",
                                            "восемьсот ", "девятьсот "};
constexpr std::string_view kTens[10] = {"",          "",          "двадцать",   "тридцать",
                                        "сорок",     "пятьдесят", "шестьдесят", "семьдесят",
                                        "восемьдесят", "девяносто"};
constexpr std::string_view kTeens[10] = {"десять",       "одиннадцать", "двенадцать",  "тринадцать",
                                         "четырнадцать", "пятнадцать",  "шестнадцать", "семнадцать",
                                         "восемнадцать", "девятнадцать"};
constexpr std::string_view kUnitsMasculine[10] = {"",     "один", "два",   "три",    "четыре",
                                                  "пять", "шесть", "семь", "восемь", "девять"};
constexpr std::string_view kUnitsFeminine[10] = {"",     "одна", "две",   "три",    "четыре",
                                                 "пять", "шесть", "семь", "восемь", "девять"};

// The scale words of groups 2 to 5 in the forms one, few, many.
constexpr std::string_view kScale[5][3] = {
    {"", "", ""},
    {"тысяча", "тысячи", "тысяч"},
    {"миллион", "миллиона", "миллионов"},
    {"миллиард", "миллиарда", "миллиардов"},
    {"триллион", "триллиона", "триллионов"},
};

enum Form { One, Few, Many };

int digit(char c) { return c - '0'; }

const std::array<char, 3>& triad(int group) { return Triads[static_cast<std::size_t>(group - 1)]; }

bool isZero(const std::array<char, 3>& t) { return t[0] == '0' && t[1] == '0' && t[2] == '0'; }

// The form a group's tens and units call for: 10 to 19 many, 1 one, 2 to 4 few, else many.
Form formOf(const std::array<char, 3>& t) {
    const int tens = digit(t[1]);
    const int units = digit(t[2]);
    if (tens == 1) return Many;
    if (units == 1) return One;
    if (units >= 2 && units <= 4) return Few;
    return Many;
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string wordsOf(std::string_view digits, std::string_view one, std::string_view few,
                    std::string_view many, bool feminine) {
    UnitWordOne = one;
    UnitWordFew = few;
    UnitWordMany = many;
    UnitWordFeminine = feminine;
    return NumberToWords(digits);
}

}  // namespace

bool IsNumberText(std::string_view text) {
    long double value = 0;
    return tryParseFloat(text, value);
}

void HundredsTensToWords(int group, std::string& part) {
    if (group < 1 || group > 5) return;
    const auto& t = triad(group);
    part = kHundreds[digit(t[0])];
    const int tens = digit(t[1]);
    if (tens == 0) return;
    part += tens == 1 ? kTeens[digit(t[2])] : kTens[tens];
    part += ' ';
}

void UnitsToWords(int group, std::string& part) {
    if (group < 1 || group > 5) return;
    const auto& t = triad(group);
    if (digit(t[1]) == 1) return;   // the teens word holds the units
    const int units = digit(t[2]);
    if (units == 0) return;
    const bool feminine = group == 2 || (group == 1 && UnitWordFeminine);
    part += feminine ? kUnitsFeminine[units] : kUnitsMasculine[units];
    part += ' ';
}

void TriadToWords(int group, std::string& part) {
    if (group < 1 || group > 5) return;
    const auto& t = triad(group);
    HundredsTensToWords(group, part);
    UnitsToWords(group, part);
    const Form form = formOf(t);
    if (group == 1) {
        // The unit word always follows group 1, also when it is "000" ("одна тысяча рублей").
        part += form == One ? UnitWordOne : form == Few ? UnitWordFew : UnitWordMany;
    } else if (!isZero(t)) {
        part += kScale[group - 1][form];
    }
}

std::string NumberToWords(std::string_view digits) {
    // Plain digits always pass the number test (IsNumberText). Every other text gets "???":
    // one that is no number, and one with a sign, a separator or an exponent, which no
    // rule puts into words.
    if (!allDigits(digits)) return "???";
    if (digits == "0") return {};
    if (digits.size() > 15)
        throw AmountInWordsError("Число " + std::string(digits) + " не может быть записано прописью: " +
                                 "в нём больше 15 цифр");
    for (auto& t : Triads) t = {'0', '0', '0'};

    // Deal the digits out from the left: the highest group takes what is left over from the
    // full groups, right-aligned; each lower group takes the next three.
    const int length = static_cast<int>(digits.size());
    const int groups = (length + 2) / 3;
    int pos = 0;
    for (int g = groups; g >= 1; --g) {
        auto& t = Triads[static_cast<std::size_t>(g - 1)];
        const int take = g == groups && length % 3 != 0 ? length % 3 : 3;
        for (int i = 3 - take; i < 3; ++i) t[static_cast<std::size_t>(i)] = digits[static_cast<std::size_t>(pos++)];
    }

    // The groups from the highest down, each followed by one blank; a group that yields
    // nothing adds nothing.
    std::string result;
    result.reserve(160);
    std::string part;
    for (int g = groups; g >= 1; --g) {
        TriadToWords(g, part);
        if (!part.empty()) {
            result += part;
            result += ' ';
        }
    }
    return result;
}

std::string RublesToWords(std::string_view digits) {
    return wordsOf(digits, "рубль", "рубля", "рублей", false);
}

std::string KopecksToWords(std::string_view digits) {
    return wordsOf(digits, "копейка", "копейки", "копеек", true);
}

std::string SumToWords(long double amount) {
    constexpr long double kLimit = 2147483648.0L;   // the whole part must fit a signed 32-bit integer
    if (!std::isfinite(amount)) throw AmountInWordsError("Сумма не является числом и не может быть записана прописью");
    const long double whole = std::trunc(amount);
    if (std::fabs(whole) >= kLimit) {
        const std::string bound = std::string(amount < 0 ? "-" : "") + "2147483647" + decimalSeparator() + "99";
        throw AmountInWordsError("Сумма " + formatFixed(amount, 2, decimalSeparator()) + " не может быть записана " +
                                 "прописью: она " + (amount < 0 ? "меньше " : "больше ") + bound);
    }
    if (amount < 0) {
        // The magnitude in words after "минус" and one blank; an amount that rounds to zero
        // kopecks gets no sign.
        std::string words = SumToWords(-amount);
        if (words == " ") return words;
        return words.front() == ' ' ? "минус" + words : "минус " + words;
    }
    const auto rubles = static_cast<std::int32_t>(whole);
    const auto kopecks = static_cast<std::int64_t>(std::nearbyint((amount - whole) * 100));
    const std::string r = RublesToWords(std::to_string(rubles));
    const std::string k = KopecksToWords(std::to_string(kopecks));
    return r + " " + k;
}
