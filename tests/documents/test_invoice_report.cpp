// Tests of the VAT invoice: its laid-out pages against the layout table of the document, the number and the words set before every preview, a long invoice over several pages.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/money.h"
#include "data/table.h"
#include "documents/cash_order.h"
#include "documents/cash_order_report.h"
#include "rules/amount_in_words.h"
#include "documents/invoice_report.h"
#include "documents/waybill_report.h"
#include "report/report_fonts.h"
#include "report/report_painter.h"
#include "support/pdf_info.h"
#include "page_check.h"
#include "print_fixture.h"
#include "support/recording_messages.h"

namespace {

using Kind = PagePrimitive::Kind;

constexpr double kTitleHeight = 289;
constexpr double kHeaderHeight = 47;

// The title band of the document's table, filled from the fixture's firm, client and invoice 12.
ExpectedBand title() {
    return {kPageTop,
            {
                {11, 16, "Счет фактура №", k12, true},
                {11, 168, "12", k12, true, true, 90, Alignment::Center},
                {11, 266, "от", k12, true},
                {11, 295, "05.03.2024", k12, true, true},
                {24, 560, "Постановление правительства РФ от 29.07.1996 г. № 914 (ред. 19.01.2000)", k8},
                {54, 15, "Поставщик", k12, true},
                {54, 112, "ООО «Ромашка»", k12, true, false, 585},
                caption(80, 15, "Адрес"), field(80, 110, "г. Москва, ул. Ленина, 1"),
                caption(96, 15, "Тел."), field(96, 110, "123-45-67", 65),
                caption(113, 15, "Р/с №"), field(113, 110, "40702810900000000001"),
                caption(113, 263, "в банке"), field(113, 326, "АКБ «Надежный»"),
                caption(129, 15, "К/с №"), field(129, 110, "30101810400000000225"),
                caption(146, 15, "БИК №"), field(146, 110, "044525225"),
                caption(163, 15, "ИНН №"), field(163, 110, "7701234567"),
                caption(192, 15, "Покупатель:"), field(192, 110, "ЗАО «Василек»"),
                caption(209, 15, "Адрес:"), field(209, 110, "Тверь"), field(209, 262, "ул. Мира, 5"),
                caption(226, 15, "Инн №:"), field(226, 110, "6901000001"),
                caption(243, 15, "Дата оплаты"), field(243, 110, "15.03.2024"),
                caption(260, 15, "Дополнение"), field(260, 110, "по договору 7"),
            },
            {{Kind::Line, 15, 41, 1042, 0}}};
}

// The columns of the table, left to right.
struct Column {
    double boxX, boxWidth;
    const char* title;
    const char* title2;   // nullptr: one line
    double titleX, title2X, title2Y;
    const char* number;   // nullptr: none
    double numberX;
    double textX, textWidth;   // 0: an empty box
};
const Column kColumns[] = {
    {16, 33, "№", nullptr, 24, 0, 0, nullptr, 0, 20, 24},
    {48, 281, "Наименование", nullptr, 56, 0, 0, "1", 168, 53, 268},
    {328, 57, "Страна", "происх.", 334, 334, 16, "2", 352, 331, 51},
    {384, 57, "Номер", "ГТД", 390, 390, 16, "3", 408, 388, 51},
    {440, 57, "Ед.изм.", nullptr, 446, 0, 0, "4", 464, 444, 49},
    {496, 65, "Кол-во", nullptr, 502, 0, 0, "5", 528, 501, 41},
    {560, 73, "Цена ", "без НДС", 566, 566, 16, "6", 592, 565, 63},
    {632, 73, "В том чи-", "сле акциз", 638, 638, 11, "7", 664, 0, 0},
    {704, 89, "Сумма", nullptr, 710, 0, 0, "8", 744, 709, 73},
    {792, 73, "В том чи-", "сле акциз", 797, 797, 11, "9", 824, 0, 0},
    {864, 33, "НДС", "%", 869, 875, 16, "10", 872, 870, 21},
    {896, 73, "Сумма", "НДС", 902, 902, 16, "11", 928, 902, 61},
    {968, 89, "Сумма", "с НДС", 973, 973, 16, "12", 1008, 973, 82},
};

// The column header: a title box 33 high with the title in 9 pt bold, a number box 16 high
// at y 32 with the number in 8.25 pt (one unit below the box's top).
ExpectedBand columnHeader(double top) {
    ExpectedBand band{top, {}, {}};
    for (const Column& c : kColumns) {
        band.shapes.push_back({Kind::Box, c.boxX, 0, c.boxWidth, 33});
        band.shapes.push_back({Kind::Box, c.boxX, 32, c.boxWidth, 16});
        band.texts.push_back({0, c.titleX, c.title, k9, true});
        if (c.title2) band.texts.push_back({c.title2Y, c.title2X, c.title2, k9, true});
        if (c.number) band.texts.push_back({33, c.numberX, c.number, k8});
    }
    return band;
}

// A line: its values in the order of the columns that have one (eleven).
ExpectedBand line(double top, const std::vector<std::string>& values) {
    ExpectedBand band{top, {}, {}};
    std::size_t v = 0;
    for (const Column& c : kColumns) {
        band.shapes.push_back({Kind::Box, c.boxX, 0, c.boxWidth, 17});
        if (c.textWidth > 0) band.texts.push_back({1, c.textX, values.at(v++), k9, false, false, c.textWidth});
    }
    return band;
}

struct Totals {
    std::string quantity, net, vat, gross, words, with20, vat20, with10, vat10;
};

ExpectedBand summary(double top, const Totals& t) {
    auto right = [](double y, double x, const std::string& text, int height, double width) {
        return ExpectedText{y, x, text, height, true, false, width, Alignment::Right};
    };
    return {top,
            {
                right(1, 501, t.quantity, k9, 53),
                right(1, 709, t.net, k9, 77),
                right(1, 904, t.vat, k9, 57),
                right(1, 972, t.gross, k9, 80),
                {19, 16, "Сумма прописью", k9, true},
                {20, 120, t.words, k9},
                {32, 736, "Итого к оплате", k12, true},
                {32, 1001, t.gross, k12, true, false, 0, Alignment::Right, Anchor::RightEdge},
                {32, 1012, "руб.", k12, true},
                {64, 736, "В том числе с 20 % НДС", k9}, right(64, 900, t.with20, k9, 77), {64, 984, "руб.", k9},
                {80, 736, "20 % НДС", k9}, right(80, 900, t.vat20, k9, 77), {80, 984, "руб.", k9},
                {104, 736, "В том числе с 10 % НДС", k9}, right(104, 900, t.with10, k9, 77), {104, 984, "руб.", k9},
                {120, 736, "10 % НДС", k9}, right(120, 900, t.vat10, k9, 77), {120, 984, "руб.", k9},
                {152, 15, "Руководитель организации  ________________________________", k9},
                {160, 728, "Главный бухгалтер   _______________________", k9},
                {168, 15, "(предприятия)", k9},
                {168, 199, "Иванов И. И.", k8, false, false, 218},
                {176, 871, "Петрова А. С.", k8, false, false, 153},
                {188, 15, "Примечания. 1. Без печати не действителен.", k9},
                {192, 584, "МП", k14, true},
                {200, 728, "Выдал _____________________________________", k9},
                {204, 15, "2. Первый экземепляр - покупателю, второй экземпляр - продавцу.", k9},
            },
            {{Kind::Line, 16, 0, 1041, 0},
             {Kind::Line, 16, 0, 1040, 0},
             {Kind::Box, 496, 0, 65, 17},
             {Kind::Box, 704, 0, 89, 17},
             {Kind::Box, 896, 0, 73, 17},
             {Kind::Box, 968, 0, 89, 17}}};
}

class InvoiceReportTest : public PrintFixture {
protected:
    InvoiceReportTest() { putFirmAndClient(); }
    std::optional<LaidOutReport> document() { return invoiceDocument(preparation, form, messages); }

