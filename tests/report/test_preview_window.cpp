// Tests of the print preview: paging, zoom and fits, printing with and without a printer, saving as PDF, modality.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include "printing/preview_window.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "widgets/gui_helpers.h"

namespace {

// Three A4 pages, each with one text naming it.
LaidOutReport threePages() {
    LaidOutReport r;
    r.title = "Счет фактура №";
    r.width = 793.7;
    r.height = 1122.5;
    for (int i = 1; i <= 3; ++i) {
        ReportPage& p = r.pages.emplace_back();
        p.number = i;
        PagePrimitive text;
        text.item = "Text";
        text.rect = {100, 100, 300, 19};
        text.text = "Страница номер " + std::to_string(i);
        text.font = reportFont("Courier New", 16);
        p.primitives.push_back(text);
    }
    return r;
}

void trigger(ReportPreview& preview, const char* action) {
    QAction* a = preview.findChild<QAction*>(action);
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

bool enabled(ReportPreview& preview, const char* action) { return preview.findChild<QAction*>(action)->isEnabled(); }

#ifdef PDFTOTEXT_EXE
QStringList pdfPages(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral(PDFTOTEXT_EXE), {path, QStringLiteral("-")});
    pdftotext.waitForFinished(20000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}
#endif

TEST(ReportPreview, PagesThroughTheDocument) {
    ReportPreview preview(threePages(), QStringLiteral("Счет-фактура"), QStringLiteral("12"));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Предварительный просмотр: Счет-фактура 12"));
    EXPECT_EQ(preview.findChild<QLabel*>("pageCount")->text(), QStringLiteral(" из 3 "));
    auto* number = preview.findChild<QSpinBox*>("pageNumber");
    EXPECT_EQ(preview.pageIndex(), 0);
    EXPECT_FALSE(enabled(preview, "firstAction"));
    EXPECT_FALSE(enabled(preview, "priorAction"));

    trigger(preview, "nextAction");
    EXPECT_EQ(preview.pageIndex(), 1);
    EXPECT_EQ(number->value(), 2);
    trigger(preview, "lastAction");
    EXPECT_EQ(preview.pageIndex(), 2);
    EXPECT_FALSE(enabled(preview, "nextAction"));
    EXPECT_FALSE(enabled(preview, "lastAction"));
    trigger(preview, "nextAction");
    EXPECT_EQ(preview.pageIndex(), 2);
    trigger(preview, "priorAction");
    EXPECT_EQ(preview.pageIndex(), 1);
    trigger(preview, "firstAction");
    EXPECT_EQ(preview.pageIndex(), 0);
    number->setValue(3);
    EXPECT_EQ(preview.pageIndex(), 2);
    QTest::keyClick(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.pageIndex(), 1);

    // The page shown is the page chosen: its text is drawn where the layout put it.
    const QImage shown = preview.pagePixmap().toImage();
    const double scale = shown.width() / 793.7;
    int ink = 0;
    for (int y = int(100 * scale); y < int(119 * scale); ++y)
        for (int x = int(100 * scale); x < int(300 * scale); ++x) ink += qGray(shown.pixel(x, y)) < 128;
    EXPECT_GT(ink, 50);
}

// The paging keys work from the start, whatever holds the focus by default (the page number
// box would take Ctrl+Home and Ctrl+End for its own text).
TEST(ReportPreview, PagesByKeyFromTheStart) {
    ReportPreview preview(threePages(), QStringLiteral("Накладная"), QStringLiteral("7"));
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview.pageIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview.pageIndex(), 0);
}

TEST(ReportPreview, ZoomsInStepsAndFitsTheWidthOrTheWholePage) {
    ReportPreview preview(threePages(), QStringLiteral("Счет-фактура"), QStringLiteral("12"));
    preview.resize(900, 700);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto* scroll = preview.findChild<QScrollArea*>("pageScroll");
    QWidget* view = scroll->widget();

    trigger(preview, "fitPageAction");
    EXPECT_EQ(preview.fit(), ReportPreview::Fit::Page);
    EXPECT_LE(view->height(), scroll->viewport()->height());
    EXPECT_GE(view->height(), scroll->viewport()->height() - 2);
    trigger(preview, "fitWidthAction");
    EXPECT_LE(view->width(), scroll->viewport()->width());
    EXPECT_GT(view->width(), scroll->viewport()->width() - 40);
    // A fit holds as the window changes its size.
    preview.resize(1200, 700);
    QApplication::processEvents();
    EXPECT_GT(view->width(), scroll->viewport()->width() - 40);

    preview.setZoom(1);
    trigger(preview, "zoomInAction");
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
    EXPECT_EQ(preview.fit(), ReportPreview::Fit::None);
    trigger(preview, "zoomOutAction");
    trigger(preview, "zoomOutAction");
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.75);
    EXPECT_EQ(preview.findChild<QLabel*>("zoom")->text(), QStringLiteral("75 %"));
    EXPECT_NEAR(preview.pagePixmap().width() / preview.pagePixmap().devicePixelRatio(),
                793.7 * 0.75 * preview.logicalDpiX() / 96, 1);
}

