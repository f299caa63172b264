// Tests of the cash receipt order: its page against the layout of the form, the amount, the VAT at the invoice's rates, the words and their receipt lines.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <cmath>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/table.h"
#include "data/text_format.h"
#include "rules/amount_in_words.h"
#include "documents/cash_order.h"
#include "documents/cash_order_report.h"
#include "documents/report_font_settings.h"
#include "rules/invoice_rules.h"
#include "report/report_fonts.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"

namespace {

// --- the form as it must come out on paper

enum Kind { Fixed, Filled, Field, Box, VLine, HLine };
// What a filled label shows.
enum Slot { None, Firm, Okpo, Empty, OrderDate, Amount, Vat, Client, Basis, Words, Words1, Words2, Words3, VatLine, Rates };
// QRLabel81, on the rule above the words, takes their first line only when they need two.

struct Component {
    const char* name;
    Kind kind;
    double x, y, width, height;   // from the band's corner; a label's width is its design width
    int fontHeight;               // units: 11 is 8 pt, 9 is 7 pt, 13 is 10 pt
    bool bold, underline, transparent;
    const char* text;             // a fixed text, or the requisite field
    Slot slot = None;
};

const Component kForm[] = {
    {"QRLabel1", Fixed, 328, 8, 175, 14, 11, false, true, false, "Унифицированная форма № КО-1"},
    {"QRLabel3", Fixed, 152, 24, 351, 14, 11, false, false, false, "Утверждена постановлением Госкомстата России от 18.08.98 №88"},
    {"QRLabel70", Filled, 16, 48, 57, 14, 11, true, false, false, nullptr, Firm},
    {"QRShape24", Box, 408, 48, 89, 17, 11, false, false, false, ""},
    {"QRLabel4", Fixed, 440, 50, 19, 14, 11, false, false, false, "Код"},
    {"QRShape1", Box, 16, 64, 201, 1, 11, false, false, false, ""},
    {"QRLabel5", Fixed, 320, 64, 85, 14, 11, false, false, false, "Форма по ОКУД "},
    {"QRShape10", Box, 408, 64, 89, 17, 11, false, false, false, ""},
    {"QRLabel6", Fixed, 432, 66, 42, 14, 11, false, false, false, "0310001"},
    {"QRLabel2", Fixed, 92, 68, 52, 12, 9, false, false, false, "организация"},
    {"QRLabel17", Fixed, 357, 80, 45, 14, 11, false, false, false, "по ОКПО"},
    {"QRShape25", Box, 408, 80, 89, 17, 11, false, false, false, ""},
    {"QRLabel14", Filled, 432, 82, 48, 14, 11, false, false, false, nullptr, Okpo},
    {"QRShape5", Box, 240, 104, 81, 33, 11, false, false, false, ""},
    {"QRShape6", Box, 320, 104, 81, 33, 11, false, false, false, ""},
    {"QRLabel8", Fixed, 248, 107, 33, 14, 11, false, false, false, "Номер"},
    {"QRLabel15", Fixed, 328, 107, 26, 14, 11, false, false, false, "Дата"},
    {"QRLabel13", Fixed, 248, 120, 55, 14, 11, false, false, false, "документа"},
    {"QRLabel16", Fixed, 328, 120, 67, 14, 11, false, false, false, "составления"},
    {"QRLabel7", Fixed, 16, 128, 215, 16, 13, true, false, false, "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"},
    {"QRShape15", Box, 240, 136, 81, 33, 11, false, false, false, ""},
    {"QRShape16", Box, 320, 136, 81, 33, 11, false, false, false, ""},
    {"QRLabel45", Filled, 248, 144, 33, 14, 11, false, false, false, nullptr, Empty},
    {"QRLabel46", Filled, 328, 144, 41, 14, 11, false, false, false, nullptr, OrderDate},
    {"QRShape7", Box, 16, 184, 41, 73, 11, false, false, false, ""},
    {"QRShape14", Box, 56, 184, 73, 73, 11, false, false, false, ""},
    {"QRShape8", Box, 128, 184, 73, 73, 11, false, false, false, ""},
    {"QRShape9", Box, 200, 184, 81, 73, 11, false, false, false, ""},
    {"QRShape11", Box, 280, 184, 97, 73, 11, false, false, false, ""},
    {"QRShape12", Box, 376, 184, 81, 73, 11, false, false, false, ""},
    {"QRShape13", Box, 456, 184, 33, 73, 11, false, false, false, ""},
    {"QRLabel25", Fixed, 64, 192, 19, 14, 11, false, false, false, "Код"},
    {"QRLabel18", Fixed, 136, 192, 59, 14, 11, false, false, false, "Корреспон-"},
    {"QRLabel23", Fixed, 208, 192, 56, 14, 11, false, false, false, "Код анали-"},
    {"QRLabel27", Fixed, 288, 192, 35, 14, 11, false, false, false, "Сумма"},
    {"QRLabel28", Fixed, 384, 192, 19, 14, 11, false, false, false, "Код"},
    {"QRLabel31", Fixed, 64, 208, 51, 14, 11, false, false, false, "структур-"},
    {"QRLabel22", Fixed, 136, 208, 52, 14, 11, false, false, false, "дирующий"},
    {"QRLabel24", Fixed, 208, 208, 55, 14, 11, false, false, false, "тического-"},
    {"QRLabel20", Fixed, 288, 208, 44, 14, 11, false, false, false, "руб. коп."},
    {"QRLabel29", Fixed, 384, 208, 47, 14, 11, false, false, false, "целевого"},
    {"QRLabel74", Fixed, 64, 224, 47, 14, 11, false, false, false, "ного под-"},
    {"QRLabel19", Fixed, 136, 224, 27, 14, 11, false, false, false, "счет,"},
    {"QRLabel26", Fixed, 208, 224, 30, 14, 11, false, false, false, "учета"},
    {"QRLabel30", Fixed, 384, 224, 59, 14, 11, false, false, false, "назначения"},
    {"QRLabel75", Fixed, 64, 240, 59, 14, 11, false, false, false, "разделения"},
    {"QRLabel21", Fixed, 136, 240, 42, 14, 11, false, false, false, "субсчет"},
    {"QRShape17", Box, 16, 256, 41, 49, 11, false, false, false, ""},
    {"QRShape23", Box, 56, 256, 73, 49, 11, false, false, false, ""},
    {"QRShape18", Box, 128, 256, 73, 49, 11, false, false, false, ""},
    {"QRShape19", Box, 200, 256, 81, 49, 11, false, false, false, ""},
    {"QRShape20", Box, 280, 256, 97, 49, 11, false, false, false, ""},
    {"QRShape21", Box, 376, 256, 81, 49, 11, false, false, false, ""},
    {"QRShape22", Box, 456, 256, 33, 49, 11, false, false, false, ""},
    {"QRLabel47", Filled, 288, 272, 81, 14, 11, false, false, false, nullptr, Amount},
    {"QRLabel40", Filled, 88, 312, 53, 14, 11, false, false, true, nullptr, Client},
    {"QRLabel32", Fixed, 16, 320, 475, 14, 11, false, false, false, "Принято от _____________________________________________________________________"},
    {"QRLabel41", Filled, 88, 336, 53, 14, 11, false, false, true, nullptr, Basis},
    {"QRLabel33", Fixed, 16, 344, 477, 14, 11, false, false, false, "Основание: _____________________________________________________________________"},
    {"QRLabel34", Fixed, 16, 368, 480, 14, 11, false, false, false, "________________________________________________________________________________"},
    {"QRLabel81", Filled, 16, 360, 53, 14, 11, false, false, false, nullptr, Empty},
    {"QRLabel42", Filled, 16, 384, 53, 14, 11, false, false, false, nullptr, Words},
    {"QRLabel35", Fixed, 16, 392, 480, 14, 11, false, false, false, "________________________________________________________________________________"},
    {"QRLabel9", Filled, 16, 411, 47, 14, 11, false, false, false, nullptr, VatLine},
    {"QRLabel37", Fixed, 16, 416, 480, 14, 11, false, false, false, "________________________________________________________________________________"},
    {"QRLabel36", Fixed, 16, 440, 480, 14, 11, false, false, false, "Приложение _____________________________________________________________________"},
    {"QRLabel38", Fixed, 96, 472, 108, 14, 11, true, false, false, "Главный бухгалтер"},
    {"QRDBText1", Field, 216, 472, 113, 17, 11, false, false, false, "БУХГАЛТЕР"},
    {"QRLabel76", Fixed, 336, 472, 126, 14, 11, false, false, false, "_____________________"},
    {"QRLabel39", Fixed, 96, 496, 89, 14, 11, true, false, false, "Получил кассир"},
    {"QRDBText2", Field, 216, 496, 113, 17, 11, false, false, false, "КАССИР"},
    {"QRLabel77", Fixed, 336, 496, 126, 14, 11, false, false, false, "_____________________"},
    {"QRShape2", VLine, 512, 8, 4, 532, 11, false, false, false, ""},
    {"QRShape3", VLine, 528, 8, 4, 532, 11, false, false, false, ""},
    {"QRLabel71", Filled, 536, 24, 57, 14, 11, true, false, false, nullptr, Firm},
    {"QRShape4", HLine, 528, 40, 233, 4, 11, false, false, false, ""},
    {"QRLabel80", Fixed, 628, 44, 52, 12, 9, false, false, false, "организация"},
    {"QRLabel10", Fixed, 592, 64, 80, 16, 13, true, false, false, "КВИТАНЦИЯ"},
    {"QRLabel11", Fixed, 568, 88, 132, 14, 11, false, false, false, "к приходному кассовому "},
    {"QRLabel59", Filled, 632, 112, 53, 14, 11, false, false, false, nullptr, Empty},
    {"QRLabel12", Fixed, 568, 120, 145, 14, 11, false, false, false, "ордеру № ______________  "},
    {"QRLabel48", Fixed, 536, 152, 223, 14, 11, false, false, false, "Принято от ___________________________"},
    {"QRLabel60", Filled, 536, 168, 53, 14, 11, false, false, false, nullptr, Client},
    {"QRLabel49", Fixed, 536, 176, 222, 14, 11, false, false, false, "_____________________________________"},
    {"QRLabel50", Fixed, 536, 200, 222, 14, 11, false, false, false, "Основание ___________________________"},
    {"QRLabel64", Filled, 536, 224, 53, 14, 11, false, false, false, nullptr, Basis},
    {"QRLabel56", Fixed, 536, 232, 222, 14, 11, false, false, false, "_____________________________________"},
    {"QRLabel61", Filled, 536, 248, 53, 14, 11, false, false, false, nullptr, Words1},
    {"QRLabel55", Fixed, 536, 256, 222, 14, 11, false, false, false, "_____________________________________"},
    {"QRLabel63", Filled, 536, 272, 53, 14, 11, false, false, false, nullptr, Words2},
    {"QRLabel57", Fixed, 536, 280, 222, 14, 11, false, false, false, "_____________________________________"},
    {"QRLabel68", Filled, 536, 296, 53, 14, 11, false, false, false, nullptr, Words3},
    {"QRLabel58", Fixed, 536, 304, 222, 14, 11, false, false, false, "_____________________________________"},
    {"QRLabel54", Filled, 536, 320, 57, 14, 11, false, false, false, nullptr, Rates},
    {"QRLabel65", Filled, 600, 320, 53, 14, 11, false, false, false, nullptr, Amount},
    {"QRLabel69", Fixed, 664, 320, 80, 14, 11, false, false, false, "руб., в т.ч. НДС"},
    {"QRLabel66", Fixed, 536, 328, 222, 14, 11, false, false, false, "_____________________________________"},
    {"QRLabel72", Filled, 536, 344, 53, 14, 11, false, false, false, nullptr, Vat},
    {"QRLabel73", Fixed, 608, 344, 21, 14, 11, false, false, false, "руб."},
    {"QRLabel67", Fixed, 536, 352, 222, 14, 11, false, false, false, "_____________________________________"},
    {"QRLabel51", Filled, 536, 368, 53, 14, 11, false, false, false, nullptr, OrderDate},
    {"QRLabel62", Fixed, 536, 376, 222, 14, 11, false, false, false, "_____________________________________"},
    {"QRLabel52", Fixed, 552, 408, 20, 16, 13, true, false, false, "МП"},
    {"QRLabel43", Fixed, 536, 440, 219, 14, 11, true, false, false, "Главный бухгалтер __________________"},
    {"QRDBText3", Field, 536, 456, 113, 17, 11, false, false, false, "БУХГАЛТЕР"},
    {"QRLabel44", Fixed, 536, 488, 218, 14, 11, true, false, false, "Получил кассир _____________________"},
    {"QRDBText4", Field, 536, 504, 113, 17, 11, false, false, false, "КАССИР"},
};

// --- a small database: the firm, one invoice and its lines

struct LineData {
    const char* quantity;
    const char* price;
    const char* rate;
};

class CashOrderTest : public ::testing::Test {
protected:
    CashOrderTest() {
        setDecimalSeparator('.');
        createDatabase(dir.dir());
        fillTable(dir.dir(), "post_r.dbf",
                  {{{"ПОСТАВЩИК", "ООО Ромашка"}, {"БУХГАЛТЕР", "Петрова А.А."}, {"КАССИР", "Сидорова Б.Б."}}});
    }
    ~CashOrderTest() override { setDecimalSeparator('.'); }

