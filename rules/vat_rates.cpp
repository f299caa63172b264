// The VAT rates as data by date: the rates table, the standard rate on a shipment date for the firm's tax regime, what a new or copied line gets, the check of a rate typed.
#include "rules/vat_rates.h"

#include <algorithm>
#include <filesystem>

#include "data/errors.h"
#include "data/table.h"
#include "rules/classifiers.h"
#include "rules/document_tables.h"

namespace {

struct RegimeEntry {
    TaxRegime regime;
    std::string_view code;
    std::string_view name;
    std::string_view shortName;
};

constexpr RegimeEntry kRegimes[] = {
    {TaxRegime::General, "ОСН", "общий", "общий"},
    {TaxRegime::Simplified5, "УСН5", "упрощённый, НДС 5 %", "УСН 5 %"},
    {TaxRegime::Simplified7, "УСН7", "упрощённый, НДС 7 %", "УСН 7 %"},
    {TaxRegime::SimplifiedExempt, "УСНБ", "упрощённый, без НДС", "УСН без НДС"},
};

// The regimes named in a text such as "ОСН УСН5".
std::vector<TaxRegime> regimesIn(std::string_view text) {
    std::vector<TaxRegime> regimes;
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && (text[start] == ' ' || text[start] == ',')) ++start;
        std::size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != ',') ++end;
        const std::string_view word = text.substr(start, end - start);
        for (const RegimeEntry& e : kRegimes)
            if (!word.empty() && word == e.code) regimes.push_back(e.regime);
        start = end;
    }
    return regimes;
}

bool has(const std::vector<TaxRegime>& regimes, TaxRegime regime) {
    return std::find(regimes.begin(), regimes.end(), regime) != regimes.end();
}

VatRate rateFrom(const FieldTexts& texts) {
    const auto text = [&](const char* field) {
        const auto it = texts.find(field);
        return it == texts.end() ? std::string() : std::string(trimBlanks(it->second));
    };
    VatRate rate;
    rate.stored = static_cast<int>(parseInteger(text("СТАВКА")));
    rate.label = text("НАДПИСЬ");
    rate.from = parseDate(text("С_ДАТЫ"));
    rate.until = parseDate(text("ПО_ДАТУ"));
    rate.offeredIn = regimesIn(text("РЕЖИМЫ"));
    rate.standardIn = regimesIn(text("ОСНОВНАЯ"));
    return rate;
}

}  // namespace

std::string shownRate(std::string_view fieldText) {
    std::int64_t value = 0;
    if (tryParseInteger(trimBlanks(fieldText), value) && value == kWithoutVat) return "без НДС";
    return std::string(fieldText);
}

std::string_view regimeCode(TaxRegime regime) {
    for (const RegimeEntry& e : kRegimes)
        if (e.regime == regime) return e.code;
    return kRegimes[0].code;
}

std::string_view regimeShortName(TaxRegime regime) {
    for (const RegimeEntry& e : kRegimes)
        if (e.regime == regime) return e.shortName;
    return kRegimes[0].shortName;
}

TaxRegime regimeFromCode(std::string_view code) {
    const std::string_view c = trimBlanks(code);
    for (const RegimeEntry& e : kRegimes)
        if (e.code == c) return e.regime;
    return TaxRegime::General;
}

std::string_view regimeName(TaxRegime regime) {
    for (const RegimeEntry& e : kRegimes)
        if (e.regime == regime) return e.name;
    return kRegimes[0].name;
}

VatRateTable::VatRateTable(std::vector<VatRate> rates) : rates_(std::move(rates)) {}

VatRateTable VatRateTable::shipped() {
    std::vector<VatRate> rates;
    for (const FieldTexts& record : shippedRecords(kVatRatesFile)) rates.push_back(rateFrom(record));
    return VatRateTable(std::move(rates));
}

VatRateTable VatRateTable::load(const std::string& directory) {
    TTable table("VatRates");
    table.setDatabaseName(directory);
    table.setTableName(kVatRatesFile);
    if (!table.exists()) return shipped();
    table.open();
    std::vector<VatRate> rates;
    for (table.first(); !table.eof(); table.next()) {
        FieldTexts texts;
        for (int i = 0; i < table.fieldCount(); ++i) texts[table.field(i).fieldName()] = table.field(i).asString();
        rates.push_back(rateFrom(texts));
    }
    return VatRateTable(std::move(rates));
}

bool VatRateTable::inForce(const VatRate& rate, const Date& day) {
    if (rate.from && day < *rate.from) return false;
    if (rate.until && *rate.until < day) return false;
    return true;
}

std::optional<int> VatRateTable::standardRate(const Date& day, TaxRegime regime) const {
    for (const VatRate& r : rates_)
        if (has(r.standardIn, regime) && inForce(r, day)) return r.stored;
    return std::nullopt;
}

bool VatRateTable::isStandardKind(int stored, TaxRegime regime) const {
    for (const VatRate& r : rates_)
        if (r.stored == stored && (has(r.standardIn, regime) || has(r.standardIn, TaxRegime::General))) return true;
    return false;
}

std::vector<int> VatRateTable::offered(const Date& day, TaxRegime regime) const {
    std::vector<int> rates;
    for (const VatRate& r : rates_)
        if (has(r.offeredIn, regime) && inForce(r, day) &&
            std::find(rates.begin(), rates.end(), r.stored) == rates.end())
            rates.push_back(r.stored);
    return rates;
}

int VatRateTable::rateForLine(int goodRate, const Date& day, TaxRegime regime) const {
    if (!isStandardKind(goodRate, regime)) return goodRate;
    return standardRate(day, regime).value_or(goodRate);
}

std::string VatRateTable::label(int stored) const {
    for (const VatRate& r : rates_)
        if (r.stored == stored && !r.label.empty()) return r.label;
    return stored == kWithoutVat ? std::string("без НДС") : std::to_string(stored) + " %";
}

void VatRateTable::checkOffered(int stored, const Date& day, TaxRegime regime) const {
    const std::vector<int> rates = offered(day, regime);
    if (std::find(rates.begin(), rates.end(), stored) != rates.end()) return;
    std::string named;
    for (int r : rates) named += (named.empty() ? "" : ", ") + label(r);
    throw ConvertError("Ставка НДС " + label(stored) + " не применяется " + formatDate(day) + " (налоги: " +
                       std::string(regimeName(regime)) + "). Ставки в силе: " +
                       (named.empty() ? std::string("нет") : named) + ".");
}

int VatRateTable::parseEntry(std::string_view typed, const Date& day, TaxRegime regime) const {
    std::string text = foldedText(typed);
    int stored = 0;
    bool known = false;
    for (const VatRate& r : rates_)
        if (!r.label.empty() && foldedText(r.label) == text) {
            stored = r.stored;
            known = true;
        }
    if (!known) {
        if (!text.empty() && text.back() == '%') text.pop_back();
        std::int64_t value = 0;
        if (!tryParseInteger(text.empty() ? "0" : text, value))
            throw ConvertError("Ставка НДС «" + std::string(trimBlanks(typed)) + "» не число и не «без НДС»");
        stored = static_cast<int>(value);
    }
    checkOffered(stored, day, regime);
    return stored;
}
