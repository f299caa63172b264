// Today's VAT invoice (the form of the government's decree in its current edition) and the universal transfer document built on it: templates and their filling.
#include "documents/vat_invoice_form.h"

#include <string>
#include <vector>

#include "documents/form_parts.h"

namespace {

// The texts of the forms, as the law words them.
constexpr const char* kDecreeCaption =
    "Приложение № 1 к постановлению Правительства Российской Федерации от 26 декабря 2011 г. № 1137 "
    "(в редакции постановления Правительства Российской Федерации от 23 января 2026 г. № 26)";
constexpr const char* kAdvanceCaption =
    "К счету-фактуре (счетам-фактурам), выставленному (выставленным) при получении оплаты, частичной оплаты или "
    "иных платежей в счет предстоящих поставок товаров (выполнения работ, оказания услуг), передачи имущественных "
    "прав №";
constexpr const char* kOrganisationHead = "Руководитель организации или иное уполномоченное лицо";
constexpr const char* kOrganisationAccountant = "Главный бухгалтер или иное уполномоченное лицо";
constexpr const char* kEntrepreneur = "Индивидуальный предприниматель или иное уполномоченное лицо";
constexpr const char* kEntrepreneurRegistration =
    "(основной государственный регистрационный номер индивидуального предпринимателя и дата присвоения такого "
    "номера)";
constexpr const char* kRule = "____________________________________________________________";

constexpr double kWidth = 1062;   // between the margins of landscape A4
constexpr int kText = 11;         // 8 pt
constexpr int kSmall = 8;         // 6 pt
constexpr int kCell = 9;          // 7 pt

const char* const kUnit = "Единица измерения";
const char* const kCountry = "Страна происхождения товара";
const char* const kTraced =
    "Количественная единица измерения товара, используемая в целях осуществления прослеживаемости";

std::vector<FormColumn> columns(bool transfer) {
    std::vector<FormColumn> c;
    if (transfer) c.push_back({"GoodsCode", 40, "Код товара/ работ, услуг", "А", nullptr, Alignment::Left, true});
    const std::vector<FormColumn> invoice = {
        {"Row", 22, "№ п/п", "1", nullptr, Alignment::Center},
        {"Name", 0, "Наименование товара (описание выполненных работ, оказанных услуг), имущественного права", "1а",
         nullptr, Alignment::Left, true},
        {"KindCode", 36, "Код вида товара", "1б", nullptr, Alignment::Center},
        {"UnitCode", 30, "код", "2", kUnit, Alignment::Center},
        {"UnitName", 44, "условное обозначение (национальное)", "2а", kUnit, Alignment::Center},
        {"Quantity", 48, "Количество (объем)", "3", nullptr, Alignment::Right},
        {"Price", 62, "Цена (тариф) за единицу измерения", "4", nullptr, Alignment::Right},
        {"Net", 74, "Стоимость товаров (работ, услуг), имущественных прав без налога - всего", "5", nullptr,
         Alignment::Right},
        {"Excise", 50, "В том числе сумма акциза", "6", nullptr, Alignment::Center},
        {"Rate", 38, "Налоговая ставка", "7", nullptr, Alignment::Center},
        {"Vat", 66, "Сумма налога, предъявляемая покупателю", "8", nullptr, Alignment::Right},
        {"Gross", 76, "Стоимость товаров (работ, услуг), имущественных прав с налогом - всего", "9", nullptr,
         Alignment::Right},
        {"CountryCode", 40, "цифровой код", "10", kCountry, Alignment::Center},
        {"CountryName", 56, "краткое наименование", "10а", kCountry, Alignment::Center, true},
        {"Declaration", 112,
         "Регистрационный номер декларации на товары или регистрационный номер партии товара, подлежащего "
         "прослеживаемости",
         "11", nullptr, Alignment::Center, true},
        {"TracedUnitCode", 32, "код", "12", kTraced, Alignment::Center},
        {"TracedUnitName", 44, "условное обозначение", "12а", kTraced, Alignment::Center},
        {"TracedQuantity", 64,
         "Количество товара, подлежащего прослеживаемости, в количественной единице измерения товара, используемой в "
         "целях осуществления прослеживаемости",
         "13", nullptr, Alignment::Center},
    };
    c.insert(c.end(), invoice.begin(), invoice.end());
    return c;
}

// The header: the decree's caption, lines (1) and (1а), then (2) to (8) from `x` on.
double addHeader(ReportBand& t, double x, bool transfer) {
    t.add(label("DecreeCaption", kWidth - 330, 0, kDecreeCaption, formFont(kSmall)).sized(330, 30).wrapped(false));
    const ReportFont title = formFont(13).withBold();
    const double y1 = 30;
    t.add(label("TitleCaption", x, y1, transfer ? "Счет-фактура №" : "СЧЕТ-ФАКТУРА №", title));
    t.add(dataField("Number", x + 130, y1, kFormRecord, "Number", title).sized(100, 0).aligned(Alignment::Center));
    t.add(horizontalLine("NumberRule", x + 130, y1 + 16, 100, 0));
    t.add(label("DateCaption", x + 238, y1, "от", title));
    t.add(dataField("Date", x + 262, y1, kFormRecord, "Date", title).sized(110, 0).aligned(Alignment::Center));
    t.add(horizontalLine("DateRule", x + 262, y1 + 16, 110, 0));
    t.add(label("TitleNumber", x + 380, y1 + 2, "(1)", formFont(kText)));
    const double y2 = y1 + 20;
    t.add(label("CorrectionCaption", x, y2, transfer ? "Исправление №" : "ИСПРАВЛЕНИЕ №", formFont(kText).withBold()));
    t.add(dataField("CorrectionNumber", x + 130, y2, kFormRecord, "CorrectionNumber", formFont(kText))
              .sized(100, 0)
              .aligned(Alignment::Center));
    t.add(horizontalLine("CorrectionNumberRule", x + 130, y2 + 14, 100, 0));
    t.add(label("CorrectionDateCaption", x + 238, y2, "от", formFont(kText).withBold()));
    t.add(dataField("CorrectionDate", x + 262, y2, kFormRecord, "CorrectionDate", formFont(kText))
              .sized(110, 0)
              .aligned(Alignment::Center));
    t.add(horizontalLine("CorrectionDateRule", x + 262, y2 + 14, 110, 0));
    t.add(label("CorrectionNumberLabel", x + 380, y2, "(1а)", formFont(kText)));

    struct Line {
        const char* field;
        const char* caption;
        const char* number;
    };
    const Line lines[] = {
        {"Seller", "Продавец:", "(2)"},
        {"SellerAddress", "Адрес:", "(2а)"},
        {"SellerInnKpp", "ИНН/КПП продавца:", "(2б)"},
        {"Shipper", "Грузоотправитель и его адрес:", "(3)"},
        {"Consignee", "Грузополучатель и его адрес:", "(4)"},
        {"PaymentDocument", "К платежно-расчетному документу", "(5)"},
        {"ShipmentDocument", "Документ об отгрузке: наименование, № п/п", "(5а)"},
        {"AdvanceInvoices", kAdvanceCaption, "(5б)"},
        {"Buyer", "Покупатель:", "(6)"},
        {"BuyerAddress", "Адрес:", "(6а)"},
        {"BuyerInnKpp", "ИНН/КПП покупателя:", "(6б)"},
        {"Currency", "Валюта: наименование, код", "(7)"},
        {"StateContract", "Идентификатор государственного контракта, договора (соглашения) (при наличии)", "(8)"},
    };
    const double valueX = x + 230;
    const double ruleEnd = kWidth - 34;
    double y = y2 + 20;
    for (const Line& l : lines) {
        if (l.caption == kAdvanceCaption) {
            // The long caption of (5б) over the whole width, its numbers on the line below.
            t.add(label("AdvanceInvoicesCaption", x, y, l.caption, formFont(kSmall)).sized(ruleEnd - x, 0));
            y += 10;
            addHeaderLine(t, l.field, x, y, "", valueX, ruleEnd, l.number, kText);
        } else if (std::string(l.field) == "StateContract") {
            t.add(label("StateContractCaption", x, y + 2, l.caption, formFont(kSmall)));
            addHeaderLine(t, l.field, x, y, "", x + 330, ruleEnd, l.number, kText);
        } else {
            addHeaderLine(t, l.field, x, y, l.caption, valueX, ruleEnd, l.number, kText);
        }
        y += 15;
    }
    return y;
}

// The status box of the transfer document at the top left, beside the header lines.
void addStatusBox(ReportBand& t, double height) {
    const ReportFont f = formFont(kText);
    t.add(box("StatusFrame", 0, 30, 150, height - 30));
    t.add(label("TransferTitle", 4, 34, "Универсальный передаточный документ", ReportFont(f).withBold()).sized(142, 28).wrapped(false));
    t.add(label("StatusCaption", 4, 70, "Статус:", formFont(kText)));
    t.add(box("StatusBox", 52, 66, 24, 20));
    t.add(dataField("Status", 52, 70, kFormRecord, "Status", formFont(13).withBold()).sized(24, 0).aligned(Alignment::Center));
    t.add(label("StatusLegend1", 4, 94, "1 – счет-фактура и передаточный документ (акт)", formFont(kSmall)).sized(142, 20).wrapped(false));
    t.add(label("StatusLegend2", 4, 116, "2 – передаточный документ (акт)", formFont(kSmall)).sized(142, 0).wrapped(false));
    t.add(label("SheetsCaption", 4, 140, "Документ составлен на", formFont(kSmall)));
    t.add(systemData("Sheets", 100, 140, SystemValue::PageCount, formFont(kSmall)));
    t.add(label("SheetsUnit", 112, 140, "листах", formFont(kSmall)));
}

// A signature: a rule with what is signed under it.
void signatureRule(ReportBand& s, const std::string& name, double x, double y, double width, const char* under) {
    s.add(horizontalLine(name + "Rule", x, y + 12, width, 0));
    s.add(label(name + "Under", x, y + 14, under, formFont(kSmall)).sized(width, 0).aligned(Alignment::Center));
}

// The signatures: the head (or the entrepreneur) on the left, the chief accountant (or the
// entrepreneur's registration) on the right; which texts the record gives decides.
double addSignatures(ReportBand& s, double y) {
    const ReportFont f = formFont(kCell);
    s.add(dataField("SignLeftCaption", 0, y, kFormRecord, "SignLeftCaption", f).sized(200, 26).wrapped(false));
    signatureRule(s, "SignLeftSignature", 210, y + 4, 100, "(подпись)");
    s.add(dataField("SignLeftName", 320, y + 4, kFormRecord, "SignLeftName", f).sized(170, 0).aligned(Alignment::Center));
    signatureRule(s, "SignLeftName", 320, y + 4, 170, "(ф.и.о.)");

    s.add(dataField("SignRightCaption", 530, y, kFormRecord, "SignRightCaption", f).sized(190, 26).wrapped(false));
    s.add(dataField("SignRightSignature", 730, y + 4, kFormRecord, "SignRightSignature", f).sized(100, 0));
    s.add(dataField("SignRightSignatureUnder", 730, y + 18, kFormRecord, "SignRightSignatureUnder", formFont(kSmall))
              .sized(100, 0)
              .aligned(Alignment::Center));
    s.add(dataField("SignRightNameRule", 840, y + 4, kFormRecord, "SignRightNameRule", f).sized(kWidth - 840, 0));
    s.add(dataField("SignRightName", 840, y + 2, kFormRecord, "SignRightName", f)
              .sized(kWidth - 840, 0)
              .aligned(Alignment::Center)
              .seeThrough());
    s.add(dataField("SignRightNameUnder", 840, y + 18, kFormRecord, "SignRightNameUnder", formFont(kSmall))
              .sized(kWidth - 840, 20)
              .aligned(Alignment::Center)
              .wrapped(false));
    return y + 44;
}

// A person of the transfer part: position, signature and name on rules, the line number after.
void personLine(ReportBand& s, const std::string& name, double x, double y, double width, const char* caption,
                const char* number) {
    s.add(label(name + "Caption", x, y, caption, formFont(kSmall)).sized(width, 0));
    const double w = (width - 40) / 3;
    signatureRule(s, name + "Position", x, y + 10, w - 6, "(должность)");
    signatureRule(s, name + "Signature", x + w, y + 10, w - 6, "(подпись)");
    signatureRule(s, name + "Person", x + 2 * w, y + 10, w - 6, "(ф.и.о.)");
    s.add(label(name + "Number", x + width - 30, y + 12, number, formFont(kSmall)));
}

// A line of the transfer part with a value from the record on a rule.
void valueLine(ReportBand& s, const std::string& field, double x, double y, double width, const char* caption,
               const char* under, const char* number) {
    s.add(label(field + "Caption", x, y, caption, formFont(kSmall)).sized(width, 0));
    s.add(dataField(field, x, y + 10, kFormRecord, field, formFont(kCell)).sized(width - 34, 0));
    s.add(horizontalLine(field + "Rule", x, y + 22, width - 34, 0));
    if (under) s.add(label(field + "Under", x, y + 24, under, formFont(kSmall)).sized(width - 34, 0).aligned(Alignment::Center));
    s.add(label(field + "Number", x + width - 30, y + 12, number, formFont(kSmall)));
}

void addTransferPart(ReportBand& s, double y) {
    s.add(horizontalLine("TransferTopRule", 0, y, kWidth, 0));
    y += 4;
    valueLine(s, "TransferBasis", 0, y, kWidth, "Основание передачи (сдачи) / получения (приемки)",
              "(договор; доверенность и др.)", "[8]");
    y += 36;
    valueLine(s, "Transport", 0, y, kWidth, "Данные о транспортировке и грузе",
              "(транспортная накладная, поручение экспедитору, экспедиторская / складская расписка и др. / масса нетто/ брутто груза, если не приведены ссылки на транспортные документы, содержащие эти сведения)",
              "[9]");
    y += 44;
    const double half = kWidth / 2 - 6;
    const double right = kWidth / 2 + 6;
    s.add(verticalLine("TransferMiddle", kWidth / 2, y, 170));
    personLine(s, "Handed", 0, y, half, "Товар (груз) передал / услуги, результаты работ, права сдал", "[10]");
    personLine(s, "Received", right, y, half, "Товар (груз) получил / услуги, результаты работ, права принял", "[15]");
    y += 38;
    s.add(label("ShippedDateCaption", 0, y, "Дата отгрузки, передачи (сдачи)", formFont(kSmall)));
    s.add(label("ShippedDate", 180, y, "«____» ______________ 20___ г.", formFont(kCell)));
    s.add(label("ShippedDateNumber", half - 30, y, "[11]", formFont(kSmall)));
    s.add(label("ReceivedDateCaption", right, y, "Дата получения (приемки)", formFont(kSmall)));
    s.add(label("ReceivedDate", right + 180, y, "«____» ______________ 20___ г.", formFont(kCell)));
    s.add(label("ReceivedDateNumber", right + half - 30, y, "[16]", formFont(kSmall)));
    y += 16;
    valueLine(s, "ShippedOther", 0, y, half, "Иные сведения об отгрузке, передаче",
              "(ссылки на неотъемлемые приложения, сопутствующие документы, иные документы и т.п.)", "[12]");
    valueLine(s, "ReceivedOther", right, y, half, "Иные сведения о получении, приемке",
              "(информация о наличии/отсутствии претензии; ссылки на неотъемлемые приложения, и другие документы и т.п.)",
              "[17]");
    y += 36;
    personLine(s, "SellerResponsible", 0, y, half, "Ответственный за правильность оформления факта хозяйственной жизни",
               "[13]");
    personLine(s, "BuyerResponsible", right, y, half,
               "Ответственный за правильность оформления факта хозяйственной жизни", "[18]");
    y += 38;
    valueLine(s, "SellerSubject", 0, y, half,
              "Наименование экономического субъекта – составителя документа (в т.ч. комиссионера / агента)",
              "(может не заполняться при проставлении печати в М.П., может быть указан ИНН / КПП)", "[14]");
    valueLine(s, "BuyerSubject", right, y, half, "Наименование экономического субъекта – составителя документа",
              "(может не заполняться при проставлении печати в М.П., может быть указан ИНН / КПП)", "[19]");
    y += 40;
    s.add(label("SellerStamp", 0, y, "М.П.", formFont(kText)));
    s.add(label("BuyerStamp", right, y, "М.П.", formFont(kText)));
}

ReportTemplate formOf(bool transfer) {
    ReportTemplate t = formTemplate(transfer ? "TransferDocumentForm" : "VatInvoiceForm",
                                    transfer ? "Универсальный передаточный документ" : "Счет-фактура",
                                    Orientation::Landscape);
    ReportBand& title = t.addBand(BandKind::Title, 0, "TitleBand");
    const double x = transfer ? 160 : 0;
    const double bottom = addHeader(title, x, transfer);
    if (transfer) addStatusBox(title, bottom);
    title.height = bottom + 4;

    ReportBand& header = t.addBand(BandKind::ColumnHeader, 0, "ColumnHeaderBand");
    ReportBand& detail = t.addBand(BandKind::Detail, 13, "DetailBand");
    addPageNumber(header, kWidth, 0, kSmall);
    FormTable table;
    table.x = 0;
    table.width = kWidth;
    table.top = 12;
    table.headingHeight = 110;
    table.groupHeight = 46;
    table.numberHeight = 11;
    table.lineHeight = 13;
    table.headingFont = kSmall;
    table.lineFont = kCell;
    const std::vector<FormColumn> cols = columns(transfer);
    const std::vector<double> edges = addFormColumns(header, detail, cols, table);
    header.height = table.top + table.headingHeight + table.numberHeight;

    ReportBand& s = t.addBand(BandKind::Summary, 0, "SummaryBand");
    // «Всего к оплате»: under columns 5 to 9, the caption over the columns before them.
    const std::size_t net = transfer ? 8 : 7;   // the index of column 5
    const ReportFont bold = formFont(kCell).withBold();
    s.add(box("TotalCaptionBox", edges[0], 0, edges[net] - edges[0], 14));
    s.add(label("TotalCaption", edges[0] + 2, 1, "Всего к оплате (9)", bold));
    const char* const totals[] = {"TotalNet", "TotalExcise", "TotalRate", "TotalVat", "TotalGross"};
    for (std::size_t k = 0; k < 5; ++k) {
        const double bx = edges[net + k];
        const double bw = edges[net + k + 1] - bx;
        s.add(box(std::string(totals[k]) + "Box", bx, 0, bw, 14));
        const bool cross = k == 1 || k == 2;
        s.add(dataField(totals[k], bx + 2, 1, kFormRecord, totals[k], bold)
                  .sized(bw - 4, 0)
                  .aligned(cross ? Alignment::Center : Alignment::Right));
    }
    double y = addSignatures(s, 26);
    if (transfer) {
        addTransferPart(s, y);
        y += 300;
    }
    s.height = y;
    return t;
}

// What both forms print of `data`: the header lines, the lines, the totals, the signatures.
FormRecord invoiceRecord(const FormData& d, bool transfer) {
    FormRecord r;
    r.set("Number", d.number);
    r.set("Date", d.date);
    r.set("CorrectionNumber", orDash(d.correctionNumber));
    r.set("CorrectionDate", orDash(d.correctionDate));
    r.set("Seller", d.seller.name);
    r.set("SellerAddress", d.seller.address);
    r.set("SellerInnKpp", d.seller.innKpp());
    r.set("Shipper", d.shipperIsSeller ? std::string("он же") : orDash(d.shipper.name + (d.shipper.address.empty() ? "" : ", " + d.shipper.address)));
    std::string consignee = d.consignee.name;
    if (!d.consignee.address.empty()) consignee += (consignee.empty() ? "" : ", ") + d.consignee.address;
    r.set("Consignee", orDash(consignee));
    r.set("PaymentDocument", d.paymentDocument.empty() ? std::string("№ — от —") : d.paymentDocument);
    std::string shipment = d.shipmentDocument;
    if (shipment.empty() && !d.lines.empty()) {
        const std::string rows = d.lines.size() == 1 ? "1" : "1–" + std::to_string(d.lines.size());
        shipment = std::string(transfer ? "Универсальный передаточный документ" : "Товарная накладная") + "; № п/п " +
                   rows + " № " + d.number + " от " + d.date;
    }
    r.set("ShipmentDocument", orDash(shipment));
    r.set("AdvanceInvoices", d.advanceInvoices.empty() ? std::string("№ — от —") : d.advanceInvoices);
    r.set("Buyer", d.buyer.name);
    r.set("BuyerAddress", d.buyer.address);
    r.set("BuyerInnKpp", d.buyer.innKpp());
    r.set("Currency", d.currencyName + ", " + d.currencyCode);
    r.set("StateContract", orDash(d.stateContract));

    const bool allFree = d.totals.allExempt();
    r.set("TotalNet", moneyText(d.totals.net()));
    r.set("TotalExcise", "X");
    r.set("TotalRate", "X");
    r.set("TotalVat", allFree ? std::string("без НДС") : moneyText(d.totals.vat()));
    r.set("TotalGross", moneyText(d.totals.gross()));

    if (d.sellerIsEntrepreneur) {
        r.set("SignLeftCaption", kEntrepreneur);
        r.set("SignLeftName", d.director);
        r.set("SignRightCaption", "");
        r.set("SignRightSignature", "");
        r.set("SignRightSignatureUnder", "");
        r.set("SignRightNameRule", kRule);
        r.set("SignRightName", d.sellerRegistration);
        r.set("SignRightNameUnder", kEntrepreneurRegistration);
    } else {
        r.set("SignLeftCaption", kOrganisationHead);
        r.set("SignLeftName", d.director);
        r.set("SignRightCaption", kOrganisationAccountant);
        r.set("SignRightSignature", kRule);
        r.set("SignRightSignatureUnder", "(подпись)");
        r.set("SignRightNameRule", kRule);
        r.set("SignRightName", d.accountant);
        r.set("SignRightNameUnder", "(ф.и.о.)");
    }
    if (transfer) {
        r.set("Status", d.sellerPaysVat ? "1" : "2");
        r.set("TransferBasis", orDash(d.basis));
        r.set("Transport", "");
        r.set("ShippedOther", "");
        r.set("ReceivedOther", "");
        r.set("SellerSubject", d.seller.name + (d.seller.innKpp().empty() ? "" : ", ИНН/КПП " + d.seller.innKpp()));
        r.set("BuyerSubject", d.buyer.name + (d.buyer.innKpp().empty() ? "" : ", ИНН/КПП " + d.buyer.innKpp()));
    }
    return r;
}

std::vector<FormRecord> invoiceLines(const FormData& d, bool transfer) {
    std::vector<FormRecord> rows;
    rows.reserve(d.lines.size());
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        const FormLine& l = d.lines[i];
        FormRecord r;
        if (transfer) r.set("GoodsCode", l.code);
        r.set("Row", std::to_string(i + 1));
        r.set("Name", l.name);
        r.set("KindCode", orDash(l.kindCode));
        r.set("UnitCode", orDash(l.unitCode));
        r.set("UnitName", orDash(l.unitName));
        r.set("Quantity", quantityText(l.quantity));
        r.set("Price", moneyText(l.amounts.price));
        r.set("Net", moneyText(l.amounts.net));
        r.set("Excise", l.excise < 0 ? std::string("без акциза") : moneyText(l.excise));
        r.set("Rate", l.rate.text());
        r.set("Vat", l.rate.exempt ? std::string("без НДС") : moneyText(l.amounts.vat));
        r.set("Gross", moneyText(l.amounts.gross));
        r.set("CountryCode", orDash(l.countryCode));
        r.set("CountryName", orDash(l.countryName));
        r.set("Declaration", orDash(l.declaration));
        r.set("TracedUnitCode", kDash);
        r.set("TracedUnitName", kDash);
        r.set("TracedQuantity", kDash);
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace

ReportTemplate vatInvoiceTemplate() { return formOf(false); }
ReportTemplate transferDocumentTemplate() { return formOf(true); }

LaidOutReport layOutVatInvoice(const ReportTemplate& tpl, const FormData& data) {
    return layOutForm(tpl, invoiceRecord(data, false), invoiceLines(data, false));
}

LaidOutReport layOutTransferDocument(const ReportTemplate& tpl, const FormData& data) {
    return layOutForm(tpl, invoiceRecord(data, true), invoiceLines(data, true));
}