    TQRMDForm form;
    RecordingMessages messages;
};

TEST_F(InvoiceReportTest, OnePageHoldsEveryItemOfTheLayoutTableFilledFromThePrintTables) {
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}, {"11", "2", "10"}});
    open();
    const std::optional<LaidOutReport> invoice = document();
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->orientation, Orientation::Landscape);
    EXPECT_EQ(invoice->paper, PaperSize::A4);
    EXPECT_NEAR(invoice->width, 297 / 25.4 * 96, 0.01);
    ASSERT_EQ(invoice->pages.size(), 1u);

    const double lines = kPageTop + kTitleHeight + kHeaderHeight;
    expectPage(invoice->pages[0],
               {title(), columnHeader(kPageTop + kTitleHeight),
                line(lines, {"501", "Товар 501", "Россия", "ГТД-501", "шт", "7", "8.333", "58.331", "20", "11.669", "70"}),
                line(lines + kLineHeight,
                     {"502", "Товар 502", "Россия", "ГТД-502", "шт", "2", "10", "20", "10", "2", "22"}),
                summary(lines + 2 * kLineHeight,
                        {"9", "78.33", "13.67", "92.00", "девяносто два рубля  ", "70", "11.67", "22", "2"})});
    EXPECT_TRUE(messages.empty());
}

