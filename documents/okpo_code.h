// The organisation's OKPO code that the cash receipt order prints: what makes a stored code one.
#pragma once

#include <string>
#include <string_view>

// Why `code` (blanks around it left aside) is no OKPO code, 8 digits for an organisation or 10
// for an individual entrepreneur: a Russian clause that goes after "код ОКПО", naming the
// value's problem and showing its start; empty when it is one, or when it is empty (no code).
std::string okpoProblem(std::string_view code);