TEST(ReportPreview, PrintsThroughThePrintDialogOnlyWhenThereIsAPrinter) {
    RecordingMessages messages;
    MessagesScope scope(messages);
    ReportPreview preview(threePages(), QStringLiteral("Счет-фактура"), QStringLiteral("12"));
    bool asked = false;
    preview.printerInstalled = [] { return false; };
    preview.choosePrinter = [&](QPrinter&) { return asked = true; };
    trigger(preview, "printAction");
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("Принтер не установлен"), std::string::npos);
    EXPECT_FALSE(asked);

    // The pages the dialog chose, on the printer it chose: here a PDF printer.
    TempDir dir;
    const QString out = QString::fromStdString(dir.file("printed.pdf"));
    preview.printerInstalled = [] { return true; };
    preview.choosePrinter = [&](QPrinter& printer) {
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setFromTo(2, 3);
        return true;
    };
    messages.clear();
    trigger(preview, "printAction");
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(QFile::exists(out));
#ifdef PDFTOTEXT_EXE
    const QStringList pages = pdfPages(out);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Страница номер 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Страница номер 3")));
#endif
}

TEST(ReportPreview, SavesThePdfUnderTheProposedNameInOneStep) {
    RecordingMessages messages;
    MessagesScope scope(messages);
    TempDir dir;
    ReportPreview preview(threePages(), QStringLiteral("Счет-фактура"), QStringLiteral("12"));
    EXPECT_EQ(preview.proposedFileName(), QStringLiteral("Счет-фактура 12.pdf"));
    EXPECT_EQ(ReportPreview(threePages(), QStringLiteral("Накладная"), QStringLiteral("7/2")).proposedFileName(),
              QStringLiteral("Накладная 7_2.pdf"));

    QString proposed;
    QString answer = QString::fromStdString(dir.file("Счет-фактура 12"));
    preview.choosePdfPath = [&](const QString& p) {
        proposed = p;
        return answer;
    };
    trigger(preview, "pdfAction");
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Счет-фактура 12.pdf"))) << proposed.toStdString();
    EXPECT_TRUE(messages.empty());
    const QString saved = answer + QStringLiteral(".pdf");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(preview.findChild<QLabel*>("status")->text().contains(saved));
#ifdef PDFTOTEXT_EXE
    EXPECT_EQ(pdfPages(saved).size(), 3);
#endif
    // The next proposal is in the folder used last.
    trigger(preview, "pdfAction");
    EXPECT_EQ(proposed, QString::fromStdString(dir.file("Счет-фактура 12.pdf")));

    answer = QString::fromStdString(dir.file("нет такой папки/счет.pdf"));
    trigger(preview, "pdfAction");
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.errors()[0].find("нет такой папки"), std::string::npos) << messages.errors()[0];

    messages.clear();
    answer.clear();   // cancelled
    trigger(preview, "pdfAction");
    EXPECT_TRUE(messages.empty());
}

TEST(ReportPreview, IsModalAndClosesFromItsToolBar) {
    ModalDriver driver([](QWidget* w) {
        if (QAction* close = w->findChild<QAction*>("closeAction")) close->trigger();
        else w->close();
    });
    previewReport(threePages(), QStringLiteral("Накладная"), QStringLiteral("5"));
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(driver.modalClass(), QStringLiteral("ReportPreview"));
    EXPECT_EQ(driver.modalTitle(), QStringLiteral("Предварительный просмотр: Накладная 5"));
}

}  // namespace