TEST_F(InvoiceReportTest, AnInvoiceWithoutLinesPrintsEveryTotalAsZeroAndTheWordsAsOneBlank) {
    putInvoice(5, 12, "3", {});
    open();
    const std::optional<LaidOutReport> invoice = document();
    ASSERT_TRUE(invoice);
    ASSERT_EQ(invoice->pages.size(), 1u);
    expectPage(invoice->pages[0], {title(), columnHeader(kPageTop + kTitleHeight),
                                   summary(kPageTop + kTitleHeight + kHeaderHeight,
                                           {"0", "0.00", "0.00", "0.00", " ", "0", "0", "0", "0"})});
}

TEST_F(InvoiceReportTest, TheNumberAndTheWordsAreSetBeforeEveryPreviewAndTheWordsSpellTheTotalPrinted) {
    // A line at 18 % is in the total to pay, so the words spell it too.
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}});
    putInvoice(6, 13, "3", {{"1001.50", "1", "20"}, {"0.59", "1", "18"}});
    putInvoice(7, 14, "", {{"1", "1", "20"}});
    open();
    ASSERT_TRUE(document());
    EXPECT_EQ(form.QRLabel51.text, "12");
    EXPECT_EQ(form.QRLabel44.text, "семьдесят рублей  ");

    goToInvoice(6);
    const std::optional<LaidOutReport> second = document();
    ASSERT_TRUE(second);
    EXPECT_EQ(form.QRLabel51.text, "13");
    EXPECT_EQ(form.QRLabel44.text, "одна тысяча два рубля  девять копеек ");
    EXPECT_EQ(second->pages[0].find("QRLabel44")->text, form.QRLabel44.text);
    EXPECT_EQ(second->pages[0].find("TotalSum")->text, "1002.09");
    EXPECT_EQ(second->pages[0].find("With20Field")->text, "1001.5");

    // Without a client: the message, no document, the labels as they were.
    goToInvoice(7);
    EXPECT_FALSE(document());
    EXPECT_EQ(messages.messages(), std::vector<std::string>{" Не внесен код клиента! "});
    EXPECT_EQ(form.QRLabel51.text, "13");
}

TEST_F(InvoiceReportTest, ATotalBeyondWhatCanBeSpelledIsRefusedBeforeTheLabelsChange) {
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}});
    putInvoice(6, 13, "3", {{"99999999", "30", "20"}});
    open();
    ASSERT_TRUE(document());
    goToInvoice(6);
    EXPECT_THROW(document(), AmountInWordsError);
    EXPECT_EQ(form.QRLabel51.text, "12");
    EXPECT_EQ(form.QRLabel44.text, "семьдесят рублей  ");
}

// Every figure of a page (a text of digits, points and minus signs) is printed whole: its
// text is no wider than its rectangle, in a font of at least 8 units, and, where it stands in
// a box of the table, within that box.
void expectFiguresWhole(const ReportPage& page) {
    FontCache fonts;
    std::vector<const PagePrimitive*> boxes;
    for (const PagePrimitive& p : page.primitives)
        if (p.kind == Kind::Box) boxes.push_back(&p);
    for (const PagePrimitive& p : page.primitives) {
        if (p.kind != Kind::Text || p.text.empty() ||
            p.text.find_first_not_of("0123456789.-") != std::string::npos)
            continue;
        SCOPED_TRACE(p.item + " «" + p.text + "»");
        EXPECT_LE(fonts.textWidth(p.font, QString::fromStdString(p.text)), p.rect.width + 0.01);
        EXPECT_GE(p.font.height, 8);
        for (const PagePrimitive* b : boxes) {
            const double middle = p.rect.x + p.rect.width / 2;
            if (middle <= b->rect.x || middle >= b->rect.right() || p.rect.y < b->rect.y || p.rect.y >= b->rect.bottom())
                continue;
            EXPECT_GE(p.rect.x, b->rect.x);
            EXPECT_LE(p.rect.right(), b->rect.right());
        }
    }
}

