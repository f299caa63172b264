// The waybill template QRMDForm1: portrait, over the print tables and the firm's requisites; and the waybill button's document.
#pragma once

#include "report/report_page.h"
#include "report/report_template.h"

class PrintPreparation;

// The template of the waybill ("Накладная №"). It lives for the whole run; the number is set
// before every preview.
class TQRMDForm1 {
public:
    TQRMDForm1();
    TQRMDForm1(const TQRMDForm1&) = delete;
    TQRMDForm1& operator=(const TQRMDForm1&) = delete;

    ReportTemplate QuickReport;
    ReportItem& QRLabel51;   // the invoice number
};

// The template instance of the program; set while the program runs.
extern TQRMDForm1* QRMDForm1;

// What "Накладная" does up to the preview: runs the print preparation for the current invoice
// (without the message about a missing client: the buyer block then stays empty), sets
// QRLabel51 to the invoice number and lays the waybill out over the print tables, titled
// "Накладная № <number> от <date printed>" and authored by the firm.
LaidOutReport waybillDocument(PrintPreparation& preparation, TQRMDForm1& form);
