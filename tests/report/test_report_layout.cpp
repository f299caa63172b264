// Tests of laying a template out: positions, fonts and texts of the placed items, sums, page breaks with the header repeated, the summary after the last line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/errors.h"
#include "data/schema.h"
#include "data/table.h"
#include "report/report_fonts.h"
#include "report/report_layout.h"
#include "support/db_builder.h"
#include "support/temp_dir.h"

namespace {

ReportFont courier(int height) { return reportFont("Courier New", height); }

// A4 portrait, 38 units of margin at the top and bottom: the bands have 1046.5 units of a
// page. Title 300, column header 40, lines 100, summary 200.
ReportTemplate smallTemplate(double titleHeight = 300) {
    ReportTemplate t;
    t.name = "TestReport";
    t.settings.title = "Счет фактура №";
    t.settings.detailDataSet = "LINES";

    ReportBand& title = t.addBand(BandKind::Title, titleHeight);
    title.add(systemData("Title", 16, 11, SystemValue::ReportTitle, courier(16).withBold()));
    title.add(label("Number", 168, 11, "12", courier(16).withBold().withUnderline())
                  .sized(90, 19)
                  .aligned(Alignment::Center));
    title.add(dataField("Client", 110, 192, "HEAD", "КЛИЕНТ", courier(12).withUnderline()));
    title.add(horizontalLine("Rule", 15, 40, 1042, 2));

    ReportBand& header = t.addBand(BandKind::ColumnHeader, 40);
    header.add(box("HeadBox", 16, 0, 33, 33));
    header.add(label("HeadText", 24, 0, "№", courier(12).withBold()));

    ReportBand& detail = t.addBand(BandKind::Detail, 100);
    detail.add(box("LineBox", 16, 0, 300, 101));
    detail.add(dataField("Name", 53, 1, "LINES", "ОПИСАНИЕ", courier(12)).sized(268, 16));
    detail.add(dataField("Qty", 501, 1, "LINES", "КОЛ_ВО", courier(12)).sized(41, 16).aligned(Alignment::Right));
    detail.add(systemData("LineNo", 20, 1, SystemValue::DetailNumber, courier(12)));

    ReportBand& summary = t.addBand(BandKind::Summary, 200);
    summary.add(sumOf("QtySum", 0, 1, "КОЛ_ВО", "0", courier(12).withBold()).rightEdgeAt(554));
    summary.add(sumOf("Total", 0, 32, "СУММА", "#,##0.00", courier(16).withBold()).rightEdgeAt(1001));
    summary.add(label("Words", 120, 20, "семьдесят рублей  ", courier(12)).seeThrough());
    ReportItem pages = systemData("Pages", 600, 180, SystemValue::PageCount, reportFont("Arial", 11));
    pages.text = "Листов: ";
    summary.add(pages);
    return t;
}

std::vector<std::vector<std::string>> lines(int n) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({"Товар " + std::to_string(i), std::to_string(i), "1000.25"});
    return rows;
}

LayoutOptions pinned() {
    LayoutOptions o;
    o.separators = {',', " "};
    return o;
}

struct Data {
    MemoryCursor lines;
    MemoryCursor head{{"КЛИЕНТ"}, {{"ООО «Ромашка»"}}};
    ReportData data;
    explicit Data(int n) : lines({"ОПИСАНИЕ", "КОЛ_ВО", "СУММА"}, ::lines(n)) {
        data.add("LINES", lines).add("HEAD", head);
    }
};

