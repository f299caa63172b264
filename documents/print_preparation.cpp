// The print preparation of the invoice documents: the current invoice recomputed and copied into the print tables, with its totals per VAT rate and the buyer's requisites.
#include "documents/print_preparation.h"

#include <utility>
#include <vector>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/table.h"
#include "data/text_format.h"
#include "rules/invoice_rules.h"
#include "report/number_format.h"
#include "report/report_cursor.h"
#include "report/report_layout.h"

namespace {

// The sums with VAT and the VAT sums of one rate.
struct RateTotal {
    Money withVat = 0;
    Money vat = 0;
};

}  // namespace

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
    copyLines();
    if (lineGrid_) lineGrid_->reattach();

    // The rate totals, and the total the document prints under "Итого к оплате": the sum of
    // every line's sum with VAT added up as the report adds it, rounded as its mask "0.00"
    // rounds it.
    RateTotal at20, at10, at0;
    double printedTotal = 0;
    TTable& print = dm_.Table11;
    TField& rate = print.fieldByName("НДС");
    TField& withVat = print.fieldByName("СУМ_НДС");
    TField& vat = print.fieldByName("НДС_СУМ");
    for (print.first(); !print.eof(); print.next()) {
        const std::int64_t r = rate.asInteger();
        const double lineWithVat = withVat.asFloat();
        printedTotal += lineWithVat;
        RateTotal* bucket = r == 20 ? &at20 : r == 10 ? &at10 : r == 0 ? &at0 : nullptr;
        if (!bucket) continue;
        bucket->withVat = bucket->withVat + lineWithVat;
        bucket->vat = bucket->vat + vat.asFloat();
    }
    for (RateTotal* t : {&at20, &at10, &at0}) t->withVat = RoundFixed(t->withVat, 2);
    for (RateTotal* t : {&at20, &at10, &at0}) t->vat = RoundFixed(t->vat, 2);

    TTable& header = dm_.Table6;
    TTable& printHeader = dm_.Table14;
    printHeader.append();
    printHeader.fieldByName("ЗАКАЗ").setAsInteger(header.fieldByName("ЗАКАЗ").asInteger());
    for (const char* f : {"ДАТА_РАЗ", "ДАТА_ОПЛ", "ДОПОЛНЕНИЕ"})
        printHeader.fieldByName(f).setAsString(header.fieldByName(f).asString());
    const std::pair<const char*, const RateTotal*> rates[] = {{"20", &at20}, {"10", &at10}, {"0", &at0}};
    for (const auto& [percent, total] : rates) {
        printHeader.fieldByName(std::string("С_НДС_") + percent).setAsFloat(static_cast<double>(total->withVat.value()));
        printHeader.fieldByName(std::string("НДС_") + percent).setAsFloat(static_cast<double>(total->vat.value()));
    }
    printHeader.post();

    PreparedInvoice prepared;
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

void PrintPreparation::copyLines() {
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
        const std::int64_t r = rate.asInteger();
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
    }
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
