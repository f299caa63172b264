// Tests of the waybill: its laid-out pages against the layout table of the document, the print tables prepared for the current invoice, a long waybill over pages.
#include <gtest/gtest.h>

#include "data/table.h"
#include "documents/invoice_report.h"
#include "documents/waybill_report.h"
#include "page_check.h"
#include "print_fixture.h"
#include "support/recording_messages.h"

namespace {

using Kind = PagePrimitive::Kind;

constexpr double kTitleHeight = 217;
constexpr double kHeaderHeight = 32;

ExpectedBand title(const std::string& number, bool buyer) {
    ExpectedBand band{kPageTop,
                      {
                          {4, 160, "Накладная №", k12, true},
                          {4, 288, number, k12, true, true, 90},
                          {4, 392, "от", k12, true},
                          {4, 424, "05.03.2024", k12, true, true},
                          caption(40, 15, "Поставщик"), field(40, 110, "ООО «Ромашка»", 633),
                          caption(55, 15, "Адрес"), field(55, 110, "г. Москва, ул. Ленина, 1"),
                          caption(72, 15, "Тел."), field(72, 110, "123-45-67", 65),
                          caption(88, 15, "Р/с №"), field(88, 110, "40702810900000000001"),
                          caption(88, 255, "в банке"), field(90, 310, "АКБ «Надежный»"),
                          caption(104, 15, "К/с №"), field(104, 110, "30101810400000000225"),
                          caption(119, 15, "БИК №"), field(119, 110, "044525225"),
                          caption(134, 15, "ИНН №"), field(134, 110, "7701234567"),
                          caption(160, 15, "Покупатель:"),
                          caption(176, 15, "Адрес:"),
                          caption(192, 15, "Инн №:"),
                      },
                      {{Kind::Line, 15, 27, 698, 0}}};
    if (buyer) {
        for (const ExpectedText& t : {field(160, 110, "ЗАО «Василек»", 297), field(176, 110, "Тверь", 145),
                                      field(176, 264, "ул. Мира, 5", 153), field(192, 110, "6901000001", 281)})
            band.texts.push_back(t);
    }
    return band;
}

struct Column {
    double boxX, boxWidth;
    const char* title;
    const char* title2;
    double titleX;
    double textX, textWidth;
};
const Column kColumns[] = {
    {16, 41, "№", nullptr, 24, 21, 33},
    {56, 425, "Наименование", nullptr, 64, 64, 409},
    {480, 81, "Цена", "руб.", 488, 488, 65},
    {560, 65, "Кол-во", nullptr, 568, 567, 50},
    {624, 89, "Сумма", "руб.", 632, 632, 73},
};

ExpectedBand columnHeader() {
    ExpectedBand band{kPageTop + kTitleHeight, {}, {}};
    for (const Column& c : kColumns) {
        band.shapes.push_back({Kind::Box, c.boxX, 0, c.boxWidth, 33});
        band.texts.push_back({0, c.titleX, c.title, k9, true});
        if (c.title2) band.texts.push_back({16, c.titleX, c.title2, k9, true});
    }
    return band;
}

// A line: ТОВАР, ОПИСАНИЕ, Ц_ШТ_НДС, КОЛ_ВО, СУМ_НДС.
ExpectedBand line(double top, const std::vector<std::string>& values) {
    ExpectedBand band{top, {}, {}};
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const Column& c = kColumns[i];
        band.shapes.push_back({Kind::Box, c.boxX, 0, c.boxWidth, 17});
        band.texts.push_back({0, c.textX, values.at(i), k9, false, false, c.textWidth});
    }
    return band;
}

ExpectedBand summary(double top, const std::string& quantity, const std::string& total) {
    return {top,
            {
                {16, 644, quantity, k12, true, false, 0, Alignment::Right, Anchor::RightEdge},
                {16, 680, "шт", k12, true},
                {40, 416, "Сумма", k12, true},
                {40, 644, total, k12, true, false, 0, Alignment::Right, Anchor::RightEdge},
                {40, 680, "руб.", k12, true},
                {88, 352, "МП", k14, true},
                {112, 24, "Получил __________________________________", k9},
                {112, 416, "Выдал ___________________________________", k9},
            },
            {{Kind::Line, 16, 0, 697, 0}}};
}

