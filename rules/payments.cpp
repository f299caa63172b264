// Payments on the current invoice: "Оплачено все", and the arithmetic and storing of the window "Проплата".
#include "rules/payments.h"

#include <cstdint>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/messages.h"
#include "data/money.h"
#include "data/table.h"
#include "data/text_format.h"

namespace {

// A text of the window as an amount: converted with the regional settings, rounded to 2 places.
Money amountOf(const std::string& text) { return RoundFixed(parseFloat(text), 2); }

// The total and the paid display show their fields: an empty one (never totalled, never
// paid) counts as 0, as an empty numeric field does everywhere else. They go empty as soon
// as the header is edited, for example when a payment date is typed in the window.
Money displayedAmount(const std::string& text) { return trimBlanks(text).empty() ? Money(0) : amountOf(text); }

}  // namespace

void payInFull(TDM& dm, Messages& messages) {
    if (!messages.askYesNo("Установить отметку о оплате фактуры ?")) return;
    TTable& header = dm.Table6;
    header.edit();
    header.fieldByName("ОПЛАТА_С").setAsString(header.fieldByName("СУМ_С_НДС").asString());
    header.fieldByName("ОПЛАТА_Д").setAsString(formatDate(today()));
    header.post();
}

std::string paymentTotalText(const std::string& paidText, const std::string& typedText) {
    long double probe = 0;
    if (!tryParseFloat(typedText, probe)) return "0";
    const Money paid = displayedAmount(paidText);
    const Money typed = amountOf(typedText);
    return formatFixed(paid + typed, 2, decimalSeparator());
}

void storePayment(TDM& dm, const PaymentTexts& texts, const std::string& keyText, Messages& messages) {
    // All four must be numbers before anything is stored; only paid and typed are used.
    displayedAmount(texts.total);
    const Money paid = displayedAmount(texts.paid);
    const Money typed = amountOf(texts.typed);
    amountOf(texts.after);
    const Money newPaid = paid + typed;

    TTable& header = dm.Table6;
    if (header.state() != TableState::Edit) header.edit();
    header.fieldByName("ОПЛАТА_С").setAsFloat(static_cast<double>(newPaid.value()));
    if (header.state() == TableState::Edit) header.post();

    const std::int64_t key = parseInteger(keyText);

    // Read both tables afresh from their files; the components keep order and filter.
    header.close();
    header.open();
    dm.Table7.close();
    dm.Table7.open();

    Goto_Key_I(header, "ЗАКАЗ", "ЗАКАЗ", key, true, messages);
}
