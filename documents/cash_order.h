// The cash receipt order filled from the current invoice: the amount, the VAT it includes, the basis, the words and their receipt lines.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/money.h"
#include "report/report_page.h"

class InvoiceRules;
class TQRListForm;
class TTable;

// What the window hands the order: the texts it does not take from the tables.
struct CashOrderRequest {
    std::string orderDate;   // the date of the order as the order-date editor shows it
    std::string okpo;        // the organisation's OKPO code
};

// The VAT an invoice total includes. Each rate's share is worked out from the sum of that
// rate's lines and rounded to kopecks; the VAT is their sum. An invoice of one rate gets
// total − total / (1 + rate / 100), rounded to kopecks.
struct IncludedVat {
    Extended amount = 0;
    // The rates whose lines add up to something, highest first; when none does, the rate of
    // the last line (0 for an invoice without lines).
    std::vector<int> rates;
};

// The VAT of invoice lines: `lines` walked from its first record, each line's СУММА put to
// the share of its НДС; `total` is the invoice total the order prints. The table does not
// move.
IncludedVat includedVat(TTable& lines, Extended total);

// The rates as the order names them: "20 %", "20 %, 10 %"; the receipt's form has no blank
// before the sign: "20%", "20%, 10%".
std::string vatRatesText(const std::vector<int>& rates, bool blankBeforeSign);

// The words broken into three lines for the narrow receipt, by the count c of blanks in the
// text (every blank counts) and their places p1, p2, ... from 1: with 11 or more, the
// characters 1 to p4, p4 to p7 − 1, and p7 to the end; with 8 to 10, 1 to p4 and p4 to the
// end; with 6 or 7, 1 to p3 and p3 to the end; with fewer, the whole text. The blank at a
// break ends one line and starts the next; the blank p7 only starts line 3.
std::array<std::string, 3> receiptWordLines(std::string_view words);

// What "Кассовый ордер" does up to the preview, on the current invoice (the current record of
// the header table Table6):
// 1. the total action of "Сумма": the lines recomputed and the total stored in СУМ_С_НДС;
// 2. the invoice recomputed again, its total rounded to kopecks: the amount, in the general
//    number format with the regional decimal separator (1234.5 as "1234,5" with a comma);
//    the VAT it includes (includedVat) in the same format;
// 3. the words of the amount; an amount outside what can be spelled (AmountInWordsError)
//    ends it here, before any label changes;
// 4. the labels filled: the firm (ПОСТАВЩИК of the current requisites), the OKPO code, the
//    order date, the amount, the VAT, the client, the basis "оплата счета № <number>
//    <twelve blanks>от <invoice date>", the words, the VAT line " в т.ч. НДС <rates> <VAT>
//    руб." and the receipt's "С НДС <rates>"; the document number boxes emptied. No text runs
//    past the end of the order's or the receipt's rules: the words stand on one line of the
//    order, or on two (the rule above theirs taking the first); on the receipt's three lines
//    they are broken by receiptWordLines while its lines fit, else as many words to a line as
//    fit; words that need more lines than the form gives, even so, are set smaller. On the
//    receipt the amount and "руб., в т.ч. НДС" move right as far as a longer rate text needs,
//    and the row is set smaller when it would reach past the receipt. The fonts so changed
//    are the template's again once the page is laid out;
// 5. the page laid out, with the requisite fields read from the current requisites record,
//    titled "Приходный кассовый ордер № <invoice number> от <order date>" and authored by the
//    firm.
// A failing step ends it with the table layer's exception; what was done before stays done.
LaidOutReport cashOrderDocument(InvoiceRules& rules, TQRListForm& form, const CashOrderRequest& request);