TEST_F(InvoiceReportTest, HugeAmountsArePrintedWholeOnTheInvoiceAndTheWaybill) {
    struct Case {
        TypedLine line;
        const char* item;    // an item of the invoice that used to lose its leading digits
        const char* text;
    };
    const Case cases[] = {
        {{"600000.00", "1", "20"}, "VatSum", "100000.00"},
        {{"10000000.00", "10", "0"}, "NetSum", "100000000.00"},
        {{"1234567.89", "10", "20"}, "LinePrice", "1028806.575"},
        {{"99999999.99", "21", "10"}, "LineNet", "1909090908.901"},
    };
    int key = 5;
    for (const Case& c : cases) {
        putInvoice(key, key + 10, "3", {c.line});
        ++key;
    }
    open();
    key = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        goToInvoice(key++);
        const std::optional<LaidOutReport> invoice = document();
        ASSERT_TRUE(invoice);
        ASSERT_EQ(invoice->pages.size(), 1u);
        ASSERT_NE(invoice->pages[0].find(c.item), nullptr);
        EXPECT_EQ(invoice->pages[0].find(c.item)->text, c.text);
        expectFiguresWhole(invoice->pages[0]);
        TQRMDForm1 waybillForm;
        const LaidOutReport waybill = waybillDocument(preparation, waybillForm);
        expectFiguresWhole(waybill.pages.at(0));
    }
}

TEST_F(InvoiceReportTest, EveryDocumentOfAnInvoiceShowsTheTotalOfTheInvoiceTab) {
    // Prices with a third decimal: the line amounts are reckoned from the price rounded to
    // kopecks, 10,000 × 0.13 and not 10,000 × 0.125.
    putInvoice(5, 12, "3", {{"0.125", "10000", "20"}});
    std::vector<TypedLine> many;
    for (int i = 0; i < 500; ++i)
        many.push_back({std::to_string(i % 97) + "." + std::to_string(100 + i * 7 % 900), std::to_string(1 + i % 13),
                        i % 3 == 0 ? "10" : "20"});
    putInvoice(6, 13, "3", many);
    open();
    InvoiceRules rules{dm, dir.dir()};
    TQRListForm orderForm;
    TQRMDForm1 waybillForm;
    for (int key : {5, 6}) {
        SCOPED_TRACE(key);
        goToInvoice(key);
        const std::optional<LaidOutReport> invoice = document();
        ASSERT_TRUE(invoice);
        const std::string words = form.QRLabel44.text;
        const std::string tab = dm.Table6.fieldByName("СУМ_С_НДС").asString();
        const std::string total = formatFixed(parseFloat(tab), 2, '.');
        if (key == 5) {
            EXPECT_EQ(total, "1300.00");
        }
        const ReportPage& last = invoice->pages.back();
        EXPECT_EQ(last.find("TotalSum")->text, total);
        EXPECT_EQ(last.find("GrossSum")->text, total);
        const LaidOutReport waybill = waybillDocument(preparation, waybillForm);
        EXPECT_EQ(waybill.pages.back().find("TotalSum")->text, total);
        const LaidOutReport order = cashOrderDocument(rules, orderForm, CashOrderRequest{"20.03.2024", "12345678"});
        EXPECT_EQ(parseFloat(order.pages[0].find("QRLabel47")->text), parseFloat(tab));
        EXPECT_EQ(words, SumToWords(parseFloat(tab)));
    }
}

TEST_F(InvoiceReportTest, SavedPdfsAreTitledByTheirDocumentNumberAndDateAndAuthoredByTheFirm) {
    putInvoice(5, 12, "3", {{"10.00", "7", "20"}});
    open();
    InvoiceRules rules{dm, dir.dir()};
    TQRListForm orderForm;
    TQRMDForm1 waybillForm;
    const std::optional<LaidOutReport> invoice = document();
    ASSERT_TRUE(invoice);
    const std::pair<LaidOutReport, const char*> documents[] = {
        {*invoice, "Счет-фактура № 12 от 05.03.2024"},
        {waybillDocument(preparation, waybillForm), "Накладная № 12 от 05.03.2024"},
        {cashOrderDocument(rules, orderForm, CashOrderRequest{"24.01.2027", "12345678"}),
         "Приходный кассовый ордер № 12 от 24.01.2027"},
    };
    for (const auto& [report, title] : documents) {
        SCOPED_TRACE(title);
        const QString path = QString::fromStdString(dir.file("документ.pdf"));
        writePdf(report, path);
        EXPECT_EQ(pdfInfoField(path, QStringLiteral("Title")), title);
        EXPECT_EQ(pdfInfoField(path, QStringLiteral("Author")), "ООО «Ромашка»");
    }
}

TEST_F(InvoiceReportTest, TheNamedComponentsAreMembersUnderTheirNames) {
    EXPECT_EQ(&form.QRLabel51, form.QuickReport.findItem("QRLabel51"));
    EXPECT_EQ(&form.QRLabel44, form.QuickReport.findItem("QRLabel44"));
    EXPECT_EQ(form.QuickReport.name, "QRMDForm");
    EXPECT_EQ(form.QuickReport.settings.title, "Счет фактура №");
}