TEST(ReportLayout, PlacesItemsWithTheirFontsTextsAndSizes) {
    Data d(3);
    const LaidOutReport r = layoutReport(smallTemplate(), d.data, pinned());
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_NEAR(r.width, 793.7, 0.1);
    EXPECT_NEAR(r.height, 1122.5, 0.1);
    const ReportPage& p = r.pages[0];

    // A text that grows measures as Courier New does: 0.6 of the height per character.
    const PagePrimitive* title = p.find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Счет фактура №");
    EXPECT_EQ(title->rect.x, 16);
    EXPECT_EQ(title->rect.y, 38 + 11);
    EXPECT_NEAR(title->rect.width, 14 * 0.6 * 16, 1);
    EXPECT_EQ(title->font.face, "Courier New");
    EXPECT_EQ(title->font.height, 16);
    EXPECT_TRUE(title->font.bold);
    EXPECT_FALSE(title->font.underline);

    const PagePrimitive* number = p.find("Number");
    EXPECT_EQ(number->rect, (PageRect{168, 49, 90, 19}));
    EXPECT_EQ(number->alignment, Alignment::Center);
    EXPECT_TRUE(number->font.underline);
    EXPECT_EQ(p.find("Client")->text, "ООО «Ромашка»");   // another data set's current record

    const PagePrimitive* rule = p.find("Rule");
    EXPECT_EQ(rule->kind, PagePrimitive::Kind::Line);
    EXPECT_EQ(rule->rect, (PageRect{15, 38 + 41, 1042, 0}));   // across the middle of its height
    EXPECT_EQ(p.find("HeadBox")->rect, (PageRect{16, 338, 33, 33}));

    const auto names = p.findAll("Name");
    const auto numbers = p.findAll("LineNo");
    ASSERT_EQ(names.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(names[i]->text, "Товар " + std::to_string(i + 1));
        EXPECT_EQ(names[i]->rect, (PageRect{53, 378 + 100.0 * i + 1, 268, 16}));
        EXPECT_EQ(numbers[i]->text, std::to_string(i + 1));
    }

    // The summary follows the last line; sums cover every line, right edges stay put.
    const PagePrimitive* qty = p.find("QtySum");
    EXPECT_EQ(qty->text, "6");
    EXPECT_EQ(qty->rect.y, 678 + 1);
    EXPECT_NEAR(qty->rect.right(), 554, 1e-9);
    EXPECT_NEAR(qty->rect.width, 0.6 * 12, 0.2);
    const PagePrimitive* total = p.find("Total");
    EXPECT_EQ(total->text, "3 000,75");
    EXPECT_NEAR(total->rect.right(), 1001, 1e-9);
    EXPECT_TRUE(p.find("Number")->opaque);
    EXPECT_FALSE(p.find("Words")->opaque);
    EXPECT_EQ(p.find("Pages")->text, "Листов: 1");
}

struct BreakCase {
    double titleHeight;
    int rows;
    std::vector<int> linesPerPage;
    double summaryY;   // on the last page
};

// 7 lines fit under the title on the first page, 10 under the header on the others.
const BreakCase kBreaks[] = {
    {300, 20, {7, 10, 3}, 378},
    {300, 17, {7, 10, 0}, 38},     // the summary alone on a new page, without the header
    {300, 0, {0}, 378},            // no lines: the header and the summary still print
    {1000, 3, {0, 3}, 378},        // the header moves with the first line to the next page
};

TEST(ReportLayout, BreaksPagesRepeatingTheHeaderAndEndsWithTheSummary) {
    for (const BreakCase& c : kBreaks) {
        SCOPED_TRACE("rows " + std::to_string(c.rows) + ", title " + std::to_string(c.titleHeight));
        Data d(c.rows);
        const LaidOutReport r = layoutReport(smallTemplate(c.titleHeight), d.data, pinned());
        ASSERT_EQ(r.pages.size(), c.linesPerPage.size());
        int line = 0;
        for (std::size_t i = 0; i < r.pages.size(); ++i) {
            const ReportPage& p = r.pages[i];
            EXPECT_EQ(p.number, static_cast<int>(i) + 1);
            EXPECT_EQ(p.find("Title") != nullptr, i == 0);
            const auto names = p.findAll("Name");
            ASSERT_EQ(static_cast<int>(names.size()), c.linesPerPage[i]);
            const bool headerHere = names.size() > 0 || (i == 0 && c.titleHeight < 900);
            ASSERT_EQ(p.findAll("HeadText").size(), headerHere ? 1u : 0u) << "page " << i + 1;
            if (!names.empty()) {
                const double headerY = i == 0 ? 38 + c.titleHeight : 38;
                EXPECT_EQ(p.find("HeadText")->rect.y, headerY);
                EXPECT_EQ(names[0]->rect.y, headerY + 40 + 1);
            }
            for (const PagePrimitive* n : names) EXPECT_EQ(n->text, "Товар " + std::to_string(++line));
            EXPECT_EQ(p.find("QtySum") != nullptr, i + 1 == r.pages.size());
        }
        const PagePrimitive* qty = r.pages.back().find("QtySum");
        EXPECT_EQ(qty->rect.y, c.summaryY + 1);
        EXPECT_EQ(qty->text, std::to_string(c.rows * (c.rows + 1) / 2));
        EXPECT_EQ(r.pages.back().find("Pages")->text, "Листов: " + std::to_string(r.pages.size()));
    }
}