    // Invoice 7 (number 15, of 05.03.2024, to "ЗАО Лютик") with these lines, and the tables open.
    void invoiceWith(const std::vector<LineData>& lines) {
        fillTable(dir.dir(), "sv_zakaz.DBF",
                  {{{"ЗАКАЗ", "7"}, {"НОМЕР_Ф", "15"}, {"ДАТА_РАЗ", "05.03.2024"}, {"КЛИЕНТ", "ЗАО Лютик"}}});
        std::vector<Row> rows;
        rows.reserve(lines.size());
        for (const LineData& l : lines)
            rows.push_back({{"ЗАКАЗ", "7"}, {"КОЛ_ВО", l.quantity}, {"ЦЕНА_Р", l.price}, {"НДС", l.rate}});
        fillTable(dir.dir(), "zakaz.DBF", rows);
        openMasterTables(dm, dir.dir());
    }

    LaidOutReport order(const std::string& orderDate = "20.03.2024") {
        return cashOrderDocument(rules, form, CashOrderRequest{orderDate, "12345678"});
    }

    static const PagePrimitive& item(const LaidOutReport& report, const char* name) {
        static const PagePrimitive missing{};
        const PagePrimitive* p = report.pages.at(0).find(name);
        EXPECT_NE(p, nullptr) << name;
        return p ? *p : missing;
    }
    static std::string text(const LaidOutReport& report, const char* name) { return item(report, name).text; }

