// The VAT rates as data by date: the rates table, the standard rate on a shipment date for the firm's tax regime, what a new or copied line gets, the check of a rate typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_format.h"

// What a line's or a good's НДС holds for a sale without VAT: no percentage, printed «без НДС».
inline constexpr int kWithoutVat = -1;

// The percentage a stored rate charges: «без НДС» charges none.
constexpr int vatPercent(int storedRate) { return storedRate < 0 ? 0 : storedRate; }

// A rate's text form as the grids show it: the one of a sale without VAT reads «без НДС».
std::string shownRate(std::string_view fieldText);

// The firm's tax regime, stored as its code: "ОСН" general, "УСН5" and "УСН7" simplified at
// 5 % and 7 %, "УСНБ" simplified without VAT. It decides which rates are offered.
enum class TaxRegime { General, Simplified5, Simplified7, SimplifiedExempt };

std::string_view regimeCode(TaxRegime regime);
// An unknown or blank code is the general regime.
TaxRegime regimeFromCode(std::string_view code);
// The regime as the requisites show it: "общий", "упрощённый, НДС 5 %" ...
std::string_view regimeName(TaxRegime regime);
// The same in a few letters, for a narrow list: "общий", "УСН 5 %", "УСН без НДС".
std::string_view regimeShortName(TaxRegime regime);
inline constexpr TaxRegime kAllRegimes[] = {TaxRegime::General, TaxRegime::Simplified5, TaxRegime::Simplified7,
                                            TaxRegime::SimplifiedExempt};

// One record of the rates table.
struct VatRate {
    int stored = 0;                  // what НДС holds: 22, 10, 0, kWithoutVat ...
    std::string label;               // as documents print it: "22 %", "без НДС"
    std::optional<Date> from;        // in force from this day; none: always was
    std::optional<Date> until;       // in force up to this day included; none: still is
    std::vector<TaxRegime> offeredIn;    // the regimes that may charge it
    std::vector<TaxRegime> standardIn;   // the regimes whose standard rate it is while in force
};

// The rates table of a database ("nds.dbf", shipped with the program), held in memory: the
// rules read it once per action, the lookups run on the copy.
class VatRateTable {
public:
    explicit VatRateTable(std::vector<VatRate> rates);
    // The rates as the program ships them.
    static VatRateTable shipped();
    // The table of the database in `directory`; the shipped one when the database has none
    // yet (a database of an older release, before its first start). A damaged table throws
    // DatabaseError.
    static VatRateTable load(const std::string& directory);

    const std::vector<VatRate>& rates() const { return rates_; }

    // The standard rate of `regime` on `day`; none when the table has no such rate then.
    std::optional<int> standardRate(const Date& day, TaxRegime regime) const;
    // Whether a stored rate is a standard one of `regime` or of the general regime in some
    // period (22, 20 and 18 are; 10, 0 and a special rate of another regime are not).
    bool isStandardKind(int stored, TaxRegime regime) const;
    // The rates `regime` may charge on `day`, in the table's order.
    std::vector<int> offered(const Date& day, TaxRegime regime) const;
    // The rate a line dated `day` gets for a good stored with `goodRate`: a standard rate
    // becomes the standard rate in force then; a reduced or special rate stays as it is.
    int rateForLine(int goodRate, const Date& day, TaxRegime regime) const;
    // The printed form of a stored rate: the table's label, else "<n> %".
    std::string label(int stored) const;
    // The stored form of what the user typed for a line or good dated `day`: "22", "22 %",
    // "без НДС" (any case) or "-1". A rate that is not offered then throws ConvertError naming
    // the rates that are.
    int parseEntry(std::string_view typed, const Date& day, TaxRegime regime) const;
    // Throws the same ConvertError when `stored` is not offered on `day`.
    void checkOffered(int stored, const Date& day, TaxRegime regime) const;

private:
    static bool inForce(const VatRate& rate, const Date& day);
    std::vector<VatRate> rates_;
};
