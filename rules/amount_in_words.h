// The amount in words: rubles and kopecks spelled in Russian for the printed documents.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

// An amount or a number outside what can be spelled: a whole part beyond a signed 32-bit
// integer, or more than 15 digits. No text is produced; the message is what the user sees.
class AmountInWordsError : public std::range_error {
public:
    explicit AmountInWordsError(const std::string& message) : std::range_error(message) {}
};

// The state the routines share, one instance for the whole program (so they are not
// reentrant: one conversion ends before the next sets the unit words).
//
// The unit words of group 1, set by RublesToWords and KopecksToWords before each
// NumberToWords, and kept afterwards: the form after a group ending in 1 (not 11), in 2 to 4
// (not 12 to 14), and every other form. Kopecks, like thousands, take the feminine units.
extern std::string UnitWordOne;
extern std::string UnitWordFew;
extern std::string UnitWordMany;
extern bool UnitWordFeminine;
// The digits of the number being spelled in groups of three counted from the right:
// Triads[0] is group 1 (units), Triads[1] group 2 (thousands), up to Triads[4], group 5
// (trillions). Every group is reset to "000" at the start of each conversion.
extern std::array<std::array<char, 3>, 5> Triads;

// Rubles and kopecks in words: "двенадцать рублей  тридцать четыре копейки ", " " for 0,
// with every blank as the documents print them. The whole part is cut toward zero and must
// fit a signed 32-bit integer (AmountInWordsError otherwise); the kopecks are the rest times
// 100, rounded half to even. A negative amount is spelled as its magnitude after "минус ":
// "минус двенадцать рублей  ...", "минус одна копейка ".
std::string SumToWords(long double amount);

// Set the unit words (rubles masculine, kopecks feminine) and spell `digits` with them.
std::string RublesToWords(std::string_view digits);
std::string KopecksToWords(std::string_view digits);

// The words of a whole number given as decimal digits, followed by the current unit word
// and one blank; "" for "0"; "???" for a text that is not a number or not plain digits.
// More than 15 digits: AmountInWordsError.
std::string NumberToWords(std::string_view digits);

// True when `text` converts to a floating-point number in the regional form.
bool IsNumberText(std::string_view text);

// Spells group `group` (1 to 5) of Triads into `part`; another group number leaves `part`
// unchanged.
void TriadToWords(int group, std::string& part);
// The two steps of TriadToWords: the hundreds and tens (with the teens) start `part` anew;
// the units (masculine, or feminine after KopecksToWords) are appended to it.
void HundredsTensToWords(int group, std::string& part);
void UnitsToWords(int group, std::string& part);