    TempDir dir;
    TDM dm;
    InvoiceRules rules{dm, dir.dir()};
    TQRListForm form;
};

// What one order prints in its filled labels.
struct OrderCase {
    const char* name;   // of the test
    std::vector<LineData> lines;
    const char* amount;
    const char* vat;
    const char* vatLine;   // the order's " в т.ч. НДС ..."
    const char* rates;     // the receipt's "С НДС ..."
    const char* words;
    const char* words1;
    const char* words2;
    const char* words3;
};

const OrderCase kOrders[] = {
    {"OneTwentyAtTwentyPercent", {{"1", "120", "20"}}, "120", "20", " в т.ч. НДС 20 % 20 руб.", "С НДС 20%",
     "сто двадцать рублей  ", "сто двадцать рублей  ", "", ""},
    {"OneDecimalAndTwoReceiptLines", {{"2", "500.75", "20"}}, "1001.5", "166.92",
     " в т.ч. НДС 20 % 166.92 руб.", "С НДС 20%", "одна тысяча один рубль  пятьдесят копеек ",
     "одна тысяча один ", " рубль  пятьдесят копеек ", ""},
    {"NoLines", {}, "0", "0", " в т.ч. НДС 0 % 0 руб.", "С НДС 0%", " ", " ", "", ""},
    // The empty 20 % line of a new invoice adds nothing: the VAT and its texts are the 10 % ones.
    {"LastLineAtTenPercent", {{"0", "", "20"}, {"1", "110", "10"}}, "110", "10",
     " в т.ч. НДС 10 % 10 руб.", "С НДС 10%", "сто десять рублей  ", "сто десять рублей  ", "", ""},
    // 100 at 20 % holds 16.67, 50 at 10 % holds 4.55; the whole at the last line's 10 % would be 13.64.
    {"MixedRates", {{"1", "100", "20"}, {"1", "50", "10"}}, "150", "21.22",
     " в т.ч. НДС 20 %, 10 % 21.22 руб.", "С НДС 20%, 10%", "сто пятьдесят рублей  ", "сто пятьдесят рублей  ",
     "", ""},
    {"MixedRatesWithZeroPercent", {{"3", "40", "20"}, {"1", "25.5", "0"}}, "145.5", "20",
     " в т.ч. НДС 20 %, 0 % 20 руб.", "С НДС 20%, 0%", "сто сорок пять рублей  пятьдесят копеек ",
     "сто сорок пять ", " рублей  пятьдесят копеек ", ""},
    // 122 at 22 % holds 22; the 100 without VAT holds nothing and is named so.
    {"TwentyTwoPercentAndWithoutVat", {{"1", "122", "22"}, {"1", "100", "-1"}}, "222", "22",
     " в т.ч. НДС 22 %, без НДС 22 руб.", "С НДС 22%, без НДС", "двести двадцать два рубля  ",
     "двести двадцать два рубля  ", "", ""},
};

class CashOrderCases : public CashOrderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CashOrderCases, FillsTheOrderAndTheReceiptFromTheInvoice) {
    const OrderCase& c = GetParam();
    invoiceWith(c.lines);
    const LaidOutReport report = order();
    ASSERT_EQ(report.pages.size(), 1u);
    EXPECT_EQ(text(report, "QRLabel47"), c.amount);
    EXPECT_EQ(text(report, "QRLabel65"), c.amount);
    EXPECT_EQ(text(report, "QRLabel72"), c.vat);
    EXPECT_EQ(text(report, "QRLabel9"), c.vatLine);
    EXPECT_EQ(text(report, "QRLabel54"), c.rates);
    EXPECT_EQ(text(report, "QRLabel42"), c.words);
    EXPECT_EQ(text(report, "QRLabel61"), c.words1);
    EXPECT_EQ(text(report, "QRLabel63"), c.words2);
    EXPECT_EQ(text(report, "QRLabel68"), c.words3);
    // The receipt's amount and "руб., в т.ч. НДС" follow the rate text without running into it.
    const PagePrimitive& rates = item(report, "QRLabel54");
    const PagePrimitive& amount = item(report, "QRLabel65");
    EXPECT_GE(amount.rect.x, rates.rect.right());
    EXPECT_GE(item(report, "QRLabel69").rect.x, amount.rect.right());
    // The total was stored by "Сумма" first.
    EXPECT_EQ(parseFloat(dm.Table6.fieldByName("СУМ_С_НДС").asString()), parseFloat(c.amount));
}

