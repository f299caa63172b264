// The cash receipt order template QRListForm: the order of the unified form KO-1 and its tear-off receipt on one portrait page.
#pragma once

#include "report/report_template.h"

// The data set the requisite fields read: the current record of the firm's requisites
// (post_r.dbf), named after the data source that shows it.
inline constexpr const char* kCashOrderRequisites = "DataSource12";

// The template of the cash receipt order ("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР" with its "КВИТАНЦИЯ").
// One band, Detail, printed once at the top of a portrait page: the order on the left, a
// double cut line, the receipt on the right. Every component is a member under its name
// and is found in the template by it. It lives for the whole run: the filled labels keep
// the texts of the last order until the next one, the fonts those the font settings gave.
class TQRListForm {
public:
    TQRListForm();
    TQRListForm(const TQRListForm&) = delete;
    TQRListForm& operator=(const TQRListForm&) = delete;

    ReportTemplate QuickReport;
    ReportBand& Detail;

    // Labels, boxes and lines, the requisite fields (QRDBText1 and 3: БУХГАЛТЕР, QRDBText2 and
    // 4: КАССИР). The labels the order fills: QRLabel70 and 71 the firm, QRLabel14 the OKPO
    // code, QRLabel45 and 59 the document number (left empty), QRLabel46 and 51 the order
    // date, QRLabel47 and 65 the amount, QRLabel72 the VAT amount, QRLabel40 and 60 the
    // client, QRLabel41 and 64 the basis, QRLabel42 the words (QRLabel81 on the rule above it
    // takes their first line when they need two), QRLabel61, 63 and 68 the words in three
    // receipt lines, QRLabel9 the VAT line, QRLabel54 the receipt's rate text.
    ReportItem &QRLabel1, &QRLabel2, &QRLabel3, &QRLabel4, &QRLabel5, &QRLabel6;
    ReportItem &QRLabel7, &QRLabel8, &QRLabel9, &QRLabel10, &QRLabel11, &QRLabel12;
    ReportItem &QRLabel13, &QRLabel14, &QRLabel15, &QRLabel16, &QRLabel17, &QRLabel18;
    ReportItem &QRLabel19, &QRLabel20, &QRLabel21, &QRLabel22, &QRLabel23, &QRLabel24;
    ReportItem &QRLabel25, &QRLabel26, &QRLabel27, &QRLabel28, &QRLabel29, &QRLabel30;
    ReportItem &QRLabel31, &QRLabel32, &QRLabel33, &QRLabel34, &QRLabel35, &QRLabel36;
    ReportItem &QRLabel37, &QRLabel38, &QRLabel39, &QRLabel40, &QRLabel41, &QRLabel42;
    ReportItem &QRLabel43, &QRLabel44, &QRLabel45, &QRLabel46, &QRLabel47, &QRLabel48;
    ReportItem &QRLabel49, &QRLabel50, &QRLabel51, &QRLabel52, &QRLabel54, &QRLabel55;
    ReportItem &QRLabel56, &QRLabel57, &QRLabel58, &QRLabel59, &QRLabel60, &QRLabel61;
    ReportItem &QRLabel62, &QRLabel63, &QRLabel64, &QRLabel65, &QRLabel66, &QRLabel67;
    ReportItem &QRLabel68, &QRLabel69, &QRLabel70, &QRLabel71, &QRLabel72, &QRLabel73;
    ReportItem &QRLabel74, &QRLabel75, &QRLabel76, &QRLabel77, &QRLabel80, &QRLabel81, &QRShape1;
    ReportItem &QRShape2, &QRShape3, &QRShape4, &QRShape5, &QRShape6, &QRShape7;
    ReportItem &QRShape8, &QRShape9, &QRShape10, &QRShape11, &QRShape12, &QRShape13;
    ReportItem &QRShape14, &QRShape15, &QRShape16, &QRShape17, &QRShape18, &QRShape19;
    ReportItem &QRShape20, &QRShape21, &QRShape22, &QRShape23, &QRShape24, &QRShape25;
    ReportItem &QRDBText1, &QRDBText2, &QRDBText3, &QRDBText4;
};

// The template instance of the program; set while the program runs.
extern TQRListForm* QRListForm;
