// Numbers as reports print them: print masks ("0.00", "#,##0.00") and the general form of up to 15 significant digits.
#include "report/number_format.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <vector>

#include "data/text_format.h"

namespace {

constexpr int kDigits = 15;

// |value| as 15 significant decimal digits and the power of ten of the first one.
void significantDigits(double value, std::string& digits, int& exponent) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", kDigits - 1, std::fabs(value));
    digits.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
}

// |value| rounded to `decimals` places, half away from zero on its 15 significant digits:
// the whole part without leading zeros ("" for none) and exactly `decimals` fraction digits.
void roundedParts(double value, int decimals, std::string& whole, std::string& fraction) {
    whole.clear();
    fraction.assign(static_cast<std::size_t>(decimals), '0');
    if (value == 0 || !std::isfinite(value)) return;
    std::string digits;
    int exponent = 0;
    significantDigits(value, digits, exponent);
    const int keep = exponent + decimals + 1;   // digits left of the rounding place
    if (keep < 0) return;
    if (keep < kDigits) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    // digits[j] has the weight 10^(exponent - j).
    auto at = [&](int weight) {
        const int j = exponent - weight;
        return j >= 0 && j < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(j)] : '0';
    };
    for (int w = exponent; w >= 0; --w) whole += at(w);
    for (int w = -1; w >= -decimals; --w) fraction[static_cast<std::size_t>(-w - 1)] = at(w);
    const auto nonZero = whole.find_first_not_of('0');
    whole = nonZero == std::string::npos ? std::string() : whole.substr(nonZero);
}

// One section of a mask, read into what the formatting needs.
struct Section {
    std::string prefix;     // copied before the number
    std::string middle;     // copied between the whole part and the fraction
    std::string suffix;     // copied after the number
    int minWhole = 0;       // 0 placeholders left of the point, from the first one
    int minFraction = 0;    // 0 placeholders right of the point, up to the last one
    int maxFraction = 0;    // all placeholders right of the point
    bool point = false;
    bool thousands = false;
    bool placeholders = false;
};

std::vector<std::string_view> splitSections(std::string_view mask) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';' && sections.size() < 2) {
            sections.push_back(mask.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(mask.substr(start));
    return sections;
}

Section readSection(std::string_view text) {
    Section s;
    bool seenZero = false;
    int wholeAfterZero = 0;
    int fractionCount = 0;
    int lastFractionZero = 0;
    std::string pending;
    auto flushLiteral = [&](bool beforePlaceholder) {
        if (pending.empty()) return;
        if (!s.placeholders) s.prefix += pending;
        else if (beforePlaceholder) (s.point ? s.suffix : s.middle) += pending;
        else s.suffix += pending;
        pending.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = text.find(c, i + 1);
            pending += text.substr(i + 1, (end == std::string_view::npos ? text.size() : end) - i - 1);
            i = end == std::string_view::npos ? text.size() : end;
        } else if (c == '0' || c == '#') {
            flushLiteral(true);
            s.placeholders = true;
            if (s.point) {
                ++fractionCount;
                if (c == '0') lastFractionZero = fractionCount;
            } else {
                if (c == '0') seenZero = true;
                if (seenZero) ++wholeAfterZero;
            }
        } else if (c == '.' && !s.point) {
            flushLiteral(true);
            s.point = true;
            s.placeholders = true;
        } else if (c == ',' && !s.point) {
            s.thousands = true;
        } else {
            pending += c;
        }
    }
    flushLiteral(false);
    s.minWhole = wholeAfterZero;
    s.minFraction = lastFractionZero;
    s.maxFraction = fractionCount;
    return s;
}

std::string grouped(const std::string& whole, const std::string& separator) {
    std::string out;
    const int n = static_cast<int>(whole.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += whole[static_cast<std::size_t>(i)];
    }
    return out;
}

std::string formatSection(double value, const Section& s, const NumberSeparators& sep, bool minus) {
    std::string whole;
    std::string fraction;
    roundedParts(value, s.maxFraction, whole, fraction);
    while (static_cast<int>(fraction.size()) > s.minFraction && fraction.back() == '0') fraction.pop_back();
    if (static_cast<int>(whole.size()) < s.minWhole) whole.insert(0, static_cast<std::size_t>(s.minWhole) - whole.size(), '0');
    std::string out = minus ? "-" : "";
    out += s.prefix;
    out += s.thousands ? grouped(whole, sep.thousands) : whole;
    out += s.middle;
    if (!fraction.empty()) {
        out += sep.decimal;
        out += fraction;
    }
    out += s.suffix;
    return out;
}

bool roundsToZero(double value, const Section& s) {
    std::string whole;
    std::string fraction;
    roundedParts(value, s.maxFraction, whole, fraction);
    return whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
}

}  // namespace

NumberSeparators regionalSeparators() {
    NumberSeparators s;
    s.decimal = decimalSeparator();
    std::string group = QLocale::system().groupSeparator().toStdString();
    if (group.empty() || (group.size() == 1 && group[0] == s.decimal)) group.assign(1, ' ');
    s.thousands = std::move(group);
    return s;
}

std::string formatMasked(double value, std::string_view mask, const NumberSeparators& separators) {
    if (mask.empty()) return formatGeneral(value, separators.decimal);
    const auto sections = splitSections(mask);
    const Section positive = readSection(sections[0]);
    if (!std::isfinite(value)) return formatGeneral(value, separators.decimal);
    if (roundsToZero(value, positive)) {
        if (sections.size() == 3 && !sections[2].empty()) return formatSection(0, readSection(sections[2]), separators, false);
        return formatSection(0, positive, separators, false);
    }
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return formatSection(value, readSection(sections[1]), separators, false);
    return formatSection(value, positive, separators, value < 0);
}

std::string formatGeneral(double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    std::string digits;
    int exponent = 0;
    significantDigits(value, digits, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    if (exponent >= kDigits || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    if (exponent < 0) {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= wholeDigits) {
        out += digits;
        out.append(wholeDigits - digits.size(), '0');
    } else {
        out += digits.substr(0, wholeDigits);
        out += decimalSeparator;
        out += digits.substr(wholeDigits);
    }
    return out;
}