INSTANTIATE_TEST_SUITE_P(Invoices, CashOrderCases, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(CashOrderTest, ThePageHasEveryComponentOfTheFormAtItsPlaceInItsFontWithItsText) {
    invoiceWith({{"2", "500.75", "20"}});
    const LaidOutReport report = order("20.03.2024");
    ASSERT_EQ(report.pages.size(), 1u);
    EXPECT_EQ(report.orientation, Orientation::Portrait);
    EXPECT_EQ(report.paper, PaperSize::A4);
    EXPECT_EQ(form.QuickReport.settings.title, "QuickReport Template");
    EXPECT_EQ(report.title, "Приходный кассовый ордер № 15 от 20.03.2024");
    EXPECT_EQ(report.author, "ООО Ромашка");
    const double top = form.QuickReport.settings.topMargin;
    EXPECT_EQ(form.QuickReport.settings.leftMargin, 0);
    ASSERT_EQ(form.QuickReport.bands.size(), 1u);
    EXPECT_EQ(form.Detail.name, "Detail");
    EXPECT_EQ(form.Detail.height, 665);

    const auto filled = [&](Slot slot) -> std::string {
        switch (slot) {
        case Firm: return "ООО Ромашка";
        case Okpo: return "12345678";
        case Empty: return "";
        case OrderDate: return "20.03.2024";
        case Amount: return "1001.5";
        case Vat: return "166.92";
        case Client: return "ЗАО Лютик";
        case Basis: return "оплата счета № 15            от 05.03.2024";
        case Words: return "одна тысяча один рубль  пятьдесят копеек ";
        case Words1: return "одна тысяча один ";
        case Words2: return " рубль  пятьдесят копеек ";
        case Words3: return "";
        case VatLine: return " в т.ч. НДС 20 % 166.92 руб.";
        case Rates: return "С НДС 20%";
        case None: break;
        }
        return {};
    };
    const ReportPage& page = report.pages[0];
    std::size_t texts = 0;
    for (const Component& c : kForm) {
        SCOPED_TRACE(c.name);
        const std::vector<const PagePrimitive*> all = page.findAll(c.name);
        ASSERT_EQ(all.size(), 1u);
        const PagePrimitive& p = *all[0];
        const ReportItem* design = form.QuickReport.findItem(c.name);
        ASSERT_NE(design, nullptr);
        switch (c.kind) {
        case Box:
            EXPECT_EQ(p.kind, PagePrimitive::Kind::Box);
            EXPECT_EQ(p.rect, (PageRect{c.x, top + c.y, c.width, c.height}));
            continue;
        case VLine:   // down the middle of its width
            EXPECT_EQ(p.kind, PagePrimitive::Kind::Line);
            EXPECT_EQ(p.rect, (PageRect{c.x + c.width / 2, top + c.y, 0, c.height}));
            continue;
        case HLine:   // across the middle of its height
            EXPECT_EQ(p.kind, PagePrimitive::Kind::Line);
            EXPECT_EQ(p.rect, (PageRect{c.x, top + c.y + c.height / 2, c.width, 0}));
            continue;
        case Field:   // of fixed size, the requisite of the firm
            EXPECT_EQ(design->field, c.text);
            EXPECT_EQ(p.rect, (PageRect{c.x, top + c.y, c.width, c.height}));
            EXPECT_EQ(p.text, std::string(c.text) == "БУХГАЛТЕР" ? "Петрова А.А." : "Сидорова Б.Б.");
            break;
        case Fixed:
        case Filled:
            // A label grows to its text from its left edge; a fixed text comes out about as wide
            // as the form has it (the fonts are metric-compatible).
            EXPECT_EQ(p.rect.x, c.x);
            EXPECT_EQ(p.rect.y, top + c.y);
            EXPECT_EQ(p.rect.height, c.height);
            EXPECT_EQ(design->width, c.width);
            EXPECT_EQ(p.text, c.kind == Fixed ? std::string(c.text) : filled(c.slot));
            if (c.kind == Fixed) {
                EXPECT_NEAR(p.rect.width, c.width, 4 + c.width * 0.025);
            }
            break;
        }
        ++texts;
        EXPECT_EQ(p.kind, PagePrimitive::Kind::Text);
        EXPECT_EQ(p.font.face, "Arial");
        EXPECT_EQ(p.font.height, c.fontHeight);
        EXPECT_EQ(p.font.bold, c.bold);
        EXPECT_EQ(p.font.underline, c.underline);
        EXPECT_FALSE(p.font.italic);
        EXPECT_EQ(p.font.colour, 0x000000u);
        EXPECT_EQ(p.opaque, !c.transparent);
    }
    // Nothing else is on the page.
    EXPECT_EQ(page.primitives.size(), std::size(kForm));
    EXPECT_EQ(texts, 82u);
}

TEST_F(CashOrderTest, TheArialOfTheFormResolvesToItsMetricCompatibleFace) {
    EXPECT_EQ(resolvedFace("Arial"), resolvedFace("Arial Cyr"));
    EXPECT_EQ(QFontInfo(toQFont(reportFont("Arial", 11))).family(), resolvedFace("Arial"));
}

TEST_F(CashOrderTest, TextsOverARuleArePaintedAfterIt) {
    // A text that is not transparent blanks what was painted before it: a rule of underscores
    // painted after the text over it would cut its lower part off.
    const std::pair<const char*, const char*> overRules[] = {
        {"QRLabel40", "QRLabel32"}, {"QRLabel41", "QRLabel33"}, {"QRLabel81", "QRLabel34"}, {"QRLabel42", "QRLabel35"},
        {"QRLabel9", "QRLabel37"},
        {"QRLabel60", "QRLabel49"}, {"QRLabel64", "QRLabel56"}, {"QRLabel61", "QRLabel55"}, {"QRLabel63", "QRLabel57"},
        {"QRLabel68", "QRLabel58"}, {"QRLabel54", "QRLabel66"}, {"QRLabel65", "QRLabel66"}, {"QRLabel69", "QRLabel66"},
        {"QRLabel72", "QRLabel67"}, {"QRLabel73", "QRLabel67"}, {"QRLabel51", "QRLabel62"}};
    const auto place = [&](const char* name) {
        const auto& items = form.Detail.items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].name == name) return i;
        ADD_FAILURE() << name;
        return std::size_t{0};
    };
    for (const auto& [text, rule] : overRules) EXPECT_GT(place(text), place(rule)) << text << " over " << rule;
}

