// The cash receipt order filled from the current invoice: the amount, the VAT it includes, the basis, the words and their receipt lines.
#include "documents/cash_order.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "data/data_module.h"
#include "data/table.h"
#include "data/text_format.h"
#include "rules/amount_in_words.h"
#include "documents/cash_order_report.h"
#include "documents/document_parts.h"
#include "rules/invoice_rules.h"
#include "rules/vat_rates.h"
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

// Where the order's and the receipt's rules end: their texts stay left of it.
constexpr double kOrderRight = 496;
constexpr double kReceiptRight = 758;
// The smallest character height a text of the order is shrunk to (6 pt).
constexpr int kLeastHeight = 8;

// Fonts of labels made smaller for one order and given back once it is laid out, so that the
// template keeps the fonts the font settings gave it.
class FontsOfOneOrder {
public:
    FontsOfOneOrder() = default;
    FontsOfOneOrder(const FontsOfOneOrder&) = delete;
    FontsOfOneOrder& operator=(const FontsOfOneOrder&) = delete;
    ~FontsOfOneOrder() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) it->first->font = it->second;
    }
    void setHeight(ReportItem& item, int height) {
        saved_.emplace_back(&item, item.font);
        item.font.height = height;
    }

private:
    std::vector<std::pair<ReportItem*, ReportFont>> saved_;
};

// A text over `count` lines of `width`: broken at blanks in `font`, or in the largest smaller
// font in which it takes no more lines, down to kLeastHeight; below that the last line takes
// the rest, so that nothing of the text is lost.
struct FittedLines {
    std::vector<std::string> lines;
    int height = 0;
};

FittedLines fitOverLines(FontCache& fonts, ReportFont font, std::string_view text, double width, std::size_t count) {
    FittedLines fitted;
    for (;; --font.height) {
        fitted.lines = fonts.breakLines(font, text, width);
        fitted.height = font.height;
        if (fitted.lines.size() <= count || font.height <= kLeastHeight) break;
    }
    while (fitted.lines.size() > count) {
        std::string last = fitted.lines.back();
        fitted.lines.pop_back();
        fitted.lines.back() += " " + last;
    }
    fitted.lines.resize(count);
    return fitted;
}

double widthOf(FontCache& fonts, const ReportItem& item, int height) {
    ReportFont f = item.font;
    f.height = height;
    return fonts.textWidth(f, QString::fromStdString(item.text));
}

// The amount in words on the order: on the one line of QRLabel42 while it fits before the end
// of the rules; otherwise over two lines, the first on the rule above it (QRLabel81).
void placeOrderWords(TQRListForm& form, FontCache& fonts, FontsOfOneOrder& shrunk, const std::string& words) {
    form.QRLabel81.text.clear();
    form.QRLabel42.text = words;
    const double width = kOrderRight - form.QRLabel42.x;
    if (widthOf(fonts, form.QRLabel42, form.QRLabel42.font.height) <= width) return;
    const FittedLines fitted = fitOverLines(fonts, form.QRLabel42.font, words, width, 2);
    form.QRLabel81.text = fitted.lines[0];
    form.QRLabel42.text = fitted.lines[1];
    if (fitted.height == form.QRLabel42.font.height) return;
    shrunk.setHeight(form.QRLabel81, fitted.height);
    shrunk.setHeight(form.QRLabel42, fitted.height);
}

// The words on the receipt's three lines: broken by the count of their blanks while every
// line so made fits the receipt; otherwise as many words to a line as fit.
void placeReceiptWords(TQRListForm& form, FontCache& fonts, FontsOfOneOrder& shrunk, const std::string& words) {
    ReportItem* lines[] = {&form.QRLabel61, &form.QRLabel63, &form.QRLabel68};
    const double width = kReceiptRight - form.QRLabel61.x;
    const std::array<std::string, 3> byBlanks = receiptWordLines(words);
    bool fit = true;
    for (std::size_t i = 0; i < 3; ++i) {
        lines[i]->text = byBlanks[i];
        fit = fit && widthOf(fonts, *lines[i], lines[i]->font.height) <= width;
    }
    if (fit) return;
    const FittedLines fitted = fitOverLines(fonts, form.QRLabel61.font, words, width, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        lines[i]->text = fitted.lines[i];
        if (fitted.height != lines[i]->font.height) shrunk.setHeight(*lines[i], fitted.height);
    }
}

// The receipt's rows "С НДС ... <amount> руб., в т.ч. НДС" and "<VAT> руб.": each text starts
// at its design place, or further right when the text before it reaches that far; a first row
// that would run past the end of the receipt is set smaller, down to kLeastHeight.
void placeReceiptAmountRow(TQRListForm& form, FontCache& fonts, FontsOfOneOrder& shrunk) {
    constexpr double kAmountX = 600;
    constexpr double kRublesX = 664;
    constexpr double kVatRublesX = 608;
    constexpr double kGap = 4;
    form.QRLabel73.x =
        std::max(kVatRublesX, form.QRLabel72.x + widthOf(fonts, form.QRLabel72, form.QRLabel72.font.height) + kGap);
    const int design = form.QRLabel54.font.height;
    int height = design;
    for (;; --height) {
        form.QRLabel65.x = std::max(kAmountX, form.QRLabel54.x + widthOf(fonts, form.QRLabel54, height) + kGap);
        form.QRLabel69.x = std::max(kRublesX, form.QRLabel65.x + widthOf(fonts, form.QRLabel65, height) + kGap);
        if (form.QRLabel69.x + widthOf(fonts, form.QRLabel69, height) <= kReceiptRight || height <= kLeastHeight) break;
    }
    if (height == design) return;
    for (ReportItem* item : {&form.QRLabel54, &form.QRLabel65, &form.QRLabel69}) shrunk.setHeight(*item, height);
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
    form.QRLabel9.text = " в т.ч. НДС " + vatRatesText(vat.rates, true) + " " + vatText + " руб.";
    form.QRLabel54.text = "С НДС " + vatRatesText(vat.rates, false);
    FontCache fonts;
    FontsOfOneOrder shrunk;
    placeOrderWords(form, fonts, shrunk, words);
    placeReceiptWords(form, fonts, shrunk, words);
    placeReceiptAmountRow(form, fonts, shrunk);

    TableCursor requisites(dm.Table12);
    ReportData data;
    data.add(kCashOrderRequisites, requisites);
    LaidOutReport report = layoutReport(form.QuickReport, data);
    nameDocument(report, "Приходный кассовый ордер", header.fieldByName("НОМЕР_Ф").asString(), request.orderDate, firm);
    return report;
}
