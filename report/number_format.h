// Numbers as reports print them: print masks ("0.00", "#,##0.00") and the general form of up to 15 significant digits.
#pragma once

#include <string>
#include <string_view>

struct NumberSeparators {
    char decimal = '.';
    std::string thousands = ",";   // UTF-8: a regional one may be a no-break space
};

// The regional separators: the decimal one the program uses (decimalSeparator()) and the
// system's thousands separator (a blank where it would equal the decimal one).
NumberSeparators regionalSeparators();

// `value` by a print mask. In a mask, 0 is a digit always shown, # a digit shown when
// significant, the first point the place of the decimal separator, a comma before it asks for
// thousands separators, and any other character or a text in quotes is copied. Up to three
// sections separated by semicolons serve positive values, negative values (without an added
// minus) and zero; an empty section falls back to the first. The value is rounded half away
// from zero on its 15-digit decimal form, so 1.005 with "0.00" gives 1.01. An empty mask
// gives the general form.
std::string formatMasked(double value, std::string_view mask, const NumberSeparators& separators);

// The general form: the shortest text of up to 15 significant digits, no thousands
// separator, no trailing zeros after the separator (1234.5, 120, 0.1); below 0.00001 or from
// 10^15 on in exponent form (1E15, 1.5E-7).
std::string formatGeneral(double value, char decimalSeparator);