TEST_F(CashOrderTest, TheOrderDateIsTheOneHandedInAndTheInvoiceDateIsOnlyInTheBasis) {
    invoiceWith({{"1", "10", "20"}});
    const LaidOutReport report = order("01.04.2024");
    EXPECT_EQ(text(report, "QRLabel46"), "01.04.2024");
    EXPECT_EQ(text(report, "QRLabel51"), "01.04.2024");
    EXPECT_EQ(text(report, "QRLabel41"), "оплата счета № 15            от 05.03.2024");
    EXPECT_EQ(text(report, "QRLabel64"), "оплата счета № 15            от 05.03.2024");
}

TEST_F(CashOrderTest, AmountsTakeTheRegionalDecimalSeparator) {
    invoiceWith({{"2", "500.75", "20"}});
    setDecimalSeparator(',');
    const LaidOutReport report = order();
    EXPECT_EQ(text(report, "QRLabel47"), "1001,5");
    EXPECT_EQ(text(report, "QRLabel72"), "166,92");
    EXPECT_EQ(text(report, "QRLabel9"), " в т.ч. НДС 20 % 166,92 руб.");
    EXPECT_EQ(text(report, "QRLabel42"), "одна тысяча один рубль  пятьдесят копеек ");
}

TEST_F(CashOrderTest, EveryPressRefillsEveryLabelAndLeavesTheNumberBoxesEmpty) {
    invoiceWith({{"1", "120", "20"}});
    form.QRLabel45.text = "99";
    form.QRLabel59.text = "99";
    order();
    // The same invoice after its lines changed: nothing of the first order is left.
    dm.Table7.first();
    dm.Table7.edit();
    dm.Table7.fieldByName("ЦЕНА_Р").setAsString("11");
    dm.Table7.fieldByName("НДС").setAsString("10");
    dm.Table7.post();
    const LaidOutReport report = order("02.04.2024");
    EXPECT_EQ(text(report, "QRLabel45"), "");
    EXPECT_EQ(text(report, "QRLabel59"), "");
    EXPECT_EQ(text(report, "QRLabel47"), "11");
    EXPECT_EQ(text(report, "QRLabel72"), "1");
    EXPECT_EQ(text(report, "QRLabel54"), "С НДС 10%");
    EXPECT_EQ(text(report, "QRLabel61"), "одиннадцать рублей  ");
    EXPECT_EQ(text(report, "QRLabel46"), "02.04.2024");
}

