// Tests of painting laid-out pages: the faces the fonts resolve to, a PNG of a page, a PDF with its text, a PDF path that cannot be written.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <string>

#include "report/report_fonts.h"
#include "report/report_layout.h"
#include "report/report_painter.h"
#include "support/pdf_info.h"
#include "support/temp_dir.h"

namespace {

TEST(ReportFonts, TheDocumentsFacesResolveToMetricCompatibleOnes) {
    struct Case {
        const char* face;
        const char* installed;
    };
    for (const Case c : {Case{"Courier New", "Liberation Mono"}, Case{"Courier New Cyr", "Liberation Mono"},
                         Case{"Arial", "Liberation Sans"}, Case{"Arial Cyr", "Liberation Sans"},
                         Case{"Times New Roman", "Liberation Serif"}}) {
        for (const bool bold : {false, true}) {
            ReportFont f = reportFont(c.face, 12);
            f.bold = bold;
            const QFontInfo info(toQFont(f));
            EXPECT_EQ(info.family().toStdString(), c.installed) << c.face;
            EXPECT_EQ(info.bold(), bold) << c.face;
            EXPECT_EQ(info.pixelSize(), 12) << c.face;
        }
    }
}

// One page: a box, a rule and a Cyrillic text; a second page with another text.
LaidOutReport twoPages() {
    LaidOutReport r;
    r.title = "Счет фактура №";
    r.width = 793.7;
    r.height = 1122.5;
    ReportPage& p1 = r.pages.emplace_back();
    PagePrimitive box;
    box.kind = PagePrimitive::Kind::Box;
    box.rect = {16, 100, 33, 33};
    p1.primitives.push_back(box);
    PagePrimitive rule;
    rule.kind = PagePrimitive::Kind::Line;
    rule.rect = {15, 200, 500, 0};
    p1.primitives.push_back(rule);
    PagePrimitive text;
    text.rect = {100, 300, 400, 19};
    text.text = "Счет фактура № 12 от 01.02.2024";
    text.font = reportFont("Courier New", 16).withBold();
    p1.primitives.push_back(text);
    ReportPage& p2 = r.pages.emplace_back();
    p2.number = 2;
    text.text = "Итого к оплате 70.00 руб.";
    text.font = reportFont("Arial", 12);
    p2.primitives.push_back(text);
    return r;
}

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

TEST(ReportPainter, PaintsAPageIntoAnImageOnThePixelGridOfTheUnits) {
    const LaidOutReport r = twoPages();
    const QImage image = pageImage(r, 0);
    ASSERT_EQ(image.size(), QSize(794, 1123));
    // The box's lines lie on its first and its last unit; inside it stays white.
    EXPECT_TRUE(dark(image, 16, 115));
    EXPECT_TRUE(dark(image, 48, 115));
    EXPECT_TRUE(dark(image, 30, 100));
    EXPECT_TRUE(dark(image, 30, 132));
    EXPECT_FALSE(dark(image, 30, 115));
    EXPECT_FALSE(dark(image, 49, 115));
    EXPECT_TRUE(dark(image, 300, 200));
    EXPECT_FALSE(dark(image, 300, 201));
    int inkInText = 0;
    for (int y = 300; y < 319; ++y)
        for (int x = 100; x < 400; ++x) inkInText += dark(image, x, y);
    EXPECT_GT(inkInText, 200);
    // Twice the resolution: twice the pixels, the same places.
    const QImage fine = pageImage(r, 0, 192);
    EXPECT_EQ(fine.size(), QSize(1588, 2245));
    EXPECT_TRUE(dark(fine, 33, 230));
    EXPECT_FALSE(dark(fine, 60, 230));
}

// Rows of boxes that share their edges, as the lines of an invoice are drawn: below 100 %
// every edge still shows as a line of its own.
TEST(ReportPainter, EveryEdgeOfTheLinesShowsAlsoBelowFullSize) {
    LaidOutReport r;
    r.width = 793.7;
    r.height = 1122.5;
    ReportPage& page = r.pages.emplace_back();
    for (int i = 0; i < 40; ++i) {
        PagePrimitive b;
        b.kind = PagePrimitive::Kind::Box;
        b.rect = {16, 100 + 16.0 * i, 300, 17};
        page.primitives.push_back(b);
    }
    for (double dpi = 48; dpi <= 96; dpi += 0.5) {
        const QImage image = pageImage(r, 0, dpi);
        const int x = static_cast<int>(150 * dpi / 96);
        int lines = 0;
        bool inLine = false;
        for (int y = 0; y < image.height(); ++y) {
            const bool d = dark(image, x, y);
            if (d && !inLine) ++lines;
            inLine = d;
        }
        EXPECT_EQ(lines, 41) << dpi << " dpi";
    }
}

TEST(ReportPainter, WritesAPdfWhoseTextStaysText) {
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("Счет-фактура 12.pdf"));
    writePdf(twoPages(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    file.close();
#ifdef PDFTOTEXT_EXE
    QProcess pdftotext;
    pdftotext.start(QStringLiteral(PDFTOTEXT_EXE), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Счет фактура № 12 от 01.02.2024"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Итого к оплате 70.00 руб."))) << pages[1].toStdString();
#endif
}

TEST(ReportPainter, APdfIsTitledAndAuthoredAsTheReportSays) {
    TempDir dir;
    struct Case {
        const char* title;
        const char* author;
    };
    for (const Case& c : {Case{"Приходный кассовый ордер № 1 от 24.01.2027", "ООО «Ромашка» (Москва)"},
                          Case{"Накладная № 5", ""}}) {
        SCOPED_TRACE(c.title);
        LaidOutReport r = twoPages();
        r.title = c.title;
        r.author = c.author;
        const QString path = QString::fromStdString(dir.file("документ.pdf"));
        writePdf(r, path);
        EXPECT_EQ(pdfInfoField(path, QStringLiteral("Title")), c.title);
        EXPECT_EQ(pdfInfoField(path, QStringLiteral("Author")), c.author);
        EXPECT_EQ(pdfInfoField(path, QStringLiteral("Creator")), "Счета-фактуры");
        EXPECT_EQ(pdfInfoField(path, QStringLiteral("Pages")), "2");
        EXPECT_NE(pdfInfoField(path, QStringLiteral("CreationDate")), "");
    }
}

TEST(ReportPainter, APdfPathThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    TempDir dir;
    struct Case {
        QString path;
        const char* why;
    };
    for (const Case& c : {Case{QString::fromStdString(dir.file("нет/такой/папки.pdf")), "папки"},
                          Case{QString::fromStdString(dir.path().string()), "это папка"}}) {
        try {
            writePdf(twoPages(), c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const ReportError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Не удалось сохранить файл"), std::string::npos) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
