// Money arithmetic: working values held as 6-byte reals, computed in extended precision, and RoundFixed.
#include "data/money.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// A 6-byte real keeps 39 significand bits beside the hidden one and an 8-bit exponent with
// bias 129: its normal values lie in [2^-128, 2^127). In the terms of frexp (m in [0.5, 1))
// that is an exponent from -127 to 127.
constexpr int kSignificandBits = 40;
constexpr int kMinExponent = -127;
constexpr int kMaxExponent = 127;

// Significant decimal digits of the text from which the rounding decides.
constexpr int kSignificantDigits = 18;

// The fixed-point text of `value` with `decimals` places and a point as separator. The
// value is first held as a working money variable holds it (a 6-byte real), then written
// with 18 significant digits; the rounding at the requested place is done on those digits,
// halves away from zero. Never "-0.00".
std::string fixedText(Extended value, int decimals) {
    if (decimals < 0) decimals = 0;
    const Extended held = toReal48(value);
    if (std::isnan(held)) return "NAN";
    if (std::isinf(held)) return held < 0 ? "-INF" : "INF";

    // d.ddddddddddddddddde±XX: 18 digits, correctly rounded to the nearest.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(held), std::chars_format::scientific,
                                   kSignificantDigits - 1);
    const std::string sci(buf, res.ptr);
    std::string digits;
    std::size_t pos = 0;
    for (; pos < sci.size() && sci[pos] != 'e'; ++pos)
        if (sci[pos] >= '0' && sci[pos] <= '9') digits += sci[pos];
    int exponent = std::stoi(sci.substr(pos + 1));   // weight of digits[0] is 10^exponent

    // digits[k] is the first digit after the requested place.
    const long long k = static_cast<long long>(exponent) + decimals + 1;
    if (k < 0) {
        digits.clear();                                // far below the last place: zero
    } else if (k < static_cast<long long>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(k)] >= '5';
        digits.resize(static_cast<std::size_t>(k));
        if (up) {
            int i = static_cast<int>(digits.size()) - 1;
            for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i)
                digits[static_cast<std::size_t>(i)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');   // the carry runs past the first digit
                ++exponent;
            }
        }
    }
    // k beyond the 18 digits: nothing to round, the places after them are zeros.

    bool allZero = true;
    for (char c : digits)
        if (c != '0') allZero = false;

    auto digitAt = [&](int weight) -> char {
        const long long j = static_cast<long long>(exponent) - weight;
        return (j >= 0 && j < static_cast<long long>(digits.size())) ? digits[static_cast<std::size_t>(j)] : '0';
    };
    std::string text;
    if (!allZero && held < 0) text += '-';
    for (int w = exponent > 0 ? exponent : 0; w >= 0; --w) text += allZero ? '0' : digitAt(w);
    if (decimals > 0) {
        text += '.';
        for (int w = -1; w >= -decimals; --w) text += allZero ? '0' : digitAt(w);
    }
    return text;
}

}  // namespace

Extended toReal48(Extended value) {
    if (!std::isfinite(value) || value == 0) return value;
    int exponent = 0;
    const Extended m = std::frexp(value, &exponent);   // |m| in [0.5, 1)
    if (exponent < kMinExponent) return 0;
    if (exponent > kMaxExponent) return value;
    // |scaled| lies in [2^39, 2^40); its fraction is exact in extended precision, so the
    // rounding to a whole number (halves to even) is done by hand, whatever rounding mode
    // the processor is in.
    const Extended scaled = std::ldexp(m, kSignificandBits);
    const Extended mag = std::fabs(scaled);
    Extended whole = std::floor(mag);
    const Extended frac = mag - whole;
    if (frac > 0.5L || (frac == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
    const Extended result = std::ldexp(scaled < 0 ? -whole : whole, exponent - kSignificandBits);
    // Rounding up can push the largest values out of the range; they stay as they were.
    if (std::fabs(result) >= std::ldexp(1.0L, kMaxExponent)) return value;
    return result;
}

// The argument is first stored the way a working money variable stores it (toReal48): the
// decision on a half is taken on that 40-bit form, as it is for every amount the program
// rounds. The fixed text is then read back as a number.
Extended RoundFixed(Extended value, int decimals) {
    const std::string text = fixedText(value, decimals);
    if (!std::isfinite(toReal48(value))) return toReal48(value);
    Extended result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

std::string formatFixed(Extended value, int decimals, char decimalSeparator) {
    std::string text = fixedText(value, decimals);
    for (char& c : text)
        if (c == '.') c = decimalSeparator;
    return text;
}
