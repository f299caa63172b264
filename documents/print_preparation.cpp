// The print preparation of the invoice documents: the current invoice recomputed and copied into the print tables, with its totals per VAT rate and the buyer's requisites.
#include "documents/print_preparation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/table.h"
#include "data/text_format.h"
#include "rules/document_tables.h"
#include "rules/invoice_rules.h"
#include "rules/vat_rates.h"
#include "report/number_format.h"
#include "report/report_cursor.h"
#include "report/report_layout.h"

namespace {

// Kopecks of an amount rounded as the program rounds amounts.
long long kopecks(Extended value) { return std::llround(static_cast<double>(RoundFixed(value, 2) * 100)); }

// The rates in the order the documents name them: highest first, «без НДС» last.
bool shownBefore(int a, int b) {
    if ((a < 0) != (b < 0)) return b < 0;
    return a > b;
}

// Rounds the parts and gives the kopecks by which their sum misses the rounded total, one
// each, to the parts that their rounding moved furthest the other way (the largest ones
// first among equals).
template <class Get>
void settleRounding(std::vector<RateShare>& shares, Extended total, Get get) {
    std::vector<Extended> exact;
    long long sum = 0;
    for (RateShare& s : shares) {
        exact.push_back(get(s));
        get(s) = RoundFixed(get(s), 2);
        sum += kopecks(get(s));
    }
    long long rest = kopecks(total) - sum;
    std::vector<bool> moved(shares.size(), false);
    while (rest != 0) {
        const int step = rest > 0 ? 1 : -1;
        std::size_t best = shares.size();
        Extended bestGap = 0;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            if (moved[i]) continue;
            // How far the rounding went against the step: the more, the better a kopeck fits.
            const Extended gap = (exact[i] - get(shares[i])) * step;
            const bool larger = best < shares.size() &&
                                std::fabs(static_cast<double>(exact[i])) > std::fabs(static_cast<double>(exact[best]));
            if (best == shares.size() || gap > bestGap + 1e-9L || (gap > bestGap - 1e-9L && larger)) {
                best = i;
                bestGap = gap;
            }
        }
        if (best == shares.size()) break;
        moved[best] = true;
        get(shares[best]) = static_cast<Extended>(kopecks(get(shares[best])) + step) / 100;
        rest -= step;
    }
}

}  // namespace

void roundRateShares(std::vector<RateShare>& shares, Extended grossTotal, Extended vatTotal) {
    settleRounding(shares, grossTotal, [](RateShare& s) -> Money& { return s.withVat; });
    settleRounding(shares, vatTotal, [](RateShare& s) -> Money& { return s.vat; });
}

PrintPreparation::PrintPreparation(TDM& dm, std::string databaseDirectory, LineGridLink* lineGrid,
                                   LineGridLink* clientGrid)
    : dm_(dm), databaseDirectory_(std::move(databaseDirectory)), lineGrid_(lineGrid), clientGrid_(clientGrid) {}

PreparedInvoice PrintPreparation::run() {
    InvoiceRules(dm_, databaseDirectory_, lineGrid_).totalAction();

    emptyPrintTable(dm_.Table11, "factura.dbf");
    emptyPrintTable(dm_.Table14, "sv_fact.dbf");
    // The line grid lets go of the line table while its lines are walked: following every
    // move of a long invoice would cost more than the copy itself.
    if (lineGrid_) lineGrid_->detach();
    // The shares of the rates; the total the document prints under "Итого к оплате" is the
    // sum of every line's sum with VAT, rounded as its mask "0.00" rounds it.
    std::vector<RateShare> shares;
    const PrintedSums printed = copyLines(shares);
    if (lineGrid_) lineGrid_->reattach();
    const double printedTotal = printed.withVat;
    roundRateShares(shares, printed.withVat, printed.vat);
    const VatRateTable rates = VatRateTable::load(databaseDirectory_);
    for (RateShare& share : shares) share.label = rates.label(share.rate);
    const auto shareOf = [&](int rate) {
        for (const RateShare& share : shares)
            if (share.rate == rate) return share;
        return RateShare{rate, {}, 0, 0};
    };
    const RateShare at20 = shareOf(20), at10 = shareOf(10), at0 = shareOf(0);

    TTable& header = dm_.Table6;
    TTable& printHeader = dm_.Table14;
    printHeader.append();
    printHeader.fieldByName("ЗАКАЗ").setAsInteger(header.fieldByName("ЗАКАЗ").asInteger());
    for (const char* f : {"ДАТА_РАЗ", "ДАТА_ОПЛ", "ДОПОЛНЕНИЕ"})
        printHeader.fieldByName(f).setAsString(header.fieldByName(f).asString());
    const std::pair<const char*, const RateShare*> fixedRates[] = {{"20", &at20}, {"10", &at10}, {"0", &at0}};
    for (const auto& [percent, total] : fixedRates) {
        printHeader.fieldByName(std::string("С_НДС_") + percent).setAsFloat(static_cast<double>(total->withVat.value()));
        printHeader.fieldByName(std::string("НДС_") + percent).setAsFloat(static_cast<double>(total->vat.value()));
    }
    printHeader.post();
    writeShares(shares);

    PreparedInvoice prepared;
    prepared.shares = shares;
    const std::int64_t clientCode = header.fieldByName("КОД_КЛ").asInteger();
    prepared.clientNamed = clientCode != 0;
    if (prepared.clientNamed) copyBuyer(clientCode);
    const NumberSeparators separators{decimalSeparator(), ""};
    prepared.totalForWords = static_cast<double>(parseFloat(formatMasked(printedTotal, "0.00", separators)));
    return prepared;
}