TEST(ReportLayout, AWrappedTextStretchesItsLineAndTheShapesThatGrowWithIt) {
    ReportTemplate t = smallTemplate();
    t.item("Name").sized(100, 16).wrapped();
    t.item("LineBox").stretching();
    Data d(0);
    MemoryCursor rows({"ОПИСАНИЕ", "КОЛ_ВО", "СУММА"},
                      {{"Шуруповерт аккумуляторный в кейсе с двумя батареями", "1", "1"}, {"Гвоздь", "2", "2"}});
    ReportData data;
    data.add("LINES", rows).add("HEAD", d.head);
    const LaidOutReport r = layoutReport(t, data, pinned());
    const auto names = r.pages[0].findAll("Name");
    const auto boxes = r.pages[0].findAll("LineBox");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0]->wordWrap);
    EXPECT_GT(names[0]->rect.height, 3 * 12.0);   // 13 characters a line: four or five lines
    const double extra = names[0]->rect.height - 16;
    EXPECT_EQ(boxes[0]->rect.height, 101 + extra);
    EXPECT_EQ(names[1]->rect.y, 378 + 100 + extra + 1);
    EXPECT_EQ(names[1]->rect.height, 16);
    EXPECT_EQ(boxes[1]->rect.height, 101);
}

// One line: an amount right-aligned in 57 units of 9 pt Courier New (7.2 units a character)
// inside a box from 100 to 180, a label to its left, the line's name beside the box.
struct FigureLine {
    ReportTemplate tpl;
    MemoryCursor rows;
    ReportData data;
    FigureLine(const std::string& amount, const std::string& name) : rows({"СУММА", "ОПИСАНИЕ"}, {{amount, name}}) {
        tpl.name = "TestReport";
        tpl.settings.detailDataSet = "LINES";
        ReportBand& line = tpl.addBand(BandKind::Detail, 20);
        line.add(label("Caption", 16, 1, "Итого", courier(12)));
        line.add(box("AmountBox", 100, 0, 80, 17));
        line.add(dataField("Amount", 105, 1, "LINES", "СУММА", courier(12)).sized(57, 0).aligned(Alignment::Right));
        line.add(dataField("Name", 190, 1, "LINES", "ОПИСАНИЕ", courier(12)).sized(50, 0));
        data.add("LINES", rows);
    }
};

TEST(ReportLayout, AFigureWiderThanItsPlaceIsShrunkThenWidenedIntoTheBlankButNeverCut) {
    struct Case {
        const char* amount;
        int height;       // of the font it prints in
        double x, width;  // of its rectangle
    };
    const Case cases[] = {
        {"1234.00", 12, 105, 57},               // fits: as designed
        {"100000.00", 10, 105, 57},             // 64.8 at 12 units; 54 at 10
        {"-123456789.0", 8, 162 - 57.6, 57.6},  // 57.6 even at the floor of 8 units: it takes the
                                                // blank on its left and keeps its right edge
        {"12345678901.00", 8, 102, 14 * 4.8},   // from the box's left line (and a unit) on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        FigureLine f(c.amount, "Гвоздь");
        const LaidOutReport r = layoutReport(f.tpl, f.data, pinned());
        const PagePrimitive* p = r.pages.at(0).find("Amount");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text, c.amount);
        EXPECT_EQ(p->font.height, c.height);
        FontCache fonts;
        EXPECT_LE(fonts.textWidth(p->font, QString::fromStdString(p->text)), p->rect.width + 0.01);
        EXPECT_NEAR(p->rect.x, c.x, 0.1);
        EXPECT_NEAR(p->rect.width, c.width, 0.1);
        // A smaller font stands on the baseline of the designed one.
        EXPECT_NEAR(p->rect.y + fonts.get(p->font).metrics.ascent(),
                    38 + 1 + fonts.get(courier(12)).metrics.ascent(), 0.01);
    }
}

