// The waybill template QRMDForm1: portrait, over the print tables and the firm's requisites; and the waybill button's document.
#include "documents/waybill_report.h"

#include <string>

#include "data/data_module.h"
#include "data/table.h"
#include "documents/document_parts.h"
#include "documents/print_preparation.h"

TQRMDForm1* QRMDForm1 = nullptr;

namespace {

void addTitle(ReportBand& t) {
    const ReportFont big = courierNew(16).withBold();
    t.add(systemData("ReportTitle", 160, 4, SystemValue::ReportTitle, big));
    t.add(label("QRLabel51", 288, 4, "", ReportFont(big).withUnderline()).sized(90, 0));
    t.add(label("FromLabel", 392, 4, "от", big));
    t.add(dataField("DateField", 424, 4, kPrintHeader, "ДАТА_РАЗ", ReportFont(big).withUnderline()));
    t.add(horizontalLine("TitleRule", 15, 27, 698, 0));

    addCaptionRow(t, "Supplier", 40, "Поставщик", kFirmRequisites, "ПОСТАВЩИК", 633);
    addCaptionRow(t, "Address", 55, "Адрес", kFirmRequisites, "АДРЕС");
    addCaptionRow(t, "Phone", 72, "Тел.", kFirmRequisites, "ТЕЛ", 65);
    addCaptionRow(t, "Account", 88, "Р/с №", kFirmRequisites, "РС");
    t.add(label("BankLabel", 255, 88, "в банке", courierNew(12).withBold()));
    t.add(dataField("BankField", 310, 90, kFirmRequisites, "БАНК", courierNew(12).withUnderline()));
    addCaptionRow(t, "CorrAccount", 104, "К/с №", kFirmRequisites, "КС");
    addCaptionRow(t, "Bik", 119, "БИК №", kFirmRequisites, "БИК");
    addCaptionRow(t, "Inn", 134, "ИНН №", kFirmRequisites, "ИНН");

    addCaptionRow(t, "Buyer", 160, "Покупатель:", kPrintHeader, "КЛИЕНТ", 297);
    addCaptionRow(t, "BuyerCity", 176, "Адрес:", kPrintHeader, "ГОРОД", 145);
    t.add(dataField("BuyerAddressField", 264, 176, kPrintHeader, "АДРЕС", courierNew(12).withUnderline()).sized(153, 0));
    addCaptionRow(t, "BuyerInn", 192, "Инн №:", kPrintHeader, "Н_ИНН", 281);
}

// Prices and sums with VAT; no VAT column and no column numbers.
const DocumentColumn kColumns[] = {
    {"Code", 16, 41, "№", nullptr, 24, 0, 16, nullptr, 0, "ТОВАР", 21, 33},
    {"Name", 56, 425, "Наименование", nullptr, 64, 0, 16, nullptr, 0, "ОПИСАНИЕ", 64, 409},
    {"Price", 480, 81, "Цена", "руб.", 488, 0, 16, nullptr, 0, "Ц_ШТ_НДС", 488, 65},
    {"Quantity", 560, 65, "Кол-во", nullptr, 568, 0, 16, nullptr, 0, "КОЛ_ВО", 567, 50},
    {"Gross", 624, 89, "Сумма", "руб.", 632, 0, 16, nullptr, 0, "СУМ_НДС", 632, 73},
};

void addSummary(ReportBand& s) {
    const ReportFont big = courierNew(16).withBold();
    s.add(horizontalLine("SummaryRule", 16, 0, 697, 0));
    s.add(sumOf("QuantitySum", 0, 16, "КОЛ_ВО", "", big).rightEdgeAt(644));
    s.add(label("PiecesLabel", 680, 16, "шт", big));
    s.add(label("TotalLabel", 416, 40, "Сумма", big));
    s.add(sumOf("TotalSum", 0, 40, "СУМ_НДС", "0.00", big).rightEdgeAt(644));
    s.add(label("TotalRub", 680, 40, "руб.", big));
    s.add(label("StampLabel", 352, 88, "МП", courierNew(19).withBold()));
    s.add(label("ReceivedLabel", 24, 112, "Получил " + std::string(34, '_'), courierNew(12)));
    s.add(label("IssuedLabel", 416, 112, "Выдал " + std::string(35, '_'), courierNew(12)));
}

ReportTemplate waybillTemplate() {
    ReportTemplate t = printTablesTemplate("QRMDForm1", "Накладная №", Orientation::Portrait);
    addTitle(t.addBand(BandKind::Title, 217, "TitleBand"));
    ReportBand& header = t.addBand(BandKind::ColumnHeader, 32, "ColumnHeaderBand");
    ReportBand& detail = t.addBand(BandKind::Detail, 16, "DetailBand");
    addColumns(header, detail, kColumns, ColumnLayout{33, 0, 0, 17, 0, kPrintLines});
    addSummary(t.addBand(BandKind::Summary, 144, "SummaryBand"));
    return t;
}

}  // namespace

TQRMDForm1::TQRMDForm1() : QuickReport(waybillTemplate()), QRLabel51(QuickReport.item("QRLabel51")) {}

LaidOutReport waybillDocument(PrintPreparation& preparation, TQRMDForm1& form) {
    preparation.run();
    form.QRLabel51.text = preparation.dm().Table6.fieldByName("НОМЕР_Ф").asString();
    LaidOutReport report = layOutOverPrintTables(form.QuickReport, preparation.dm());
    nameDocument(report, "Накладная", form.QRLabel51.text, printedField(preparation.dm().Table14, "ДАТА_РАЗ"),
                 printedField(preparation.dm().Table12, "ПОСТАВЩИК"));
    return report;
}
