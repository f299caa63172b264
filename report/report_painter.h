// Painting laid-out pages: one painting step for the screen, a printer, a PDF file and an image.
#pragma once

#include <QImage>
#include <QPageLayout>
#include <QString>

#include "report/report_page.h"

class QPainter;
class QPrinter;

// Paints `page` in the painter's coordinates taken as units of 1/96 inch from the paper's
// top left corner: the caller scales the painter to its device first (paintScaled does).
// Coordinates follow the pixel grid of a 96 dpi screen: a box of width w at x has its left
// line on the unit from x and its right one on the unit before x + w, so boxes that share an
// edge draw one line. Texts are painted first, in their order: one that is not transparent
// blanks the texts beneath it (a caption over a line of underscores). Boxes and lines come
// after them, so that no caption blanks the frame it sits in. A text wider than its fixed
// rectangle is cut at its left and right edges.
void paintPage(QPainter& painter, const ReportPage& page);
// The same on a device of `dpi` dots per inch.
void paintScaled(QPainter& painter, const ReportPage& page, double dpi);

// The paper of the report with no margins: layouts place everything from the paper's corner.
QPageLayout pageLayout(const LaidOutReport& report);

// Page `pageIndex` (from 0) as an image of `dpi` dots per inch on white.
QImage pageImage(const LaidOutReport& report, int pageIndex, double dpi = 96);

// The whole report as a PDF file: text stays text with its fonts embedded. The file is
// written beside the target and takes its place only when complete, so a failed write leaves
// what was there. A path that cannot be written is a ReportError saying why.
void writePdf(const LaidOutReport& report, const QString& path);

// Gives a printer the report's paper and orientation without margins and the report's title
// as the document name: what a print dialog then starts from.
void setUpPrinter(const LaidOutReport& report, QPrinter& printer);

// Prints the report on a printer as the caller (and a print dialog) set it up: the pages of
// the printer's page range (all when it has none), as many copies as it asks for, each page
// placed from the paper's corner. A printer that cannot start is a ReportError.
void printReport(const LaidOutReport& report, QPrinter& printer);
