// The regional text forms of numbers and dates: decimal separator, the dd.mm.yyyy date format, conversions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The decimal separator with which numbers are shown and parsed. The program sets it from
// the system's regional settings at start-up; tests pin it. Default '.'.
char decimalSeparator();
void setDecimalSeparator(char separator);

// A calendar date; no time of day.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
    bool valid() const;
};

Date today();

// "dd.mm.yyyy", the short date format of the program.
std::string formatDate(const Date& date);
// Parses a date typed as day.month.year (one or two digits for day and month, four for the
// year; blanks around it are ignored). Empty text gives nullopt; anything else that is no
// date throws ConvertError "'%s' is not a valid date".
std::optional<Date> parseDate(std::string_view text);

// Text to numbers in the regional form (the decimal separator above; a point is also taken).
// Blanks around the text are ignored. Failures throw ConvertError with the platform's
// wording: "'%s' is not a valid integer value" / "'%s' is not a valid floating point value".
std::int64_t parseInteger(std::string_view text);
long double parseFloat(std::string_view text);
// The same without throwing.
bool tryParseInteger(std::string_view text, std::int64_t& out);
bool tryParseFloat(std::string_view text, long double& out);

// The shortest text that reads back as the same double, with the regional separator:
// 62.5 -> "62.5", 50 -> "50", 0.1 -> "0.1" (the text form of an amount field).
std::string formatFloat(double value);
// The same with zeros added up to `minDecimals` decimals, as the screen shows numbers:
// formatShown(11440.5, 2) -> "11440.50", (1482, 2) -> "1482.00", (1.255, 2) -> "1.255". It
// reads back as the same value.
std::string formatShown(double value, int minDecimals);

// Trimming of blanks (ASCII space only: the table files pad with it).
std::string_view trimBlanks(std::string_view text);
std::string_view trimRightBlanks(std::string_view text);
