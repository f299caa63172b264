// Today's VAT invoice (the form of the government's decree in its current edition) and the universal transfer document built on it: templates and their filling.
#pragma once

#include "documents/form_data.h"
#include "report/report_page.h"
#include "report/report_template.h"

// The VAT invoice: landscape, header lines (1) to (8), the numbered columns 1 to 13,
// «Всего к оплате», the signatures of an organisation or of an entrepreneur.
ReportTemplate vatInvoiceTemplate();
// The universal transfer document: the same with the «Статус» box, the column «А» and the
// transfer part, lines [8] to [19].
ReportTemplate transferDocumentTemplate();

// The VAT invoice of `data` laid out over `tpl` (made by vatInvoiceTemplate, fonts as the
// user set them).
LaidOutReport layOutVatInvoice(const ReportTemplate& tpl, const FormData& data);
// The universal transfer document: status 1 for a seller who charges VAT, status 2
// (a transfer document alone) for one who does not.
LaidOutReport layOutTransferDocument(const ReportTemplate& tpl, const FormData& data);
