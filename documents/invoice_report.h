// The VAT invoice template QRMDForm: landscape, over the print tables and the firm's requisites; and the invoice button's document.
#pragma once

#include <optional>

#include "report/report_page.h"
#include "report/report_template.h"

class Messages;
class PrintPreparation;

// The template of the VAT invoice ("Счет фактура №"). It lives for the whole run: the number
// and the amount in words are set before every preview, the fonts may be changed by the font
// settings, and both hold until the next change.
class TQRMDForm {
public:
    TQRMDForm();
    TQRMDForm(const TQRMDForm&) = delete;
    TQRMDForm& operator=(const TQRMDForm&) = delete;

    ReportTemplate QuickReport;
    ReportItem& QRLabel51;   // the invoice number
    ReportItem& QRLabel44;   // the amount in words
};

// The template instance of the program; set while the program runs.
extern TQRMDForm* QRMDForm;

// What "Счет-фактура" does up to the preview: runs the print preparation; when the invoice
// names no client, shows " Не внесен код клиента! " and returns nothing. Otherwise it sets
// QRLabel51 to the invoice number (НОМЕР_Ф of the current header) and QRLabel44 to the total
// spelled out, and lays the invoice out over the print tables: the template as it stands,
// with two rows more for each share of a rate other than 20 and 10 % (the rows the template
// has), in the look of theirs, the signatures below them; titled "Счет-фактура № <number>
// от <date printed>" and authored by the firm. A total outside what can be spelled
// (AmountInWordsError) ends it before the labels change.
std::optional<LaidOutReport> invoiceDocument(PrintPreparation& preparation, TQRMDForm& form, Messages& messages);
