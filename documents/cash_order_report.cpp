// The cash receipt order template QRListForm: the order of the unified form KO-1 and its tear-off receipt on one portrait page.
#include "documents/cash_order_report.h"

TQRListForm* QRListForm = nullptr;

namespace {

// The styles of the pieces: bold, underlined, 9 or 13 units high instead of 11, transparent.
enum : unsigned { kBold = 1, kUnderline = 2, kSmall = 4, kLarge = 8, kSeeThrough = 16 };

// One component of the page, at its place in units of 1/96 inch from the band's corner.
struct Piece {
    enum Kind {
        Text,     // a label with its caption
        Filled,   // a label that the order fills (empty until then)
        Field,    // a requisite field, of fixed size
        Box,
        HLine,    // a horizontal line across the middle of its height
        VLine,    // a vertical line down the middle of its width
    };
    const char* name;
    Kind kind;
    double x, y, width, height;
    const char* text;   // Text: the caption; Field: the field
    unsigned style;
};

// The page in painting order: a text that stands over a rule of underscores comes after it,
// so that the rule does not blank it.
const Piece kPieces[] = {
    {"QRLabel1", Piece::Text, 328, 8, 175, 14, "Унифицированная форма № КО-1", kUnderline},
    {"QRLabel3", Piece::Text, 152, 24, 351, 14, "Утверждена постановлением Госкомстата России от 18.08.98 №88", 0},
    {"QRLabel70", Piece::Filled, 16, 48, 57, 14, nullptr, kBold},   // firm name
    {"QRShape24", Piece::Box, 408, 48, 89, 17, nullptr, 0},
    {"QRLabel4", Piece::Text, 440, 50, 19, 14, "Код", 0},
    {"QRShape1", Piece::Box, 16, 64, 201, 1, nullptr, 0},
    {"QRLabel5", Piece::Text, 320, 64, 85, 14, "Форма по ОКУД ", 0},
    {"QRShape10", Piece::Box, 408, 64, 89, 17, nullptr, 0},
    {"QRLabel6", Piece::Text, 432, 66, 42, 14, "0310001", 0},
    {"QRLabel2", Piece::Text, 92, 68, 52, 12, "организация", kSmall},
    {"QRLabel17", Piece::Text, 357, 80, 45, 14, "по ОКПО", 0},
    {"QRShape25", Piece::Box, 408, 80, 89, 17, nullptr, 0},
    {"QRLabel14", Piece::Filled, 432, 82, 48, 14, nullptr, 0},   // the organisation's OKPO code
    {"QRShape5", Piece::Box, 240, 104, 81, 33, nullptr, 0},
    {"QRShape6", Piece::Box, 320, 104, 81, 33, nullptr, 0},
    {"QRLabel8", Piece::Text, 248, 107, 33, 14, "Номер", 0},
    {"QRLabel15", Piece::Text, 328, 107, 26, 14, "Дата", 0},
    {"QRLabel13", Piece::Text, 248, 120, 55, 14, "документа", 0},
    {"QRLabel16", Piece::Text, 328, 120, 67, 14, "составления", 0},
    {"QRLabel7", Piece::Text, 16, 128, 215, 16, "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР", kBold | kLarge},
    {"QRShape15", Piece::Box, 240, 136, 81, 33, nullptr, 0},
    {"QRShape16", Piece::Box, 320, 136, 81, 33, nullptr, 0},
    {"QRLabel45", Piece::Filled, 248, 144, 33, 14, nullptr, 0},   // (emptied)
    {"QRLabel46", Piece::Filled, 328, 144, 41, 14, nullptr, 0},   // order date
    {"QRShape7", Piece::Box, 16, 184, 41, 73, nullptr, 0},
    {"QRShape14", Piece::Box, 56, 184, 73, 73, nullptr, 0},
    {"QRShape8", Piece::Box, 128, 184, 73, 73, nullptr, 0},
    {"QRShape9", Piece::Box, 200, 184, 81, 73, nullptr, 0},
    {"QRShape11", Piece::Box, 280, 184, 97, 73, nullptr, 0},
    {"QRShape12", Piece::Box, 376, 184, 81, 73, nullptr, 0},
    {"QRShape13", Piece::Box, 456, 184, 33, 73, nullptr, 0},
    {"QRLabel25", Piece::Text, 64, 192, 19, 14, "Код", 0},
    {"QRLabel18", Piece::Text, 136, 192, 59, 14, "Корреспон-", 0},
    {"QRLabel23", Piece::Text, 208, 192, 56, 14, "Код анали-", 0},
    {"QRLabel27", Piece::Text, 288, 192, 35, 14, "Сумма", 0},
    {"QRLabel28", Piece::Text, 384, 192, 19, 14, "Код", 0},
    {"QRLabel31", Piece::Text, 64, 208, 51, 14, "структур-", 0},
    {"QRLabel22", Piece::Text, 136, 208, 52, 14, "дирующий", 0},
    {"QRLabel24", Piece::Text, 208, 208, 55, 14, "тического-", 0},
    {"QRLabel20", Piece::Text, 288, 208, 44, 14, "руб. коп.", 0},
    {"QRLabel29", Piece::Text, 384, 208, 47, 14, "целевого", 0},
    {"QRLabel74", Piece::Text, 64, 224, 47, 14, "ного под-", 0},
    {"QRLabel19", Piece::Text, 136, 224, 27, 14, "счет,", 0},
    {"QRLabel26", Piece::Text, 208, 224, 30, 14, "учета", 0},
    {"QRLabel30", Piece::Text, 384, 224, 59, 14, "назначения", 0},
    {"QRLabel75", Piece::Text, 64, 240, 59, 14, "разделения", 0},
    {"QRLabel21", Piece::Text, 136, 240, 42, 14, "субсчет", 0},
    {"QRShape17", Piece::Box, 16, 256, 41, 49, nullptr, 0},
    {"QRShape23", Piece::Box, 56, 256, 73, 49, nullptr, 0},
    {"QRShape18", Piece::Box, 128, 256, 73, 49, nullptr, 0},
    {"QRShape19", Piece::Box, 200, 256, 81, 49, nullptr, 0},
    {"QRShape20", Piece::Box, 280, 256, 97, 49, nullptr, 0},
    {"QRShape21", Piece::Box, 376, 256, 81, 49, nullptr, 0},
    {"QRShape22", Piece::Box, 456, 256, 33, 49, nullptr, 0},
    {"QRLabel47", Piece::Filled, 288, 272, 81, 14, nullptr, 0},   // amount
    {"QRLabel32", Piece::Text, 16, 320, 475, 14, "Принято от _____________________________________________________________________", 0},
    {"QRLabel40", Piece::Filled, 88, 312, 53, 14, nullptr, kSeeThrough},   // client
    {"QRLabel33", Piece::Text, 16, 344, 477, 14, "Основание: _____________________________________________________________________", 0},
    {"QRLabel41", Piece::Filled, 88, 336, 53, 14, nullptr, kSeeThrough},   // basis
    {"QRLabel34", Piece::Text, 16, 368, 480, 14, "________________________________________________________________________________", 0},
    {"QRLabel81", Piece::Filled, 16, 360, 53, 14, nullptr, 0},   // the first line of long words
    {"QRLabel35", Piece::Text, 16, 392, 480, 14, "________________________________________________________________________________", 0},
    {"QRLabel42", Piece::Filled, 16, 384, 53, 14, nullptr, 0},   // amount in words
    {"QRLabel37", Piece::Text, 16, 416, 480, 14, "________________________________________________________________________________", 0},
    {"QRLabel9", Piece::Filled, 16, 411, 47, 14, nullptr, 0},   // VAT line
    {"QRLabel36", Piece::Text, 16, 440, 480, 14, "Приложение _____________________________________________________________________", 0},
    {"QRLabel38", Piece::Text, 96, 472, 108, 14, "Главный бухгалтер", kBold},
    {"QRDBText1", Piece::Field, 216, 472, 113, 17, "БУХГАЛТЕР", 0},
    {"QRLabel76", Piece::Text, 336, 472, 126, 14, "_____________________", 0},
    {"QRLabel39", Piece::Text, 96, 496, 89, 14, "Получил кассир", kBold},
    {"QRDBText2", Piece::Field, 216, 496, 113, 17, "КАССИР", 0},
    {"QRLabel77", Piece::Text, 336, 496, 126, 14, "_____________________", 0},
    {"QRShape2", Piece::VLine, 512, 8, 4, 532, nullptr, 0},   // vertical line
    {"QRShape3", Piece::VLine, 528, 8, 4, 532, nullptr, 0},   // vertical line
    {"QRLabel71", Piece::Filled, 536, 24, 57, 14, nullptr, kBold},   // firm name
    {"QRShape4", Piece::HLine, 528, 40, 233, 4, nullptr, 0},   // horizontal line
    {"QRLabel80", Piece::Text, 628, 44, 52, 12, "организация", kSmall},
    {"QRLabel10", Piece::Text, 592, 64, 80, 16, "КВИТАНЦИЯ", kBold | kLarge},
    {"QRLabel11", Piece::Text, 568, 88, 132, 14, "к приходному кассовому ", 0},
    {"QRLabel12", Piece::Text, 568, 120, 145, 14, "ордеру № ______________  ", 0},
    {"QRLabel59", Piece::Filled, 632, 112, 53, 14, nullptr, 0},   // (emptied)
    {"QRLabel48", Piece::Text, 536, 152, 223, 14, "Принято от ___________________________", 0},
    {"QRLabel49", Piece::Text, 536, 176, 222, 14, "_____________________________________", 0},
    {"QRLabel60", Piece::Filled, 536, 168, 53, 14, nullptr, 0},   // client
    {"QRLabel50", Piece::Text, 536, 200, 222, 14, "Основание ___________________________", 0},
    {"QRLabel56", Piece::Text, 536, 232, 222, 14, "_____________________________________", 0},
    {"QRLabel64", Piece::Filled, 536, 224, 53, 14, nullptr, 0},   // basis
    {"QRLabel55", Piece::Text, 536, 256, 222, 14, "_____________________________________", 0},
    {"QRLabel61", Piece::Filled, 536, 248, 53, 14, nullptr, 0},   // words, line 1
    {"QRLabel57", Piece::Text, 536, 280, 222, 14, "_____________________________________", 0},
    {"QRLabel63", Piece::Filled, 536, 272, 53, 14, nullptr, 0},   // words, line 2
    {"QRLabel58", Piece::Text, 536, 304, 222, 14, "_____________________________________", 0},
    {"QRLabel68", Piece::Filled, 536, 296, 53, 14, nullptr, 0},   // words, line 3
    {"QRLabel66", Piece::Text, 536, 328, 222, 14, "_____________________________________", 0},
    {"QRLabel54", Piece::Text, 536, 320, 57, 14, "С НДС 20%", 0},   // the rates: set by the order
    {"QRLabel65", Piece::Filled, 600, 320, 53, 14, nullptr, 0},   // amount
    {"QRLabel69", Piece::Text, 664, 320, 80, 14, "руб., в т.ч. НДС", 0},
    {"QRLabel67", Piece::Text, 536, 352, 222, 14, "_____________________________________", 0},
    {"QRLabel72", Piece::Filled, 536, 344, 53, 14, nullptr, 0},   // VAT amount
    {"QRLabel73", Piece::Text, 608, 344, 21, 14, "руб.", 0},
    {"QRLabel62", Piece::Text, 536, 376, 222, 14, "_____________________________________", 0},
    {"QRLabel51", Piece::Filled, 536, 368, 53, 14, nullptr, 0},   // order date
    {"QRLabel52", Piece::Text, 552, 408, 20, 16, "МП", kBold | kLarge},
    {"QRLabel43", Piece::Text, 536, 440, 219, 14, "Главный бухгалтер __________________", kBold},
    {"QRDBText3", Piece::Field, 536, 456, 113, 17, "БУХГАЛТЕР", 0},
    {"QRLabel44", Piece::Text, 536, 488, 218, 14, "Получил кассир _____________________", kBold},
    {"QRDBText4", Piece::Field, 536, 504, 113, 17, "КАССИР", 0},
};

ReportFont pieceFont(unsigned style) {
    ReportFont font = reportFont("Arial", (style & kSmall) ? 9 : (style & kLarge) ? 13 : 11);
    font.bold = (style & kBold) != 0;
    font.underline = (style & kUnderline) != 0;
    return font;
}

ReportItem pieceItem(const Piece& p) {
    switch (p.kind) {
    case Piece::Box: return box(p.name, p.x, p.y, p.width, p.height);
    case Piece::HLine: return horizontalLine(p.name, p.x, p.y, p.width, p.height);
    case Piece::VLine: return verticalLine(p.name, p.x, p.y, p.height, p.width);
    case Piece::Field: return dataField(p.name, p.x, p.y, kCashOrderRequisites, p.text, pieceFont(p.style)).sized(p.width, p.height);
    case Piece::Text:
    case Piece::Filled: break;
    }
    // Labels grow to their text from their left edge; the size given is their design size.
    ReportItem item = label(p.name, p.x, p.y, p.text ? p.text : "", pieceFont(p.style)).sized(p.width, p.height).growing();
    item.transparent = (p.style & kSeeThrough) != 0;
    return item;
}

ReportTemplate cashOrderTemplate() {
    ReportTemplate t;
    t.name = "QRListForm";
    t.settings.title = "QuickReport Template";
    t.settings.paper = PaperSize::A4;
    t.settings.orientation = Orientation::Portrait;
    t.settings.leftMargin = 0;
    t.settings.rightMargin = 0;
    ReportBand& band = t.addBand(BandKind::Title, 665, "Detail");
    for (const Piece& p : kPieces) band.add(pieceItem(p));
    return t;
}

}  // namespace

