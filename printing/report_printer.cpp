// Printing laid-out pages on a printer: the one piece of the report output that needs Qt's print support.
#include "printing/report_printer.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "report/report_painter.h"
#include "report/report_page.h"

void setUpPrinter(const LaidOutReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(report));
    printer.setDocName(QString::fromStdString(report.title));
}

void printReport(const LaidOutReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    const int pages = static_cast<int>(report.pages.size());
    const int from = printer.fromPage() > 0 ? std::min(printer.fromPage(), pages) : 1;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), pages) : pages;
    // Copies the print system does not make itself are printed here.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Не удалось начать печать на принтере «%1».").arg(printer.printerName()).toStdString());
    const double dpi = printer.resolution();
    bool firstSheet = true;
    auto sheet = [&](int page) {
        if (!firstSheet) printer.newPage();
        firstSheet = false;
        paintScaled(painter, report.pages[static_cast<std::size_t>(page - 1)], dpi);
    };
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            for (int p = from; p <= to; ++p) sheet(p);
    } else {
        for (int p = from; p <= to; ++p)
            for (int c = 0; c < copies; ++c) sheet(p);
    }
    painter.end();
}