TEST_F(CashOrderTest, ATotalBeyondTheWordsStopsBeforeAnyLabelChanges) {
    invoiceWith({{"22", "99999999", "20"}});
    form.QRLabel47.text = "earlier";
    EXPECT_THROW(order(), AmountInWordsError);
    EXPECT_EQ(form.QRLabel47.text, "earlier");
    EXPECT_EQ(form.QRLabel42.text, "");
    // "Сумма" ran first, and its total stays stored.
    EXPECT_EQ(dm.Table6.fieldByName("СУМ_С_НДС").asFloat(), 2199999978.0);
}

// The words of a text with its blanks run together: what the lines hold, whatever the breaks.
std::string wordsOf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

struct LongCase {
    const char* name;
    std::vector<LineData> lines;
    bool twoOrderLines;   // the words take the rule above theirs on the order
    int pointsMore = 0;   // the sizes changed by the font settings first
};

const LongCase kLongOrders[] = {
    {"WordsOfAMillion", {{"1", "1777777.77", "20"}}, true},
    {"WordsOfTwoMilliards", {{"21", "99999999.99", "20"}}, true},
    {"MixedRates", {{"20", "99999999.99", "20"}, {"1", "47483647", "10"}, {"1", "0.98", "0"}}, true},
    {"ShortWords", {{"1", "120", "20"}}, false},
    {"LargerFonts", {{"21", "99999999.99", "20"}}, true, 2},
};