TQRListForm::TQRListForm()
    : QuickReport(cashOrderTemplate()),
      Detail(QuickReport.bands.front()),
      QRLabel1(QuickReport.item("QRLabel1")), QRLabel2(QuickReport.item("QRLabel2")), QRLabel3(QuickReport.item("QRLabel3")),
      QRLabel4(QuickReport.item("QRLabel4")), QRLabel5(QuickReport.item("QRLabel5")), QRLabel6(QuickReport.item("QRLabel6")),
      QRLabel7(QuickReport.item("QRLabel7")), QRLabel8(QuickReport.item("QRLabel8")), QRLabel9(QuickReport.item("QRLabel9")),
      QRLabel10(QuickReport.item("QRLabel10")), QRLabel11(QuickReport.item("QRLabel11")), QRLabel12(QuickReport.item("QRLabel12")),
      QRLabel13(QuickReport.item("QRLabel13")), QRLabel14(QuickReport.item("QRLabel14")), QRLabel15(QuickReport.item("QRLabel15")),
      QRLabel16(QuickReport.item("QRLabel16")), QRLabel17(QuickReport.item("QRLabel17")), QRLabel18(QuickReport.item("QRLabel18")),
      QRLabel19(QuickReport.item("QRLabel19")), QRLabel20(QuickReport.item("QRLabel20")), QRLabel21(QuickReport.item("QRLabel21")),
      QRLabel22(QuickReport.item("QRLabel22")), QRLabel23(QuickReport.item("QRLabel23")), QRLabel24(QuickReport.item("QRLabel24")),
      QRLabel25(QuickReport.item("QRLabel25")), QRLabel26(QuickReport.item("QRLabel26")), QRLabel27(QuickReport.item("QRLabel27")),
      QRLabel28(QuickReport.item("QRLabel28")), QRLabel29(QuickReport.item("QRLabel29")), QRLabel30(QuickReport.item("QRLabel30")),
      QRLabel31(QuickReport.item("QRLabel31")), QRLabel32(QuickReport.item("QRLabel32")), QRLabel33(QuickReport.item("QRLabel33")),
      QRLabel34(QuickReport.item("QRLabel34")), QRLabel35(QuickReport.item("QRLabel35")), QRLabel36(QuickReport.item("QRLabel36")),
      QRLabel37(QuickReport.item("QRLabel37")), QRLabel38(QuickReport.item("QRLabel38")), QRLabel39(QuickReport.item("QRLabel39")),
      QRLabel40(QuickReport.item("QRLabel40")), QRLabel41(QuickReport.item("QRLabel41")), QRLabel42(QuickReport.item("QRLabel42")),
      QRLabel43(QuickReport.item("QRLabel43")), QRLabel44(QuickReport.item("QRLabel44")), QRLabel45(QuickReport.item("QRLabel45")),
      QRLabel46(QuickReport.item("QRLabel46")), QRLabel47(QuickReport.item("QRLabel47")), QRLabel48(QuickReport.item("QRLabel48")),
      QRLabel49(QuickReport.item("QRLabel49")), QRLabel50(QuickReport.item("QRLabel50")), QRLabel51(QuickReport.item("QRLabel51")),
      QRLabel52(QuickReport.item("QRLabel52")), QRLabel54(QuickReport.item("QRLabel54")), QRLabel55(QuickReport.item("QRLabel55")),
      QRLabel56(QuickReport.item("QRLabel56")), QRLabel57(QuickReport.item("QRLabel57")), QRLabel58(QuickReport.item("QRLabel58")),
      QRLabel59(QuickReport.item("QRLabel59")), QRLabel60(QuickReport.item("QRLabel60")), QRLabel61(QuickReport.item("QRLabel61")),
      QRLabel62(QuickReport.item("QRLabel62")), QRLabel63(QuickReport.item("QRLabel63")), QRLabel64(QuickReport.item("QRLabel64")),
      QRLabel65(QuickReport.item("QRLabel65")), QRLabel66(QuickReport.item("QRLabel66")), QRLabel67(QuickReport.item("QRLabel67")),
      QRLabel68(QuickReport.item("QRLabel68")), QRLabel69(QuickReport.item("QRLabel69")), QRLabel70(QuickReport.item("QRLabel70")),
      QRLabel71(QuickReport.item("QRLabel71")), QRLabel72(QuickReport.item("QRLabel72")), QRLabel73(QuickReport.item("QRLabel73")),
      QRLabel74(QuickReport.item("QRLabel74")), QRLabel75(QuickReport.item("QRLabel75")), QRLabel76(QuickReport.item("QRLabel76")),
      QRLabel77(QuickReport.item("QRLabel77")), QRLabel80(QuickReport.item("QRLabel80")),
      QRLabel81(QuickReport.item("QRLabel81")), QRShape1(QuickReport.item("QRShape1")),
      QRShape2(QuickReport.item("QRShape2")), QRShape3(QuickReport.item("QRShape3")), QRShape4(QuickReport.item("QRShape4")),
      QRShape5(QuickReport.item("QRShape5")), QRShape6(QuickReport.item("QRShape6")), QRShape7(QuickReport.item("QRShape7")),
      QRShape8(QuickReport.item("QRShape8")), QRShape9(QuickReport.item("QRShape9")), QRShape10(QuickReport.item("QRShape10")),
      QRShape11(QuickReport.item("QRShape11")), QRShape12(QuickReport.item("QRShape12")), QRShape13(QuickReport.item("QRShape13")),
      QRShape14(QuickReport.item("QRShape14")), QRShape15(QuickReport.item("QRShape15")), QRShape16(QuickReport.item("QRShape16")),
      QRShape17(QuickReport.item("QRShape17")), QRShape18(QuickReport.item("QRShape18")), QRShape19(QuickReport.item("QRShape19")),
      QRShape20(QuickReport.item("QRShape20")), QRShape21(QuickReport.item("QRShape21")), QRShape22(QuickReport.item("QRShape22")),
      QRShape23(QuickReport.item("QRShape23")), QRShape24(QuickReport.item("QRShape24")), QRShape25(QuickReport.item("QRShape25")),
      QRDBText1(QuickReport.item("QRDBText1")), QRDBText2(QuickReport.item("QRDBText2")), QRDBText3(QuickReport.item("QRDBText3")),
      QRDBText4(QuickReport.item("QRDBText4")) {}
