// Laid-out pages: the placed texts, boxes and lines of each page in page coordinates, ready to paint.
#include "report/report_page.h"

const PagePrimitive* ReportPage::find(std::string_view item) const {
    for (const PagePrimitive& p : primitives)
        if (p.item == item) return &p;
    return nullptr;
}

std::vector<const PagePrimitive*> ReportPage::findAll(std::string_view item) const {
    std::vector<const PagePrimitive*> found;
    for (const PagePrimitive& p : primitives)
        if (p.item == item) found.push_back(&p);
    return found;
}
