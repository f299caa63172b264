// How field values are kept in a record's bytes and shown as text: numbers, dates, logicals and text.
#include "data/value_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/errors.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number as other dBase programs write it: a sign, digits with at most one point (or comma),
// an exponent. Not "nan", "inf" or hexadecimal, which a C library would also take.
bool isDecimalNumber(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i])) digits = true;
        else if ((t[i] == '.' || t[i] == ',') && !point) point = true;
        else break;
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        if (i == t.size()) return false;
        while (i < t.size() && isDigit(t[i])) ++i;
    }
    return i == t.size();
}

// Every double in [-2^63, 2^63) converts to a 64-bit integer; one outside, or an infinity, does not.
bool fitsInteger(double v) { return v >= -9223372036854775808.0 && v < 9223372036854775808.0; }

}  // namespace

std::optional<std::string> wholeNumberDigits(std::string_view t) {
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    if (i == t.size()) return std::nullopt;
    for (std::size_t j = i; j < t.size(); ++j)
        if (!isDigit(t[j])) return std::nullopt;
    while (i + 1 < t.size() && t[i] == '0') ++i;   // leading zeros
    std::string digits(t.substr(i));
    if (negative && digits != "0") digits.insert(digits.begin(), '-');
    return digits;
}

double parseStoredNumber(std::string_view s, bool* ok) {
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    if (ok) *ok = true;
    if (i == n) return 0.0;
    // The common case, digits with an optional sign and point, is parsed by hand: orders of a
    // million records parse every key at open.
    bool neg = false;
    std::size_t j = i;
    if (s[j] == '-' || s[j] == '+') neg = s[j++] == '-';
    std::int64_t mant = 0;
    int digits = 0, fracDigits = 0;
    bool point = false, simple = j < n;
    for (; j < n; ++j) {
        const char c = s[j];
        if (c >= '0' && c <= '9') {
            if (digits >= 18) { simple = false; break; }
            mant = mant * 10 + (c - '0');
            ++digits;
            if (point) ++fracDigits;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            simple = false;
            break;
        }
    }
    if (simple && digits > 0) {
        static const double pow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        const double v = static_cast<double>(mant) / pow10[fracDigits];
        return neg ? -v : v;
    }
    // Longer numbers and exponents; beyond the range of a double they read as an infinity of
    // their sign, so that they still sort and compare. Anything else is no number.
    const std::string_view t = s.substr(i, n - i);
    if (!isDecimalNumber(t)) {
        if (ok) *ok = false;
        return 0.0;
    }
    std::string text(t);
    for (char& c : text)
        if (c == ',') c = '.';
    return std::strtod(text.c_str(), nullptr);
}