class WaybillReportTest : public PrintFixture {
protected:
    WaybillReportTest() { putFirmAndClient(); }
    TQRMDForm1 form;
};

TEST_F(WaybillReportTest, OnePageHoldsEveryItemOfTheLayoutTableFilledFromThePrintTables) {
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}, {"11", "2", "10"}});
    open();
    const LaidOutReport waybill = waybillDocument(preparation, form);
    EXPECT_EQ(waybill.orientation, Orientation::Portrait);
    EXPECT_EQ(waybill.paper, PaperSize::A4);
    EXPECT_NEAR(waybill.height, 297 / 25.4 * 96, 0.01);
    ASSERT_EQ(waybill.pages.size(), 1u);
    const double lines = kPageTop + kTitleHeight + kHeaderHeight;
    expectPage(waybill.pages[0], {title("12", true), columnHeader(),
                                  line(lines, {"501", "Товар 501", "10", "7", "70"}),
                                  line(lines + kLineHeight, {"502", "Товар 502", "11", "2", "22"}),
                                  summary(lines + 2 * kLineHeight, "9", "92.00")});
    EXPECT_EQ(&form.QRLabel51, form.QuickReport.findItem("QRLabel51"));
    EXPECT_EQ(form.QuickReport.name, "QRMDForm1");
}

TEST_F(WaybillReportTest, ShowsTheCurrentInvoiceAndWithoutAClientAnEmptyBuyerBlockWithoutAMessage) {
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}});
    putInvoice(6, 13, "", {{"3", "4", "0"}});
    open();
    // The invoice document of invoice 12 leaves the print tables with its lines; the waybill of
    // invoice 13 prepares them again for its own.
    TQRMDForm invoiceForm;
    RecordingMessages messages;
    ASSERT_TRUE(invoiceDocument(preparation, invoiceForm, messages));
    goToInvoice(6);
    const LaidOutReport waybill = waybillDocument(preparation, form);
    ASSERT_EQ(waybill.pages.size(), 1u);
    const double lines = kPageTop + kTitleHeight + kHeaderHeight;
    expectPage(waybill.pages[0], {title("13", false), columnHeader(), line(lines, {"601", "Товар 601", "3", "4", "12"}),
                                  summary(lines + kLineHeight, "4", "12.00")});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dm.Table6.fieldByName("СУМ_С_НДС").asString(), "12");
}

TEST_F(WaybillReportTest, ALongWaybillRunsOverPagesWithTheColumnHeaderOnEach) {
    putInvoice(5, 12, "3", std::vector<TypedLine>(60, TypedLine{"2.50", "2", "20"}));
    open();
    const LaidOutReport waybill = waybillDocument(preparation, form);
    ASSERT_EQ(waybill.pages.size(), 2u);
    const ReportPage& first = waybill.pages[0];
    const ReportPage& second = waybill.pages[1];
    EXPECT_EQ(first.findAll("LineCode").size(), 49u);
    EXPECT_EQ(second.findAll("LineCode").size(), 11u);
    EXPECT_EQ(second.findAll("LineCode").front()->text, "550");
    EXPECT_EQ(second.find("HeadBoxCode")->rect.y, kPageTop);
    EXPECT_EQ(second.find("ReportTitle"), nullptr);
    EXPECT_EQ(first.find("TotalSum"), nullptr);
    EXPECT_EQ(second.find("TotalSum")->text, "300.00");
    EXPECT_EQ(second.find("QuantitySum")->text, "120");
    EXPECT_EQ(second.find("SummaryRule")->rect.y, kPageTop + kHeaderHeight + 11 * kLineHeight);
}

}  // namespace
