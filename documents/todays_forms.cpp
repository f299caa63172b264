// The list of today's printed forms: each one's name, template and filling, and the templates the program keeps for its run.
#include "documents/todays_forms.h"

#include "documents/document_parts.h"
#include "documents/payment_invoice_form.h"
#include "documents/vat_invoice_form.h"
#include "documents/waybill_form.h"

const std::vector<TodaysForm>& todaysForms() {
    static const std::vector<TodaysForm> forms = {
        {"Счет-фактура (действующая форма)", "Счет-фактура", vatInvoiceTemplate, layOutVatInvoice},
        {"УПД (универсальный передаточный документ)", "УПД", transferDocumentTemplate, layOutTransferDocument},
        {"Товарная накладная ТОРГ-12", "ТОРГ-12", goodsWaybillTemplate, layOutGoodsWaybill},
        {"Счет на оплату с QR-кодом", "Счет на оплату", paymentInvoiceTemplate, layOutPaymentInvoice},
    };
    return forms;
}

TodaysFormTemplates::TodaysFormTemplates() {
    for (const TodaysForm& f : todaysForms()) templates_.push_back(f.makeTemplate());
}

std::vector<ReportTemplate*> TodaysFormTemplates::all() {
    std::vector<ReportTemplate*> out;
    for (ReportTemplate& t : templates_) out.push_back(&t);
    return out;
}

LaidOutReport TodaysFormTemplates::layOut(std::size_t form, const FormData& data) const {
    const TodaysForm& f = todaysForms().at(form);
    LaidOutReport report = f.layOut(templates_.at(form), data);
    // A saved PDF is titled by its document, number and date, and authored by the firm.
    nameDocument(report, f.document, data.number, data.date, data.seller.name);
    return report;
}