class LongOrders : public CashOrderTest, public ::testing::WithParamInterface<LongCase> {};

TEST_P(LongOrders, TextsStayOnTheOrderAndTheReceiptAndLoseNothing) {
    const LongCase& c = GetParam();
    invoiceWith(c.lines);
    AddReportFontSize(form.QuickReport, c.pointsMore);
    const int height = form.QRLabel42.font.height;
    const LaidOutReport report = order();
    const std::string words = SumToWords(parseFloat(text(report, "QRLabel47")));
    // Every filled text, and the fixed one that follows the amount on the receipt, ends where
    // the rules of its half end, in a font of 8 units or more.
    const double orderEnd = item(report, "QRLabel34").rect.right();
    const double receiptEnd = item(report, "QRLabel49").rect.right();
    for (const Component& k : kForm) {
        if (k.kind != Filled && std::string(k.name) != "QRLabel69") continue;
        const PagePrimitive& p = item(report, k.name);
        EXPECT_LE(p.rect.right(), (p.rect.x < 512 ? orderEnd : receiptEnd) + 0.01) << k.name << " «" << p.text << "»";
        EXPECT_GE(p.font.height, 8) << k.name;
    }
    EXPECT_EQ(wordsOf(text(report, "QRLabel81") + " " + text(report, "QRLabel42")), wordsOf(words));
    EXPECT_EQ(text(report, "QRLabel81").empty(), !c.twoOrderLines);
    EXPECT_EQ(wordsOf(text(report, "QRLabel61") + " " + text(report, "QRLabel63") + " " + text(report, "QRLabel68")),
              wordsOf(words));
    // The rows of the rates keep their order: rates, amount, "руб., в т.ч. НДС"; VAT, "руб.".
    EXPECT_GE(item(report, "QRLabel65").rect.x, item(report, "QRLabel54").rect.right());
    EXPECT_GE(item(report, "QRLabel69").rect.x, item(report, "QRLabel65").rect.right());
    EXPECT_GE(item(report, "QRLabel73").rect.x, item(report, "QRLabel72").rect.right());
    // The template keeps its fonts for the next order.
    for (const ReportItem* i :
         {&form.QRLabel42, &form.QRLabel81, &form.QRLabel61, &form.QRLabel68, &form.QRLabel54, &form.QRLabel69})
        EXPECT_EQ(i->font.height, height) << i->name;
}

