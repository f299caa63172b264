// Laying a template out against its data: bands placed down the pages, texts filled and measured, pages broken.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/number_format.h"
#include "report/report_cursor.h"
#include "report/report_page.h"
#include "report/report_template.h"

// The data sets a template reads, by the names its items and settings use. The cursors are
// the caller's and must live while the layout runs.
class ReportData {
public:
    ReportData& add(std::string name, ReportCursor& cursor);
    ReportCursor* find(std::string_view name) const;

private:
    std::vector<std::pair<std::string, ReportCursor*>> sets_;
};

struct LayoutOptions {
    NumberSeparators separators = regionalSeparators();
    std::time_t now = std::time(nullptr);   // the date and time system data print
    // Makes the QR symbol of a text for the QrCode items; what it throws passes through. A
    // template with such an item and no encoder is a ReportError.
    std::function<SymbolModules(const std::string&)> encodeSymbol;
};

// Lays `tpl` out into pages:
// - the title band once, at the top of the first page;
// - the column header after it, and again at the top of every further page that holds
//   lines; it is kept together with the first line;
// - the detail band once per record of the detail data set, from its first record on, on a
//   new page when the next line does not fit; a text that stretches makes its line taller;
// - the summary band after the last line, on a new page (without the column header) when it
//   does not fit.
// Data fields read the current record of their data set (the detail data set's record
// being printed), sums add their field over the lines printed so far, and system data prints
// the title, the page number and count, the date or the time; a QR code item draws the symbol
// of its field's text that options.encodeSymbol makes. Texts are measured for the
// items that grow to their text, so a QGuiApplication must exist.
// A data set that the template names and `data` lacks is a ReportError; what a cursor
// throws (a missing field, a text that is no number for a sum) passes through.
LaidOutReport layoutReport(const ReportTemplate& tpl, const ReportData& data, const LayoutOptions& options = {});
