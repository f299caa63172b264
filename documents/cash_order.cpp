// The cash receipt order filled from the current invoice: the amount, the VAT it includes, the basis, the words and their receipt lines.
#include "documents/cash_order.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "data/data_module.h"
#include "data/table.h"
#include "data/text_format.h"
#include "documents/amount_in_words.h"
#include "documents/cash_order_report.h"
#include "invoices/invoice_rules.h"
#include "invoices/vat_rates.h"
#include "report/number_format.h"
#include "report/report_cursor.h"
#include "report/report_fonts.h"
#include "report/report_layout.h"

namespace {

// The VAT included in `amount` at `rate` percent, before rounding.
Money vatIn(Money amount, int rate) {
    return amount - amount / ((static_cast<Extended>(vatPercent(rate)) + 100) * 0.01L);
}

std::string general(Extended value) { return formatGeneral(static_cast<double>(value), decimalSeparator()); }

// The receipt's row "С НДС ... <amount> руб., в т.ч. НДС": each text starts at its design
// place, or further right when the text before it reaches that far.
void placeReceiptAmountRow(TQRListForm& form) {
    constexpr double kAmountX = 600;
    constexpr double kRublesX = 664;
    constexpr double kGap = 4;
    FontCache fonts;
    const auto right = [&](const ReportItem& item) {
        return item.x + fonts.textWidth(item.font, QString::fromStdString(item.text));
    };
    form.QRLabel65.x = std::max(kAmountX, right(form.QRLabel54) + kGap);
    form.QRLabel69.x = std::max(kRublesX, right(form.QRLabel65) + kGap);
}

}  // namespace

IncludedVat includedVat(TTable& lines, Extended total) {
    TableCursor cursor(lines);
    const int amountField = cursor.fieldIndex("СУММА");
    const int rateField = cursor.fieldIndex("НДС");
    std::map<int, Money, std::greater<int>> sums;   // the lines' amounts by rate, highest rate first
    int lastRate = 0;
    for (cursor.first(); !cursor.atEnd(); cursor.next()) {
        lastRate = static_cast<int>(std::lround(cursor.number(rateField)));
        Money& sum = sums[lastRate];
        sum = sum + static_cast<Extended>(cursor.number(amountField));
    }

    IncludedVat vat;
    for (const auto& [rate, sum] : sums)
        if (RoundFixed(sum, 2) != 0) vat.rates.push_back(rate);
    if (vat.rates.size() > 1) {
        Money amount = 0;
        for (int rate : vat.rates) amount = amount + RoundFixed(vatIn(RoundFixed(sums[rate], 2), rate), 2);
        vat.amount = RoundFixed(amount, 2);
        return vat;
    }
    if (vat.rates.empty()) vat.rates.push_back(lastRate);
    vat.amount = RoundFixed(vatIn(total, vat.rates.front()), 2);
    return vat;
}

std::string vatRatesText(const std::vector<int>& rates, bool blankBeforeSign) {
    std::string text;
    for (int rate : rates) {
        if (!text.empty()) text += ", ";
        text += rate == kWithoutVat ? std::string("без НДС") : std::to_string(rate) + (blankBeforeSign ? " %" : "%");
    }
    return text;
}

std::array<std::string, 3> receiptWordLines(std::string_view words) {
    // Blanks are single bytes of the UTF-8 text, so their byte places cut it as their
    // character places do.
    std::vector<std::size_t> blanks;   // 0-based places
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == ' ') blanks.push_back(i);
    const std::size_t c = blanks.size();
    const auto upTo = [&](std::size_t end) { return std::string(words.substr(0, end + 1)); };
    const auto from = [&](std::size_t start) { return std::string(words.substr(start)); };
    if (c >= 11) {
        const std::size_t p4 = blanks[3], p7 = blanks[6];
        return {upTo(p4), std::string(words.substr(p4, p7 - p4)), from(p7)};
    }
    if (c >= 8) return {upTo(blanks[3]), from(blanks[3]), ""};
    if (c >= 6) return {upTo(blanks[2]), from(blanks[2]), ""};
    return {std::string(words), "", ""};
}

LaidOutReport cashOrderDocument(InvoiceRules& rules, TQRListForm& form, const CashOrderRequest& request) {
    TDM& dm = rules.dm();
    TTable& header = dm.Table6;
    rules.totalAction();

    const std::string firm = dm.Table12.fieldByName("ПОСТАВЩИК").asString();
    const std::int64_t key = parseInteger(header.fieldByName("ЗАКАЗ").asString());
    const std::string amountText = general(RoundFixed(rules.RecalcOrder(key), 2));
    const Money amount = parseFloat(amountText);
    const IncludedVat vat = includedVat(dm.Table7, amount);
    const std::string vatText = general(vat.amount);
    const std::string words = SumToWords(amount);
    const std::array<std::string, 3> wordLines = receiptWordLines(words);

    const std::string basis = "оплата счета № " + header.fieldByName("НОМЕР_Ф").asString() + "            от " +
                              header.fieldByName("ДАТА_РАЗ").asString();
    const std::string client = header.fieldByName("КЛИЕНТ").asString();

    form.QRLabel70.text = form.QRLabel71.text = firm;
    form.QRLabel14.text = request.okpo;
    form.QRLabel72.text = vatText;
    form.QRLabel45.text.clear();
    form.QRLabel59.text.clear();
    form.QRLabel51.text = form.QRLabel46.text = request.orderDate;
    form.QRLabel47.text = form.QRLabel65.text = amountText;
    form.QRLabel40.text = form.QRLabel60.text = client;
    form.QRLabel41.text = form.QRLabel64.text = basis;
    form.QRLabel42.text = words;
    form.QRLabel9.text = " в т.ч. НДС " + vatRatesText(vat.rates, true) + " " + vatText + " руб.";
    form.QRLabel54.text = "С НДС " + vatRatesText(vat.rates, false);
    form.QRLabel61.text = wordLines[0];
    form.QRLabel63.text = wordLines[1];
    form.QRLabel68.text = wordLines[2];
    placeReceiptAmountRow(form);

    TableCursor requisites(dm.Table12);
    ReportData data;
    data.add(kCashOrderRequisites, requisites);
    return layoutReport(form.QuickReport, data);
}
