// Tests of the report font settings on templates: one face for every text item, sizes in whole points that add up, never below 1 point.
#include <gtest/gtest.h>

#include <vector>

#include "documents/cash_order_report.h"
#include "documents/report_font_settings.h"
#include "report/report_template.h"

namespace {

// A template with the heights the documents use (11, 12, 16 and 19 units: 8, 9, 12, 14 pt),
// styles on some, and a box and a line that are no text items.
ReportTemplate documentLike() {
    ReportTemplate t;
    ReportBand& title = t.addBand(BandKind::Title, 100);
    title.add(label("Small", 0, 0, "a", reportFont("Courier New", 11)));
    title.add(box("Box", 0, 0, 50, 20));
    title.add(dataField("Field", 0, 20, "DataSource14", "КЛИЕНТ", reportFont("Courier New", 12).withUnderline()));
    ReportBand& summary = t.addBand(BandKind::Summary, 100);
    summary.add(sumOf("Sum", 0, 0, "СУМ_НДС", "0.00", reportFont("Courier New", 16).withBold()));
    summary.add(horizontalLine("Rule", 0, 10, 100));
    summary.add(systemData("Title", 0, 30, SystemValue::ReportTitle, reportFont("Courier New", 19).withBold()));
    return t;
}

std::vector<int> heights(ReportTemplate& t) {
    std::vector<int> out;
    t.forEachTextItem([&](ReportItem& item) { out.push_back(item.font.height); });
    return out;
}

TEST(ReportFontSettings, SizeChangesAddUpInWholePoints) {
    struct Case {
        std::vector<int> changes;   // one press each
        std::vector<int> heights;   // of Small, Field, Sum, Title
    };
    const Case cases[] = {
        {{0}, {11, 12, 16, 19}},
        {{3}, {15, 16, 20, 23}},            // 11, 12, 15, 17 pt
        {{3, 3}, {19, 20, 24, 27}},         // 14, 15, 18, 20 pt: 9 pt made 15 pt
        {{2, 2}, {16, 17, 21, 24}},         // 4 points larger, in the same order of size
        {{3, -3}, {11, 12, 16, 19}},
        {{-7}, {1, 3, 7, 9}},               // 1, 2, 5, 7 pt
        {{-25}, {1, 1, 1, 1}},              // never below 1 pt
        {{-25, -25, 2}, {4, 4, 4, 4}},      // from 1 pt on: 3 pt
        {{25}, {44, 45, 49, 52}},
    };
    for (const Case& c : cases) {
        ReportTemplate t = documentLike();
        for (int change : c.changes) AddReportFontSize(t, change);
        EXPECT_EQ(heights(t), c.heights) << ::testing::PrintToString(c.changes);
        EXPECT_EQ(t.item("Box").width, 50);
        EXPECT_EQ(t.item("Rule").height, 1);
    }
}

TEST(ReportFontSettings, TheFaceGoesToEveryTextItemAndNothingElseChanges) {
    ReportTemplate t = documentLike();
    const ReportTemplate before = documentLike();
    SetReportFont(t, "Times New Roman");
    AddReportFontSize(t, 0);
    t.forEachTextItem([&](ReportItem& item) {
        const ReportFont& was = before.findItem(item.name)->font;
        EXPECT_EQ(item.font.face, "Times New Roman") << item.name;
        ReportFont same = item.font;
        same.face = was.face;
        EXPECT_EQ(same, was) << item.name;   // height, bold, underline, colour
    });
}

TEST(ReportFontSettings, EveryLabelAndFieldOfTheCashOrderTakesThem) {
    TQRListForm form;
    SetReportFont(form.QuickReport, "Courier New");
    AddReportFontSize(form.QuickReport, 2);
    int texts = 0;
    for (const ReportItem& item : form.Detail.items) {
        if (!item.isText()) continue;
        ++texts;
        EXPECT_EQ(item.font.face, "Courier New") << item.name;
    }
    EXPECT_EQ(texts, 82);
    EXPECT_EQ(form.QRLabel2.font.height, 12);    // 7 pt: 9 pt
    EXPECT_EQ(form.QRLabel32.font.height, 13);   // 8 pt: 10 pt
    EXPECT_EQ(form.QRLabel7.font.height, 16);    // 10 pt: 12 pt, still bold
    EXPECT_TRUE(form.QRLabel7.font.bold);
    EXPECT_EQ(form.QRDBText1.font.height, 13);
    EXPECT_EQ(form.QRShape1.height, 1);
}

}  // namespace
