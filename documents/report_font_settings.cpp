// Changing the fonts of a report template while the program runs: one face for every text item, sizes changed in whole points.
#include "documents/report_font_settings.h"

#include <algorithm>

#include "report/report_template.h"

void SetReportFont(ReportTemplate& tpl, const std::string& face) {
    tpl.forEachTextItem([&](ReportItem& item) { item.font.face = face; });
}

void AddReportFontSize(ReportTemplate& tpl, int change) {
    tpl.forEachTextItem([&](ReportItem& item) {
        item.font.setPoints(std::max(kSmallestReportFontPoints, item.font.points() + change));
    });
}
