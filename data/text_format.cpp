// The regional text forms of numbers and dates: decimal separator, the dd.mm.yyyy date format, conversions.
#include "data/text_format.h"

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "data/errors.h"

namespace {

char g_decimalSeparator = '.';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void throwConvert(std::string_view text, const char* what) {
    throw ConvertError("'" + std::string(text) + "' is not a valid " + what);
}

// Checks the form of a floating-point text (sign, digits with at most one decimal
// separator, an optional exponent) and writes it with a point, ready for from_chars.
bool normalizeFloat(std::string_view text, std::string& out) {
    const std::string_view t = trimBlanks(text);
    std::size_t i = 0;
    out.clear();
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') out += '-';
        ++i;
    }
    bool digits = false;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (isDigit(c)) {
            digits = true;
            out += c;
        } else if ((c == g_decimalSeparator || c == '.') && !separator) {
            separator = true;
            out += '.';
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) out += t[i++];
        bool expDigits = false;
        for (; i < t.size() && isDigit(t[i]); ++i) {
            expDigits = true;
            out += t[i];
        }
        if (!expDigits) return false;
    }
    return i == t.size();
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

// Reads 1..maxDigits digits from t at i; false when there are none or too many.
bool readNumber(std::string_view t, std::size_t& i, int minDigits, int maxDigits, int& value) {
    const std::size_t start = i;
    value = 0;
    while (i < t.size() && isDigit(t[i])) {
        value = value * 10 + (t[i] - '0');
        ++i;
        if (static_cast<int>(i - start) > maxDigits) return false;
    }
    return static_cast<int>(i - start) >= minDigits;
}

}  // namespace

char decimalSeparator() { return g_decimalSeparator; }
void setDecimalSeparator(char separator) { g_decimalSeparator = separator; }

bool Date::valid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string formatDate(const Date& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", date.day, date.month, date.year);
    return buf;
}

std::optional<Date> parseDate(std::string_view text) {
    const std::string_view t = trimBlanks(text);
    if (t.empty()) return std::nullopt;
    Date d;
    std::size_t i = 0;
    const bool ok = readNumber(t, i, 1, 2, d.day) && i < t.size() && t[i++] == '.' &&
                    readNumber(t, i, 1, 2, d.month) && i < t.size() && t[i++] == '.' &&
                    readNumber(t, i, 4, 4, d.year) && i == t.size() && d.valid();
    if (!ok) throwConvert(text, "date");
    return d;
}

bool tryParseInteger(std::string_view text, std::int64_t& out) {
    const std::string_view t = trimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return false;
    // Accumulate as a negative number so that the smallest value fits too.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (; i < t.size(); ++i) {
        if (!isDigit(t[i])) return false;
        const int digit = t[i] - '0';
        if (value < (lowest + digit) / 10) return false;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest) return false;
        value = -value;
    }
    out = value;
    return true;
}

std::int64_t parseInteger(std::string_view text) {
    std::int64_t value = 0;
    if (!tryParseInteger(text, value)) throwConvert(text, "integer value");
    return value;
}

bool tryParseFloat(std::string_view text, long double& out) {
    std::string normalized;
    if (!normalizeFloat(text, normalized)) return false;
    long double value = 0;
    const auto res = std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    if (res.ec != std::errc() || res.ptr != normalized.data() + normalized.size()) return false;
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

long double parseFloat(std::string_view text) {
    long double value = 0;
    if (!tryParseFloat(text, value)) throwConvert(text, "floating point value");
    return value;
}

std::string formatFloat(double value) {
    if (value == 0) return "0";   // also -0
    char buf[400];
    const double mag = std::fabs(value);
    // Plain digits for every amount a table can hold; scientific only far outside that.
    const auto fmt = (mag >= 1e-5 && mag < 1e16) ? std::chars_format::fixed : std::chars_format::general;
    const auto res = std::to_chars(buf, buf + sizeof buf, value, fmt);
    std::string text(buf, res.ptr);
    for (char& c : text)
        if (c == '.') c = g_decimalSeparator;
    return text;
}

std::string formatShown(double value, int minDecimals) {
    std::string text = formatFloat(value);
    if (minDecimals <= 0 || text.find_first_of("eE") != std::string::npos) return text;
    const std::size_t separator = text.find(g_decimalSeparator);
    const int have = separator == std::string::npos ? 0 : static_cast<int>(text.size() - separator - 1);
    if (separator == std::string::npos) text += g_decimalSeparator;
    if (have < minDecimals) text.append(static_cast<std::size_t>(minDecimals - have), '0');
    return text;
}

// Fields are padded with runs of blanks: they are looked at eight bytes at a time, and the
// first byte that is no blank is found from the bits of the word it is in.
namespace {
static_assert(std::endian::native == std::endian::little, "blanks are found in little-endian words");
constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
// The eight bytes at `p` with every blank made 0 (a little-endian word: first byte lowest).
std::uint64_t notBlank(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w ^ kEightBlanks;
}
}  // namespace

std::string_view trimBlanks(std::string_view text) {
    const std::string_view right = trimRightBlanks(text);
    std::size_t b = 0;
    const std::size_t e = right.size();
    for (; b + 8 <= e; b += 8)
        if (const std::uint64_t x = notBlank(right.data() + b)) return right.substr(b + std::countr_zero(x) / 8);
    while (b < e && right[b] == ' ') ++b;
    return right.substr(b);
}

std::string_view trimRightBlanks(std::string_view text) {
    std::size_t e = text.size();
    for (; e >= 8; e -= 8)
        if (const std::uint64_t x = notBlank(text.data() + e - 8)) return text.substr(0, e - std::countl_zero(x) / 8);
    while (e > 0 && text[e - 1] == ' ') --e;
    return text.substr(0, e);
}