TEST(ReportLayout, AFigureThatFitsNowhereStopsTheLayoutNamingItsItemWhileATextIsLeftToBeCut) {
    {
        // 18 characters need 86.4 units at the floor: the box holds 76.
        FigureLine f("123456789012345.00", "Гвоздь");
        try {
            layoutReport(f.tpl, f.data, pinned());
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("123456789012345.00"), std::string::npos) << message;
            EXPECT_NE(message.find("Amount"), std::string::npos) << message;
            EXPECT_NE(message.find("СУММА"), std::string::npos) << message;
        }
    }
    // A text in the same place keeps its font and its width: the painter cuts it.
    FigureLine f("Итого по счету", "Шуруповерт аккумуляторный");
    const LaidOutReport r = layoutReport(f.tpl, f.data, pinned());
    for (const char* name : {"Amount", "Name"}) {
        const PagePrimitive* p = r.pages.at(0).find(name);
        EXPECT_EQ(p->font.height, 12) << name;
        EXPECT_EQ(p->rect.width, std::string(name) == "Amount" ? 57 : 50) << name;
    }
}

TEST(ReportLayout, ControlCharactersPrintAsBlanksInEveryKindOfText) {
    FigureLine f("1\t2", "ООО\tРомашка\r\nмагазин \xc2\x85№ 1");
    f.tpl.bands[0].add(label("Fixed", 300, 1, "Принято от\tклиента", courier(12)));
    f.tpl.settings.title = "Счет\x7f№";
    f.tpl.bands[0].add(systemData("Title", 400, 1, SystemValue::ReportTitle, courier(12)));
    const LaidOutReport r = layoutReport(f.tpl, f.data, pinned());
    const ReportPage& p = r.pages.at(0);
    EXPECT_EQ(p.find("Name")->text, "ООО Ромашка  магазин  № 1");
    EXPECT_EQ(p.find("Amount")->text, "1 2");
    EXPECT_EQ(p.find("Fixed")->text, "Принято от клиента");
    EXPECT_EQ(p.find("Title")->text, "Счет №");
    FontCache fonts;
    EXPECT_NEAR(p.find("Fixed")->rect.width, 18 * 0.6 * 12, 0.5);   // measured with the blank
}