std::optional<std::int64_t> storedInteger(std::string_view stored) {
    const std::string_view t = trimBlanks(stored);
    if (t.empty()) return 0;
    if (const auto digits = wholeNumberDigits(t)) {
        std::int64_t v = 0;
        const auto res = std::from_chars(digits->data(), digits->data() + digits->size(), v);
        if (res.ec != std::errc() || res.ptr != digits->data() + digits->size()) return std::nullopt;
        return v;
    }
    bool ok = true;
    const double v = std::nearbyint(parseStoredNumber(t, &ok));
    if (!ok) return 0;   // a damaged field reads as 0
    if (!fitsInteger(v)) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

std::string textForm(const FieldDef& def, std::string_view raw, const CodePage& codePage) {
    const std::string_view t = trimBlanks(raw);
    switch (def.type) {
    case 'N':
    case 'F': {
        if (t.empty()) return {};
        // A whole number shows the digits the file holds, however many. What no value of the
        // field's kind can hold (damaged text, a number out of every range) shows as it stands.
        if (def.decimals == 0) {
            if (const auto digits = wholeNumberDigits(t)) return *digits;
            bool ok = true;
            const double v = std::nearbyint(parseStoredNumber(t, &ok));
            if (!ok || !fitsInteger(v)) return std::string(t);
            return std::to_string(static_cast<std::int64_t>(v));
        }
        bool ok = true;
        const double v = parseStoredNumber(t, &ok);
        return ok && std::isfinite(v) ? formatFloat(v) : std::string(t);
    }
    case 'D': {
        if (t.size() != 8) return std::string(t);
        Date d{std::atoi(std::string(t.substr(0, 4)).c_str()), std::atoi(std::string(t.substr(4, 2)).c_str()),
               std::atoi(std::string(t.substr(6, 2)).c_str())};
        return d.valid() ? formatDate(d) : std::string();
    }
    case 'L':
        if (t.empty() || t == "?") return {};
        return (t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y') ? "True" : "False";
    default:
        return codePage.toUtf8(trimRightBlanks(raw));
    }
}

namespace {

// The length of the text form of a stored number (trimmed, not empty) written plainly: an
// optional minus, digits without a leading zero, and (`fraction`) a point with digits; at most
// 15 digits, so that the number read from it is the nearest double and the shortest text of
// that double is these digits again. The text form is then the start of the stored text: the
// fraction's trailing zeros and a bare point dropped. 0 for any other text, which the general
// conversion takes.
std::size_t plainNumberLength(std::string_view t, bool fraction) {
    const bool minus = t[0] == '-';
    const std::size_t intStart = minus ? 1 : 0;
    std::size_t i = intStart;
    while (i < t.size() && isDigit(t[i])) ++i;
    const std::size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && t[intStart] == '0')) return 0;
    std::size_t end = i, fracDigits = 0;
    const std::size_t fracStart = i + 1;
    if (i < t.size()) {
        if (!fraction || t[i] != '.') return 0;
        for (i = fracStart; i < t.size() && isDigit(t[i]);) ++i;
        if (i != t.size()) return 0;
        fracDigits = i - fracStart;
        end = i;
        while (end > fracStart && t[end - 1] == '0') --end;
        if (end == fracStart) end = fracStart - 1;   // nothing left of the fraction: no point
    }
    if (intDigits + fracDigits > 15) return 0;
    if (intDigits == 1 && t[intStart] == '0') {
        if (end == intStart + 1) return minus ? 0 : end;   // zero: "0", never "-0"
        // Below 0.00001 the text form has an exponent.
        if (end - fracStart > 5 && t.substr(fracStart, 5) == "00000") return 0;
    }
    return end;
}

// Makes room for `n` bytes at the start of the buffer; it never shrinks, so that reading a
// field of record after record writes no padding each time.
char* room(std::string& buffer, std::size_t n) {
    if (buffer.size() < n) buffer.resize(n);
    return buffer.data();
}

}  // namespace

std::string_view textFormView(const FieldDef& def, std::string_view raw, const CodePage& codePage, std::string& buffer) {
    switch (def.type) {
    case 'N':
    case 'F': {
        const std::string_view t = trimBlanks(raw);
        if (t.empty()) return {};
        if (const std::size_t n = plainNumberLength(t, def.decimals > 0)) {
            const std::string_view text = t.substr(0, n);
            const std::size_t point = text.find('.');
            if (point == std::string_view::npos || decimalSeparator() == '.') return text;
            char* out = room(buffer, n);
            std::memcpy(out, text.data(), n);
            out[point] = decimalSeparator();
            return {out, n};
        }
        break;
    }
    case 'D':
        if (raw.size() == 8 && std::all_of(raw.begin(), raw.end(), isDigit)) {
            auto number = [&](std::size_t from, std::size_t n) {
                int v = 0;
                for (std::size_t i = from; i < from + n; ++i) v = v * 10 + (raw[i] - '0');
                return v;
            };
            if (!Date{number(0, 4), number(4, 2), number(6, 2)}.valid()) return {};
            char* out = room(buffer, 10);   // dd.mm.yyyy
            std::memcpy(out, raw.data() + 6, 2);
            out[2] = '.';
            std::memcpy(out + 3, raw.data() + 4, 2);
            out[5] = '.';
            std::memcpy(out + 6, raw.data(), 4);
            return {out, 10};
        }
        break;
    case 'L': {
        const std::string_view t = trimBlanks(raw);
        if (t.empty() || t == "?") return {};
        return (t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y') ? "True" : "False";
    }
    default: {
        const std::string_view t = trimRightBlanks(raw);
        char* out = room(buffer, CodePage::utf8Room(t.size()));
        return {out, codePage.toUtf8(t, out)};
    }
    }
    const std::string text = textForm(def, raw, codePage);
    std::memcpy(room(buffer, text.size()), text.data(), text.size());
    return {buffer.data(), text.size()};
}

namespace {

std::string rightAligned(const FieldDef& def, const std::string& text) {
    return std::string(static_cast<std::size_t>(def.width) - text.size(), ' ') + text;
}

}  // namespace

std::string encodeNumber(const FieldDef& def, double value) {
    if (!std::isfinite(value)) throw DatabaseError("Поле " + def.name + ": недопустимое значение");
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, def.decimals);
    std::string text(buf, res.ptr);
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);   // no -0
    if (static_cast<int>(text.size()) > def.width)
        throw DatabaseError("Значение " + formatFloat(value) + " не помещается в поле " + def.name + " (ширина " +
                            std::to_string(def.width) + ")");
    return rightAligned(def, text);
}

