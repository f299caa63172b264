// The VAT invoice template QRMDForm: landscape, over the print tables and the firm's requisites; and the invoice button's document.
#include "documents/invoice_report.h"

#include <string>

#include "data/data_module.h"
#include "data/messages.h"
#include "data/table.h"
#include "data/text_format.h"
#include "rules/amount_in_words.h"
#include "documents/document_parts.h"
#include "documents/print_preparation.h"

TQRMDForm* QRMDForm = nullptr;

namespace {

void addTitle(ReportBand& t) {
    const ReportFont big = courierNew(16).withBold();
    t.add(systemData("ReportTitle", 16, 11, SystemValue::ReportTitle, big));
    t.add(label("QRLabel51", 168, 11, "", ReportFont(big).withUnderline()).sized(90, 0).aligned(Alignment::Center));
    t.add(label("FromLabel", 266, 11, "от", big));
    t.add(dataField("DateField", 295, 11, kPrintHeader, "ДАТА_РАЗ", ReportFont(big).withUnderline()));
    t.add(label("DecreeLabel", 560, 24,
                "Постановление правительства РФ от 29.07.1996 г. № 914 (ред. 19.01.2000)", courierNew(11)));
    t.add(horizontalLine("TitleRule", 15, 41, 1042, 0));

    t.add(label("SupplierLabel", 15, 54, "Поставщик", big));
    t.add(dataField("SupplierField", 112, 54, kFirmRequisites, "ПОСТАВЩИК", big).sized(585, 0));
    addCaptionRow(t, "Address", 80, "Адрес", kFirmRequisites, "АДРЕС");
    addCaptionRow(t, "Phone", 96, "Тел.", kFirmRequisites, "ТЕЛ", 65);
    addCaptionRow(t, "Account", 113, "Р/с №", kFirmRequisites, "РС");
    t.add(label("BankLabel", 263, 113, "в банке", courierNew(12).withBold()));
    t.add(dataField("BankField", 326, 113, kFirmRequisites, "БАНК", courierNew(12).withUnderline()));
    addCaptionRow(t, "CorrAccount", 129, "К/с №", kFirmRequisites, "КС");
    addCaptionRow(t, "Bik", 146, "БИК №", kFirmRequisites, "БИК");
    addCaptionRow(t, "Inn", 163, "ИНН №", kFirmRequisites, "ИНН");

    addCaptionRow(t, "Buyer", 192, "Покупатель:", kPrintHeader, "КЛИЕНТ");
    addCaptionRow(t, "BuyerCity", 209, "Адрес:", kPrintHeader, "ГОРОД");
    t.add(dataField("BuyerAddressField", 262, 209, kPrintHeader, "АДРЕС", courierNew(12).withUnderline()));
    addCaptionRow(t, "BuyerInn", 226, "Инн №:", kPrintHeader, "Н_ИНН");
    addCaptionRow(t, "PaymentDate", 243, "Дата оплаты", kPrintHeader, "ДАТА_ОПЛ");
    addCaptionRow(t, "Remark", 260, "Дополнение", kPrintHeader, "ДОПОЛНЕНИЕ");
}

// The thirteen columns; the two excise columns stay empty.
const DocumentColumn kColumns[] = {
    {"Code", 16, 33, "№", nullptr, 24, 0, 16, nullptr, 0, "ТОВАР", 20, 24},
    {"Name", 48, 281, "Наименование", nullptr, 56, 0, 16, "1", 168, "ОПИСАНИЕ", 53, 268},
    {"Country", 328, 57, "Страна", "происх.", 334, 0, 16, "2", 352, "СТРАНА", 331, 51},
    {"Customs", 384, 57, "Номер", "ГТД", 390, 0, 16, "3", 408, "ГТД", 388, 51},
    {"Unit", 440, 57, "Ед.изм.", nullptr, 446, 0, 16, "4", 464, "ЕД_ИЗМ", 444, 49},
    {"Quantity", 496, 65, "Кол-во", nullptr, 502, 0, 16, "5", 528, "КОЛ_ВО", 501, 41},
    {"Price", 560, 73, "Цена ", "без НДС", 566, 0, 16, "6", 592, "ЦЕНА_РЕАЛ", 565, 63},
    {"Excise", 632, 73, "В том чи-", "сле акциз", 638, 0, 11, "7", 664, nullptr, 0, 0},
    {"Net", 704, 89, "Сумма", nullptr, 710, 0, 16, "8", 744, "СУМ_Б_НДС", 709, 73},
    {"NetExcise", 792, 73, "В том чи-", "сле акциз", 797, 0, 11, "9", 824, nullptr, 0, 0},
    {"Rate", 864, 33, "НДС", "%", 869, 875, 16, "10", 872, "НДС", 870, 21},
    {"Vat", 896, 73, "Сумма", "НДС", 902, 0, 16, "11", 928, "НДС_СУМ", 902, 61},
    {"Gross", 968, 89, "Сумма", "с НДС", 973, 0, 16, "12", 1008, "СУМ_НДС", 973, 82},
};

// A text of the rate totals: caption, the header print table's value right-aligned, "руб.".
void rateRow(ReportBand& s, const std::string& name, double y, const char* caption, const char* field) {
    s.add(label(name + "Label", 736, y, caption, courierNew(12)));
    s.add(dataField(name + "Field", 900, y, kPrintHeader, field, courierNew(12).withBold())
              .sized(77, 0)
              .aligned(Alignment::Right));
    s.add(label(name + "Rub", 984, y, "руб.", courierNew(12)));
}

// The rows of a share the template's rows do not cover: the same look as theirs, its values as
// fixed texts in the plain form of the header's values.
void shareRow(ReportBand& s, const std::string& name, double y, const std::string& caption, Extended value) {
    s.add(label(name + "Label", 736, y, caption, courierNew(12)));
    // The kopecks as a field of two decimals holds them: "6737.42", "250".
    const std::string text = formatFloat(static_cast<double>(RoundFixed(value, 2)));
    s.add(label(name + "Field", 900, y, text, courierNew(12).withBold()).sized(77, 0).aligned(Alignment::Right));
    s.add(label(name + "Rub", 984, y, "руб.", courierNew(12)));
}

// The shares of the rates other than 20 and 10 %, two rows each below the template's rows, the
// signatures and notes moved down by the room they take.
void addFurtherShares(ReportTemplate& tpl, const std::vector<RateShare>& shares) {
    constexpr double kFirstRow = 144, kRoom = 40, kBelowRows = 140;
    ReportBand* summary = tpl.band(BandKind::Summary);
    int n = 0;
    for (const RateShare& share : shares)
        if (share.rate != 20 && share.rate != 10) ++n;
    if (!summary || n == 0) return;
    for (ReportItem& item : summary->items)
        if (item.y >= kBelowRows) item.y += kRoom * n;
    summary->height += kRoom * n;
    double y = kFirstRow;
    for (const RateShare& share : shares) {
        if (share.rate == 20 || share.rate == 10) continue;
        const bool exempt = share.rate < 0;
        const std::string name = "Rate" + (exempt ? std::string("None") : std::to_string(share.rate));
        shareRow(*summary, "With" + name, y, exempt ? "В том числе без НДС" : "В том числе с " + share.label + " НДС",
                 share.withVat.value());
        shareRow(*summary, "Vat" + name, y + 16, exempt ? "Без налога (НДС)" : share.label + " НДС",
                 share.vat.value());
        y += kRoom;
    }
}

void addSummary(ReportBand& s) {
    const ReportFont bold = courierNew(12).withBold();
    const ReportFont regular = courierNew(12);
    s.add(horizontalLine("SummaryRule1", 16, 0, 1041, 0));
    s.add(horizontalLine("SummaryRule2", 16, 0, 1040, 0));
    s.add(box("QuantityBox", 496, 0, 65, 17));
    s.add(box("NetBox", 704, 0, 89, 17));
    s.add(box("VatBox", 896, 0, 73, 17));
    s.add(box("GrossBox", 968, 0, 89, 17));
    s.add(sumOf("QuantitySum", 501, 1, "КОЛ_ВО", "0", bold).sized(53, 0).aligned(Alignment::Right));
    s.add(sumOf("NetSum", 709, 1, "СУМ_Б_НДС", "0.00", bold).sized(77, 0).aligned(Alignment::Right));
    s.add(sumOf("VatSum", 904, 1, "НДС_СУМ", "0.00", bold).sized(57, 0).aligned(Alignment::Right));
    s.add(sumOf("GrossSum", 972, 1, "СУМ_НДС", "0.00", bold).sized(80, 0).aligned(Alignment::Right));

    s.add(label("WordsLabel", 16, 19, "Сумма прописью", bold));
    s.add(label("QRLabel44", 120, 20, "", regular));
    const ReportFont big = courierNew(16).withBold();
    s.add(label("TotalLabel", 736, 32, "Итого к оплате", big));
    s.add(sumOf("TotalSum", 0, 32, "СУМ_НДС", "0.00", big).rightEdgeAt(1001));
    s.add(label("TotalRub", 1012, 32, "руб.", big));

    rateRow(s, "With20", 64, "В том числе с 20 % НДС", "С_НДС_20");
    rateRow(s, "Vat20", 80, "20 % НДС", "НДС_20");
    rateRow(s, "With10", 104, "В том числе с 10 % НДС", "С_НДС_10");
    rateRow(s, "Vat10", 120, "10 % НДС", "НДС_10");

    s.add(label("HeadSignLabel", 15, 152, "Руководитель организации  " + std::string(32, '_'), regular));
    s.add(label("AccountantSignLabel", 728, 160, "Главный бухгалтер   " + std::string(23, '_'), regular));
    s.add(label("EnterpriseLabel", 15, 168, "(предприятия)", regular));
    s.add(dataField("HeadField", 199, 168, kFirmRequisites, "РУКОВОДИТ", courierNew(11)).sized(218, 0));
    s.add(dataField("AccountantField", 871, 176, kFirmRequisites, "БУХГАЛТЕР", courierNew(11)).sized(153, 0));
    s.add(label("Note1Label", 15, 188, "Примечания. 1. Без печати не действителен.", regular));
    s.add(label("StampLabel", 584, 192, "МП", courierNew(19).withBold()));
    s.add(label("IssuedLabel", 728, 200, "Выдал " + std::string(37, '_'), regular));
    s.add(label("Note2Label", 15, 204, "2. Первый экземепляр - покупателю, второй экземпляр - продавцу.", regular));
}

ReportTemplate invoiceTemplate() {
    ReportTemplate t = printTablesTemplate("QRMDForm", "Счет фактура №", Orientation::Landscape);
    addTitle(t.addBand(BandKind::Title, 289, "TitleBand"));
    ReportBand& header = t.addBand(BandKind::ColumnHeader, 47, "ColumnHeaderBand");
    ReportBand& detail = t.addBand(BandKind::Detail, 16, "DetailBand");
    addColumns(header, detail, kColumns, ColumnLayout{33, 32, 16, 17, 1, kPrintLines});
    addSummary(t.addBand(BandKind::Summary, 233, "SummaryBand"));
    return t;
}

}  // namespace

TQRMDForm::TQRMDForm()
    : QuickReport(invoiceTemplate()), QRLabel51(QuickReport.item("QRLabel51")), QRLabel44(QuickReport.item("QRLabel44")) {}

std::optional<LaidOutReport> invoiceDocument(PrintPreparation& preparation, TQRMDForm& form, Messages& messages) {
    const PreparedInvoice prepared = preparation.run();
    if (!prepared.clientNamed) {
        messages.showMessage(" Не внесен код клиента! ");
        return std::nullopt;
    }
    const std::string words = SumToWords(prepared.totalForWords);
    form.QRLabel51.text = preparation.dm().Table6.fieldByName("НОМЕР_Ф").asString();
    form.QRLabel44.text = words;
    ReportTemplate tpl = form.QuickReport;
    addFurtherShares(tpl, prepared.shares);
    LaidOutReport report = layOutOverPrintTables(tpl, preparation.dm());
    nameDocument(report, "Счет-фактура", form.QRLabel51.text, printedField(preparation.dm().Table14, "ДАТА_РАЗ"),
                 printedField(preparation.dm().Table12, "ПОСТАВЩИК"));
    return report;
}
