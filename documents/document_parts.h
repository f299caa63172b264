// The pieces the documents share: the data sets they read, their Courier New fonts, the rows of captions and fields, the columns of boxes, titles and line fields, the name a document goes by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "report/report_page.h"
#include "report/report_template.h"

class TTable;

// The data sets of the documents: the lines of FACTURA.DBF, the record of SV_FACT.DBF, the
// firm's requisites (post_r.dbf), named after the data sources that show them.
inline constexpr const char* kPrintLines = "DataSource11";
inline constexpr const char* kPrintHeader = "DataSource14";
inline constexpr const char* kFirmRequisites = "DataSource12";

// A template over the print tables: A4 in `orientation`, no left or right margin, its
// detail band printed once per record of FACTURA.DBF.
ReportTemplate printTablesTemplate(std::string name, std::string title, Orientation orientation);

// "Courier New", black, at a character height in units of 1/96 inch: 11 is 8.25 pt, 12 is
// 9 pt, 16 is 12 pt, 19 is 14.25 pt.
ReportFont courierNew(int height);

// A caption in 9 pt bold at x 15 and, at x 110, a field in 9 pt underlined: of the width
// given, or growing to its text when the width is 0. The items are "<name>Label" and
// "<name>Field".
void addCaptionRow(ReportBand& band, const std::string& name, double y, const char* caption, const char* dataSet,
                   const char* field, double width = 0);

// One column of a document's table of lines: a box in the column header with its title (one
// or two lines), optionally a box below it with the column's number, and the same box in every
// line with the line's field in it.
struct DocumentColumn {
    const char* name;        // the items are named after it: "HeadBox<name>", "Line<name>" ...
    double boxX;
    double boxWidth;
    const char* title;       // first line of the title
    const char* title2;      // second line, or nullptr
    double titleX;
    double title2X;          // 0: as the first line
    double title2Y;          // where the second line starts
    const char* number;      // the column's number under its title, or nullptr
    double numberX;
    const char* field;       // the field of the line print table, or nullptr: an empty box
    double textX;
    double textWidth;
};

// The sizes of the boxes and texts of a table of columns.
struct ColumnLayout {
    double titleBoxHeight;   // the title box, at y 0 of the column header
    double numberBoxY;       // the number box (only when a column has a number)
    double numberBoxHeight;
    double lineBoxHeight;    // the box of every line, at y 0 of the detail band
    double lineTextY;        // the line's field in it, 9 pt regular
    const char* dataSet;     // what the line fields read
};

// Adds a column to the column header band and the detail band: its title in 9 pt bold, its
// number in 8.25 pt regular, its line field in 9 pt regular at its fixed width.
void addColumn(ReportBand& header, ReportBand& detail, const DocumentColumn& column, const ColumnLayout& layout);

// Adds the columns left to right.
template <std::size_t N>
void addColumns(ReportBand& header, ReportBand& detail, const DocumentColumn (&columns)[N], const ColumnLayout& layout) {
    for (const DocumentColumn& c : columns) addColumn(header, detail, c, layout);
}

// The field of the current record of `table` as a document prints it, without its blanks at
// either end; "" when the table is closed or empty.
std::string printedField(TTable& table, std::string_view field);

// Names a laid-out document as a PDF reader or a mail program shows it: the title
// "<document> № <number> от <date>" (a blank number or date left out) and `firm` as its author.
void nameDocument(LaidOutReport& report, std::string_view document, std::string_view number, std::string_view date,
                  std::string_view firm);