INSTANTIATE_TEST_SUITE_P(Invoices, LongOrders, ::testing::ValuesIn(kLongOrders),
                         [](const ::testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

TEST_F(CashOrderTest, NoCurrentInvoiceStopsWithTheConversionError) {
    openMasterTables(dm, dir.dir());
    EXPECT_THROW(order(), ConvertError);
    EXPECT_EQ(form.QRLabel47.text, "");
}

// --- the receipt lines

struct LinesCase {
    const char* words;
    const char* line1;
    const char* line2;
    const char* line3;
};

TEST(ReceiptWordLines, BreakByTheCountOfBlanks) {
    const LinesCase cases[] = {
        // fewer than 6 blanks: one line
        {"двадцать один рубль  ", "двадцать один рубль  ", "", ""},
        {" ", " ", "", ""},
        {"", "", "", ""},
        // 6 blanks: at the third, which ends line 1 and starts line 2
        {"двенадцать рублей  тридцать четыре копейки ", "двенадцать рублей  ", " тридцать четыре копейки ", ""},
        // 7 blanks
        {"одна тысяча один рубль  пятьдесят копеек ", "одна тысяча один ", " рубль  пятьдесят копеек ", ""},
        // 8 and 10 blanks: at the fourth
        {"сто двадцать одна тысяча рублей  две копейки ", "сто двадцать одна тысяча ", " рублей  две копейки ", ""},
        {"двенадцать тысяч триста сорок пять рублей  шестьдесят семь копеек ", "двенадцать тысяч триста сорок ",
         " пять рублей  шестьдесят семь копеек ", ""},
        // 11 blanks and more: at the fourth and the seventh, which only starts line 3
        {"сто двадцать три тысячи четыреста пятьдесят шесть рублей  одна копейка ", "сто двадцать три тысячи ",
         " четыреста пятьдесят шесть", " рублей  одна копейка "},
        {"один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей  восемьдесят девять копеек ",
         "один миллион двести тридцать ", " четыре тысячи пятьсот", " шестьдесят семь рублей  восемьдесят девять копеек "},
    };
    for (const LinesCase& c : cases) {
        const std::array<std::string, 3> lines = receiptWordLines(c.words);
        EXPECT_EQ(lines[0], c.line1) << c.words;
        EXPECT_EQ(lines[1], c.line2) << c.words;
        EXPECT_EQ(lines[2], c.line3) << c.words;
    }
}

}  // namespace