TEST(ReportLayout, ReadsTablesWithoutMovingThemAndClosedTablesAsEmpty) {
    TempDir dir;
    createDatabase(dir.dir());
    fillTable(dir.dir(), "FACTURA.DBF",
              {{{"ОПИСАНИЕ", "Чайник"}, {"КОЛ_ВО", "7"}, {"СУМ_НДС", "70"}},
               {{"ОПИСАНИЕ", "Кружка"}, {"КОЛ_ВО", "2"}, {"СУМ_НДС", "58.331"}},
               {{"ОПИСАНИЕ", "Ложка"}, {"КОЛ_ВО", "1"}, {"СУМ_НДС", "0.5"}}});
    TTable lines("Table11");
    lines.setDatabaseName(dir.dir());
    lines.setTableName("factura.dbf");
    lines.open();
    lines.moveTo(1);
    TTable head("Table14");   // closed: its fields print empty
    head.setDatabaseName(dir.dir());
    head.setTableName("sv_fact.dbf");

    ReportTemplate t = smallTemplate();
    t.item("Total").field = "СУМ_НДС";
    t.item("Total").mask = "0.00";
    t.item("Client").field = "ДАТА_РАЗ";
    t.band(BandKind::Title)->add(dataField("Current", 0, 100, "CURRENT", "ОПИСАНИЕ", courier(12)));
    TableCursor lineCursor(lines);
    TableCursor current(lines);
    TableCursor headCursor(head);
    ReportData data;
    data.add("LINES", lineCursor).add("HEAD", headCursor).add("CURRENT", current);

    const LaidOutReport r = layoutReport(t, data, pinned());
    const ReportPage& p = r.pages[0];
    const auto names = p.findAll("Name");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0]->text, "Чайник");
    EXPECT_EQ(names[2]->text, "Ложка");
    EXPECT_EQ(p.findAll("Qty")[1]->text, "2");
    EXPECT_EQ(p.find("Total")->text, "128,83");
    EXPECT_EQ(p.find("Client")->text, "");
    EXPECT_EQ(p.find("Current")->text, "Кружка");
    EXPECT_EQ(lines.recNo(), 1);

    // A field the table lacks is the engine's error; a data set nobody gave, the report's.
    t.item("Qty").field = "НЕТ_ТАКОГО";
    EXPECT_THROW(layoutReport(t, data, pinned()), DatabaseError);
    ReportData withoutLines;
    withoutLines.add("HEAD", headCursor).add("CURRENT", current);
    EXPECT_THROW(layoutReport(smallTemplate(), withoutLines, pinned()), ReportError);
}

}  // namespace

TEST(ReportLayout, AOneLineTextIsAsHighAsTheFullLineBreakingMakesIt) {
    FontCache fonts;
    const std::vector<ReportFont> faces = {{"Arial", 11}, {"Times New Roman", 13, true}, {"Courier New", 12}, {"Arial", 8}};
    const std::vector<QString> texts = {QStringLiteral("Гвозди финишные 40 мм"), QStringLiteral("№ 15 от 03.01.2027"),
                                        QStringLiteral("ООО «Ромашка» — «Лютик»"), QStringLiteral("x"),
                                        QStringLiteral("Wide WWWW ЖЖЖЖ Щщ ё Ё"), QStringLiteral("")};
    for (const ReportFont& font : faces)
        for (const QString& text : texts)
            for (double width : {40.0, 120.0, 400.0}) {
                const double full = fonts.get(font).metrics
                                        .boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
                                        .height();
                EXPECT_DOUBLE_EQ(fonts.wrappedHeight(font, width, text), full)
                    << font.face << " " << text.toStdString() << " in " << width;
            }
}

TEST(ReportLayout, APageFooterClosesEveryPageOfLinesWithThatPagesSums) {
    for (int rows : {1, 6, 7, 20}) {
        SCOPED_TRACE("rows " + std::to_string(rows));
        ReportTemplate t = smallTemplate();
        ReportBand& footer = t.addBand(BandKind::PageFooter, 60);
        footer.add(label("PageTotal", 16, 4, "Итого", courier(12)));
        footer.add(sumOf("PageQty", 0, 4, "КОЛ_ВО", "0", courier(12)).rightEdgeAt(554));
        Data d(rows);
        const LaidOutReport r = layoutReport(t, d.data, pinned());
        int line = 0;
        for (const ReportPage& p : r.pages) {
            const auto names = p.findAll("Name");
            if (names.empty()) {
                EXPECT_EQ(p.find("PageQty"), nullptr) << "a page without lines has no footer";
                continue;
            }
            int sum = 0;
            for (std::size_t i = 0; i < names.size(); ++i) sum += ++line;
            const PagePrimitive* qty = p.find("PageQty");
            ASSERT_NE(qty, nullptr) << "page " << p.number;
            EXPECT_EQ(qty->text, std::to_string(sum)) << "page " << p.number;
            // Right below the page's last line, and within the page.
            EXPECT_GE(qty->rect.y, names.back()->rect.y + 99);
            EXPECT_LE(qty->rect.y + 60, r.height - 38 + 0.01);
        }
        EXPECT_EQ(line, rows);
        // The summary's sum is still that of every line.
        EXPECT_EQ(r.pages.back().find("QtySum")->text, std::to_string(rows * (rows + 1) / 2));
    }
}