void PrintPreparation::emptyPrintTable(TTable& table, const char* fileName) {
    OpenTable(table, databaseDirectory_, fileName, "", "");
    table.close();
    table.setExclusive(true);
    table.emptyTable();
    table.open();
}

void PrintPreparation::writeShares(const std::vector<RateShare>& shares) {
    createMissingDocumentTables(databaseDirectory_);
    TTable table("RateShares");
    table.setDatabaseName(databaseDirectory_);
    table.setTableName(kRateSharesFile);
    table.setExclusive(true);
    table.emptyTable();
    table.open();
    for (const RateShare& share : shares) {
        table.append();
        table.fieldByName("СТАВКА").setAsInteger(share.rate);
        table.fieldByName("НАДПИСЬ").setAsString(share.label);
        table.fieldByName("С_НДС").setAsFloat(static_cast<double>(share.withVat.value()));
        table.fieldByName("НДС").setAsFloat(static_cast<double>(share.vat.value()));
        table.post();
    }
}

PrintPreparation::PrintedSums PrintPreparation::copyLines(std::vector<RateShare>& shares) {
    PrintedSums printed;
    TTable& lines = dm_.Table7;
    TTable& print = dm_.Table11;
    // The fields, looked up once for the whole invoice.
    static const char* const kTexts[] = {"ОПИСАНИЕ", "АРТИКУЛ", "ТОВАР", "СТРАНА", "ГТД", "ЕД_ИЗМ"};
    std::vector<std::pair<TField*, TField*>> texts;
    for (const char* f : kTexts) texts.emplace_back(&lines.fieldByName(f), &print.fieldByName(f));
    TField& rate = lines.fieldByName("НДС");
    TField& quantity = lines.fieldByName("КОЛ_ВО");
    TField& net = lines.fieldByName("ЦЕНА");
    TField& gross = lines.fieldByName("ЦЕНА_Р");
    TField& amount = lines.fieldByName("СУММА");
    TField& printRate = print.fieldByName("НДС");
    TField& printQuantity = print.fieldByName("КОЛ_ВО");
    TField& printNet = print.fieldByName("ЦЕНА_РЕАЛ");
    TField& printGross = print.fieldByName("Ц_ШТ_НДС");
    TField& sumNet = print.fieldByName("СУМ_Б_НДС");
    TField& sumGross = print.fieldByName("СУМ_НДС");
    TField& lineVat = print.fieldByName("НДС_СУМ");

    for (lines.first(); !lines.eof(); lines.next()) {
        const int stored = static_cast<int>(rate.asInteger());
        // A line without VAT charges 0 %, which the rate column prints.
        const std::int64_t r = vatPercent(stored);
        const std::int64_t q = quantity.asInteger();
        const Money priceNet = net.asFloat();
        // The price with VAT and the line's sum as the recomputation of the first step took
        // and stored them: the invoice tab, the payments and the cash order show the same.
        const Money priceGross = InvoiceRules::amountPrice(gross.asFloat());
        print.append();
        for (const auto& [from, to] : texts) to->setAsString(from->asString());
        printRate.setAsInteger(r);
        printQuantity.setAsInteger(q);
        printNet.setAsFloat(static_cast<double>(priceNet.value()));
        printGross.setAsFloat(static_cast<double>(priceGross.value()));
        sumNet.setAsFloat(static_cast<double>(priceNet * static_cast<Extended>(q)));
        sumGross.setAsFloat(amount.asFloat());
        // The line's VAT from the two sums as the record holds them, so that its last digits
        // follow the decimals of the print table.
        const Money held = sumGross.asFloat();
        const Money heldNet = sumNet.asFloat();
        lineVat.setAsFloat(static_cast<double>(held - heldNet));
        print.post();
        // The share of the line's rate, from the sums as the record holds them.
        auto share = std::find_if(shares.begin(), shares.end(), [&](const RateShare& s) { return s.rate == stored; });
        if (share == shares.end()) {
            share = shares.begin();
            while (share != shares.end() && shownBefore(share->rate, stored)) ++share;
            share = shares.insert(share, RateShare{stored, {}, 0, 0});
        }
        const double lineGross = sumGross.asFloat();
        const double lineTax = lineVat.asFloat();
        share->withVat = share->withVat + lineGross;
        share->vat = share->vat + lineTax;
        printed.withVat += lineGross;
        printed.vat += lineTax;
    }
    return printed;
}

void PrintPreparation::copyBuyer(std::int64_t clientCode) {
    if (clientGrid_) clientGrid_->detach();
    TTable& clients = dm_.Table5;
    clients.setIndexFieldNames("КОД_КЛ");
    clients.setFilter("[КОД_КЛ]=" + std::to_string(clientCode));
    clients.setFiltered(true);

    TTable& printHeader = dm_.Table14;
    printHeader.edit();
    static const char* const kRequisites[] = {"КЛИЕНТ", "ГОРОД", "АДРЕС", "Н_СЧЕТА", "Н_КОР",  "БАНК",       "Н_ИНН",
                                              "БИК",    "ОКПО",  "ОКОНХ", "Н_ДОГОВ", "ДАТА_ДОГОВ", "ПАСПОРТ", "СВИДЕТ"};
    for (const char* f : kRequisites) printHeader.fieldByName(f).setAsString(clients.fieldByName(f).asString());
    printHeader.post();

    clients.setFiltered(false);
    if (clientGrid_) clientGrid_->reattach();
}

LaidOutReport layOutOverPrintTables(const ReportTemplate& tpl, TDM& dm) {
    TableCursor lines(dm.Table11);
    TableCursor header(dm.Table14);
    TableCursor requisites(dm.Table12);
    ReportData data;
    data.add("DataSource11", lines).add("DataSource14", header).add("DataSource12", requisites);
    return layoutReport(tpl, data);
}