TEST_F(InvoiceReportTest, ALongInvoiceRunsOverPagesWithTheColumnHeaderOnEachTheTitleFirstAndTheSummaryLast) {
    std::vector<TypedLine> typed(60, TypedLine{"10.00", "1", "20"});
    putInvoice(5, 12, "3", typed);
    open();
    const std::optional<LaidOutReport> invoice = document();
    ASSERT_TRUE(invoice);
    ASSERT_EQ(invoice->pages.size(), 3u);

    // Lines in their order, each page's under its column header, none below the bottom margin.
    std::vector<std::string> codes;
    std::vector<std::size_t> perPage;
    for (const ReportPage& page : invoice->pages) {
        const auto lineCodes = page.findAll("LineCode");
        perPage.push_back(lineCodes.size());
        for (const PagePrimitive* p : lineCodes) {
            codes.push_back(p->text);
            EXPECT_LE(p->rect.y - 1 + kLineHeight, invoice->height - 38);
        }
        EXPECT_EQ(page.find("HeadTitleName") != nullptr, !lineCodes.empty()) << page.number;
        if (!lineCodes.empty()) {
            EXPECT_LT(page.find("HeadTitleName")->rect.y, lineCodes.front()->rect.y);
        }
        EXPECT_EQ(page.find("ReportTitle") != nullptr, page.number == 1);
        EXPECT_EQ(page.find("TotalSum") != nullptr, page.number == 3);
    }
    EXPECT_EQ(perPage, (std::vector<std::size_t>{23, 37, 0}));
    ASSERT_EQ(codes.size(), 60u);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(codes[static_cast<std::size_t>(i)], std::to_string(501 + i));
    // Pages after the first start with the column header at the top margin.
    EXPECT_EQ(invoice->pages[1].find("HeadBoxCode")->rect.y, kPageTop);
    const ReportPage& last = invoice->pages[2];
    EXPECT_EQ(last.find("SummaryRule1")->rect.y, kPageTop);
    EXPECT_EQ(last.find("TotalSum")->text, "600.00");
    EXPECT_EQ(last.find("QuantitySum")->text, "60");
    EXPECT_EQ(last.find("QRLabel44")->text, "шестьсот рублей  ");
}

}  // namespace

TEST_F(InvoiceReportTest, RatesBeyondTwentyAndTenGetRowsOfTheSameLookAndTheSignaturesMoveBelowThem) {
    putInvoice(5, 12, "3", {{"1220.00", "3", "22"}, {"110", "5", "10"}, {"50", "3", "-1"}, {"999.99", "7", "22"}});
    open();
    const std::optional<LaidOutReport> invoice = document();
    ASSERT_TRUE(invoice);
    const ReportPage& page = invoice->pages.back();
    // The template's rows for 20 and 10 % stay, 20 % at nothing.
    EXPECT_EQ(page.find("With20Field")->text, "0");
    EXPECT_EQ(page.find("With10Field")->text, "550");
    const PagePrimitive* with22 = page.find("WithRate22Label");
    ASSERT_NE(with22, nullptr);
    EXPECT_EQ(with22->text, "В том числе с 22 % НДС");
    // Kopecks as a field holds them, whatever the working value's last bits.
    EXPECT_EQ(page.find("WithRate22Field")->text, "10659.93");
    EXPECT_EQ(page.find("VatRate22Label")->text, "22 % НДС");
    EXPECT_EQ(page.find("VatRate22Field")->text, "1922.28");
    EXPECT_EQ(page.find("WithRateNoneLabel")->text, "В том числе без НДС");
    EXPECT_EQ(page.find("WithRateNoneField")->text, "150");
    // Each pair of rows as far below the one before as 10 % is below 20 %, in its look.
    const PagePrimitive* with10 = page.find("With10Label");
    const PagePrimitive* with20 = page.find("With20Label");
    EXPECT_DOUBLE_EQ(with22->rect.y - with10->rect.y, with10->rect.y - with20->rect.y);
    EXPECT_EQ(with22->font, with10->font);
    EXPECT_EQ(page.find("WithRate22Field")->font, page.find("With10Field")->font);
    EXPECT_DOUBLE_EQ(page.find("WithRate22Field")->rect.x, page.find("With10Field")->rect.x);
    EXPECT_DOUBLE_EQ(page.find("WithRateNoneLabel")->rect.y - with22->rect.y, 40);
    // The signatures below the last pair.
    EXPECT_DOUBLE_EQ(page.find("HeadSignLabel")->rect.y - with10->rect.y, 48 + 2 * 40);
    // The template itself is left as it was for the next invoice.
    EXPECT_EQ(form.QuickReport.findItem("WithRate22Label"), nullptr);
}