std::string encodeWholeNumber(const FieldDef& def, std::string_view t) {
    auto tooWide = [&] {
        return DatabaseError("Значение " + std::string(t) + " не помещается в поле " + def.name + " (ширина " +
                             std::to_string(def.width) + ")");
    };
    // Digits are taken as they are, however many: an account number of twenty digits fits
    // a field of twenty.
    std::optional<std::string> digits = wholeNumberDigits(t);
    if (!digits) {
        // A whole-number field still takes a number written with a zero fraction or an exponent.
        long double f = 0;
        if (!tryParseFloat(t, f) || f != std::floor(f))
            throw ConvertError("'" + std::string(t) + "' is not a valid integer value");
        if (std::fabs(f) >= 1e21L) throw tooWide();   // no field is that wide
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed, 0);
        digits = wholeNumberDigits(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    }
    if (static_cast<int>(digits->size()) > def.width) throw tooWide();
    return rightAligned(def, *digits);
}

std::string encodeInteger(const FieldDef& def, std::int64_t value) {
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) > def.width)
        throw DatabaseError("Значение " + digits + " не помещается в поле " + def.name + " (ширина " +
                            std::to_string(def.width) + ")");
    return rightAligned(def, digits);
}

std::string dateBytes(const Date& date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year, date.month, date.day);
    return std::string(buf, 8);
}

std::string encodeDate(const FieldDef&, const Date& date) {
    if (!date.valid()) throw ConvertError("'" + formatDate(date) + "' is not a valid date");
    return dateBytes(date);
}

std::string encodeLogical(bool value) { return value ? "T" : "F"; }

std::string encodeText(const FieldDef& def, std::string_view utf8, const CodePage& cp) {
    const std::string_view t = trimRightBlanks(utf8);
    if (!cp.canEncode(t))
        throw DatabaseError("Поле " + def.name + ": текст содержит знаки, которых нет в кодировке таблицы (" +
                            cp.name() + ")");
    std::string bytes = cp.fromUtf8(t);
    if (static_cast<int>(bytes.size()) > def.width)
        throw DatabaseError("Текст не помещается в поле " + def.name + ": " + std::to_string(bytes.size()) +
                            " знаков при ширине " + std::to_string(def.width));
    bytes.resize(static_cast<std::size_t>(def.width), ' ');
    return bytes;
}

std::string encodeBlank(const FieldDef& def) { return std::string(static_cast<std::size_t>(def.width), ' '); }

bool parseLogical(std::string_view text, bool& value) {
    std::string t(trimBlanks(text));
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    value = t == "true" || t == "t" || t == "y" || t == "1";
    return value || t == "false" || t == "f" || t == "n" || t == "0";
}
