// The pieces the invoice and the waybill templates share: the data sets they read, their Courier New fonts, the rows of captions and fields, the columns of boxes, titles and line fields.
#include "documents/document_parts.h"

#include <utility>

#include "data/text_format.h"
#include "report/report_cursor.h"

ReportTemplate printTablesTemplate(std::string name, std::string title, Orientation orientation) {
    ReportTemplate t;
    t.name = std::move(name);
    t.settings.title = std::move(title);
    t.settings.paper = PaperSize::A4;
    t.settings.orientation = orientation;
    t.settings.leftMargin = 0;
    t.settings.rightMargin = 0;
    t.settings.detailDataSet = kPrintLines;
    return t;
}

ReportFont courierNew(int height) { return reportFont("Courier New", height); }

void addCaptionRow(ReportBand& band, const std::string& name, double y, const char* caption, const char* dataSet,
                   const char* field, double width) {
    band.add(label(name + "Label", 15, y, caption, courierNew(12).withBold()));
    ReportItem& f = band.add(dataField(name + "Field", 110, y, dataSet, field, courierNew(12).withUnderline()));
    if (width > 0) f.sized(width, 0);
}

void addColumn(ReportBand& header, ReportBand& detail, const DocumentColumn& c, const ColumnLayout& layout) {
    const std::string name = c.name;
    const ReportFont titleFont = courierNew(12).withBold();
    header.add(box("HeadBox" + name, c.boxX, 0, c.boxWidth, layout.titleBoxHeight));
    header.add(label("HeadTitle" + name, c.titleX, 0, c.title, titleFont));
    if (c.title2)
        header.add(label("HeadTitle" + name + "2", c.title2X > 0 ? c.title2X : c.titleX, c.title2Y, c.title2, titleFont));
    if (layout.numberBoxHeight > 0) {
        header.add(box("NumberBox" + name, c.boxX, layout.numberBoxY, c.boxWidth, layout.numberBoxHeight));
        if (c.number) header.add(label("Number" + name, c.numberX, layout.numberBoxY + 1, c.number, courierNew(11)));
    }
    detail.add(box("LineBox" + name, c.boxX, 0, c.boxWidth, layout.lineBoxHeight));
    if (c.field)
        detail.add(dataField("Line" + name, c.textX, layout.lineTextY, layout.dataSet, c.field, courierNew(12))
                       .sized(c.textWidth, 0));
}

std::string printedField(TTable& table, std::string_view field) {
    TableCursor cursor(table);
    return std::string(trimBlanks(cursor.text(cursor.fieldIndex(field))));
}

void nameDocument(LaidOutReport& report, std::string_view document, std::string_view number, std::string_view date,
                  std::string_view firm) {
    std::string title(document);
    if (!trimBlanks(number).empty()) title += " № " + std::string(trimBlanks(number));
    if (!trimBlanks(date).empty()) title += " от " + std::string(trimBlanks(date));
    report.title = std::move(title);
    report.author = std::string(trimBlanks(firm));
}
