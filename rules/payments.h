// Payments on the current invoice: "Оплачено все", and the arithmetic and storing of the window "Проплата".
#pragma once

#include <string>

class Messages;
class TDM;

// "Оплачено все": asks "Установить отметку о оплате фактуры ?"; on Yes the current header gets
// its total СУМ_С_НДС as paid sum ОПЛАТА_С (copied through the text forms, so an empty total
// leaves the paid sum empty) and today as payment date ОПЛАТА_Д, and is posted. Any other
// answer changes nothing.
void payInFull(TDM& dm, Messages& messages);

// The text of "Итого" for the paid sum shown and the amount typed: "0" when the typed text is
// no number; otherwise paid + typed, each rounded to 2 places first, with exactly two
// decimals, the regional decimal separator and no thousands separator. An empty paid text
// counts as 0; one that is no number throws ConvertError.
std::string paymentTotalText(const std::string& paidText, const std::string& typedText);

// The four amounts of the window as their controls show them.
struct PaymentTexts {
    std::string total;   // invoice total
    std::string paid;    // paid so far
    std::string typed;   // the amount being paid now
    std::string after;   // "Итого"
};

// "Установить": converts the four texts in the order total, paid, typed, after (each rounded
// to 2 places; an empty total or paid text counts as 0; the first that is no number throws
// ConvertError and nothing is stored), stores
// paid + typed as ОПЛАТА_С of the current header with one post (which also saves any other
// pending change of the header, such as a payment date typed in the window), reads the
// invoice key from `keyText`, closes and reopens the header table and then the line table
// (each keeps its order and filter), and finds the invoice again by ЗАКАЗ; a failed search is
// reported through `messages`. The header table stays in ЗАКАЗ order.
void storePayment(TDM& dm, const PaymentTexts& texts, const std::string& keyText, Messages& messages);
