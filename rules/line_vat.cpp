// The VAT of a document's lines from their prices with VAT: the sum with VAT, the VAT in it, the sum and the price without it, to the kopeck; and the totals per rate.
#include "rules/line_vat.h"

#include <algorithm>
#include <cmath>

std::string LineVatRate::text() const { return exempt ? std::string("без НДС") : std::to_string(percent) + "%"; }

std::int64_t toKopecks(Extended amount) { return std::llround(RoundFixed(amount, 2) * 100); }

namespace {

// n / d rounded to the nearest whole number, halves away from zero; d > 0.
std::int64_t dividedRounded(std::int64_t n, std::int64_t d) {
    const std::int64_t magnitude = (std::llabs(n) * 2 + d) / (2 * d);
    return n < 0 ? -magnitude : magnitude;
}

}  // namespace

LineAmounts lineAmounts(std::int64_t gross, Extended quantity, LineVatRate rate, Extended priceWithVat) {
    LineAmounts a;
    a.gross = gross;
    const int r = rate.exempt ? 0 : rate.percent;
    a.vat = rate.exempt ? 0 : dividedRounded(gross * r, 100 + r);
    a.net = gross - a.vat;
    if (quantity != 0) a.price = toKopecks(static_cast<Extended>(a.net) / 100 / quantity);
    else a.price = toKopecks(priceWithVat * 100 / (100 + r));
    return a;
}

LineAmounts lineAmountsOfPrice(Extended priceWithVat, Extended quantity, LineVatRate rate) {
    return lineAmounts(toKopecks(priceWithVat * quantity), quantity, rate, priceWithVat);
}

void VatTotals::add(LineVatRate rate, const LineAmounts& line) {
    auto it = std::find_if(rates_.begin(), rates_.end(), [&](const RateTotal& t) { return t.rate == rate; });
    if (it == rates_.end()) it = rates_.insert(rates_.end(), RateTotal{rate});
    it->net += line.net;
    it->vat += line.vat;
    it->gross += line.gross;
    net_ += line.net;
    vat_ += line.vat;
    gross_ += line.gross;
}

std::vector<RateTotal> VatTotals::byRate() const {
    std::vector<RateTotal> out = rates_;
    std::stable_sort(out.begin(), out.end(), [](const RateTotal& a, const RateTotal& b) {
        if (a.rate.exempt != b.rate.exempt) return b.rate.exempt;
        return a.rate.percent > b.rate.percent;
    });
    return out;
}

bool VatTotals::allExempt() const {
    return !rates_.empty() && std::all_of(rates_.begin(), rates_.end(), [](const RateTotal& t) { return t.rate.exempt; });
}

std::string kopecksText(std::int64_t kopecks, char decimalSeparator, std::string_view thousandsSeparator) {
    const std::uint64_t magnitude = kopecks < 0 ? 0 - static_cast<std::uint64_t>(kopecks) : static_cast<std::uint64_t>(kopecks);
    const std::string rubles = std::to_string(magnitude / 100);
    std::string out = kopecks < 0 ? "-" : "";
    for (std::size_t i = 0; i < rubles.size(); ++i) {
        if (i > 0 && (rubles.size() - i) % 3 == 0) out += thousandsSeparator;
        out += rubles[i];
    }
    const unsigned cents = static_cast<unsigned>(magnitude % 100);
    out += decimalSeparator;
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    return out;
}
