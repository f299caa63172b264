// Money arithmetic: working values held as 6-byte reals, computed in extended precision, and RoundFixed.
#pragma once

#include <string>

using Extended = long double;

// Rounds a value to the nearest number with a 40-bit significand (39 stored bits and the
// hidden one), halves to even, as storing it into a 6-byte real does. Values beyond the
// range of such a real are kept as they are; values too small for it become 0.
Extended toReal48(Extended value);

// A working money value. Whatever is assigned to it is held with the precision of a 6-byte
// real; arithmetic on it runs in extended precision (it converts to Extended implicitly).
class Money {
public:
    Money() = default;
    Money(Extended v) : v_(toReal48(v)) {}          // NOLINT: implicit on purpose
    Money(double v) : v_(toReal48(v)) {}            // NOLINT
    Money(int v) : v_(toReal48(v)) {}               // NOLINT
    Money(long long v) : v_(toReal48(v)) {}         // NOLINT
    operator Extended() const { return v_; }        // NOLINT
    Extended value() const { return v_; }

private:
    Extended v_ = 0;
};

// Rounds to `decimals` places the way the program always rounds amounts: the value, as it is
// held in a working money variable, is written with 18 significant decimal digits; if the
// first digit after the requested place is 5 or more the magnitude is rounded up there,
// otherwise the digits after it are dropped; the sign is kept. So halves go away from zero,
// and a value held just below a half (1.255 is 1.25499999999919...) rounds down.
// A result that rounds to zero is 0 (never -0).
Extended RoundFixed(Extended value, int decimals);

// The fixed-point text of a value with `decimals` places, rounded as RoundFixed does, with
// the given decimal separator and no thousands separator ("350.50").
std::string formatFixed(Extended value, int decimals, char decimalSeparator);
