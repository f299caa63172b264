// Painting laid-out pages: one painting step for the screen, a PDF file and an image (a printer paints through it too).
#pragma once

#include <QImage>
#include <QPageLayout>
#include <QString>

#include "report/report_page.h"

class QPainter;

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
