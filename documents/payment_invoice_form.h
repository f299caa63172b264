// The invoice for payment (счет на оплату) with its payment QR code: template and filling.
#pragma once

#include <string>

#include "documents/form_data.h"
#include "report/report_page.h"
#include "report/report_template.h"
#include "rules/payment_qr.h"

// Portrait: the seller's bank box, «Счет на оплату № … от …», the supplier and the buyer,
// the basis, the lines, «Итого», the VAT per rate or «Без налога (НДС)», «Всего к оплате»,
// the count and the amount in words, the signatures and the payment QR code.
ReportTemplate paymentInvoiceTemplate();

// What the QR code of the invoice carries: the seller's bank details, the total in kopecks
// and the purpose naming the invoice and its VAT ("Оплата по счету № 15 от 03.01.2027, в т.ч.
// НДС 22% 2200-00"; "НДС не облагается" for a sale free of it).
PaymentDetails paymentDetails(const FormData& data);

// The invoice laid out; bank details that cannot go into a code (PaymentQrError) leave the
// code out, and a note in its place says why.
LaidOutReport layOutPaymentInvoice(const ReportTemplate& tpl, const FormData& data);
