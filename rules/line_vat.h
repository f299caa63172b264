// The VAT of a document's lines from their prices with VAT: the sum with VAT, the VAT in it, the sum and the price without it, to the kopeck; and the totals per rate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/money.h"

// The rate a line is taxed at: a percentage (22, 20, 10, 7, 5, 0), or no VAT at all for a
// sale free of it ("без НДС"), which is not the same as 0 %.
struct LineVatRate {
    int percent = 0;
    bool exempt = false;

    static LineVatRate of(int percent) { return {percent, false}; }
    static LineVatRate none() { return {0, true}; }
    // "22%", "0%", "без НДС".
    std::string text() const;
    friend bool operator==(const LineVatRate&, const LineVatRate&) = default;
};

// The amounts of one line in kopecks, the columns of a VAT invoice: the price without VAT
// (col. 4), the sum without VAT (col. 5), the VAT (col. 8), the sum with VAT (col. 9).
struct LineAmounts {
    std::int64_t price = 0;
    std::int64_t net = 0;
    std::int64_t vat = 0;
    std::int64_t gross = 0;
};

// An amount rounded to the kopeck as the program rounds amounts (RoundFixed: halves away
// from zero), in kopecks.
std::int64_t toKopecks(Extended amount);

// A line whose sum with VAT is `gross` kopecks (as the invoice stores it): the VAT is
// gross × r / (100 + r) rounded to the kopeck, halves away from zero, worked out exactly in
// kopecks; the sum without VAT is the rest, so that the two always add up to the sum with
// VAT; the price without VAT is that sum over the quantity, rounded to the kopeck (a quantity
// of 0 takes it from `priceWithVat` instead). A line free of VAT has no VAT: its sums with and
// without VAT are the same.
LineAmounts lineAmounts(std::int64_t gross, Extended quantity, LineVatRate rate, Extended priceWithVat);

// The same from the price with VAT and the quantity: the sum with VAT is their product
// rounded to the kopeck.
LineAmounts lineAmountsOfPrice(Extended priceWithVat, Extended quantity, LineVatRate rate);

// The sums of one rate's lines.
struct RateTotal {
    LineVatRate rate;
    std::int64_t net = 0;
    std::int64_t vat = 0;
    std::int64_t gross = 0;
};

// The totals of a document: the sums of its lines, and the same per rate. Nothing is
// computed again from a total: the VAT of a rate is the sum of its lines' VAT.
class VatTotals {
public:
    void add(LineVatRate rate, const LineAmounts& line);
    std::int64_t net() const { return net_; }
    std::int64_t vat() const { return vat_; }
    std::int64_t gross() const { return gross_; }
    // The rates present, highest percentage first, the lines free of VAT last.
    std::vector<RateTotal> byRate() const;
    // True when every line is free of VAT (and there is at least one).
    bool allExempt() const;

private:
    std::vector<RateTotal> rates_;
    std::int64_t net_ = 0;
    std::int64_t vat_ = 0;
    std::int64_t gross_ = 0;
};

// An amount of kopecks as documents print it: "3 660,00" with the decimal separator and the
// thousands separator given ("" for none), a minus before a negative one.
std::string kopecksText(std::int64_t kopecks, char decimalSeparator, std::string_view thousandsSeparator);
