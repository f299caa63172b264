// Checking a laid-out page against a document's layout table: every text with its position, font and filled text, every box and line, and nothing else.
#include "page_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

bool near(double a, double b) { return std::fabs(a - b) < 0.01; }

std::string describe(const PagePrimitive& p) {
    std::ostringstream s;
    s << p.item << " \"" << p.text << "\" at (" << p.rect.x << ", " << p.rect.y << ") " << p.rect.width << " × "
      << p.rect.height << ", " << p.font.face << " " << p.font.height << (p.font.bold ? " bold" : "")
      << (p.font.underline ? " underlined" : "");
    return s.str();
}

bool matches(const PagePrimitive& p, const ExpectedText& e, double top) {
    if (p.kind != PagePrimitive::Kind::Text || p.text != e.text || !near(p.rect.y, top + e.y)) return false;
    const bool placed = e.anchor == Anchor::RightEdge
                            ? near(p.rect.right(), e.x) && p.alignment == Alignment::Right
                            : near(p.rect.x, e.x) && (e.width == 0 || (near(p.rect.width, e.width) && p.alignment == e.alignment));
    return placed && p.font.face == "Courier New" && p.font.height == e.height && p.font.bold == e.bold &&
           p.font.underline == e.underline && !p.font.italic && p.font.colour == 0;
}

bool matches(const PagePrimitive& p, const ExpectedShape& e, double top) {
    return p.kind == e.kind && near(p.rect.x, e.x) && near(p.rect.y, top + e.y) && near(p.rect.width, e.width) &&
           near(p.rect.height, e.height);
}

}  // namespace

void expectPage(const ReportPage& page, const std::vector<ExpectedBand>& bands) {
    std::vector<bool> used(page.primitives.size(), false);
    auto take = [&](const auto& expected, double top) {
        for (std::size_t i = 0; i < page.primitives.size(); ++i) {
            if (!used[i] && matches(page.primitives[i], expected, top)) {
                used[i] = true;
                return true;
            }
        }
        return false;
    };
    for (const ExpectedBand& band : bands) {
        for (const ExpectedText& t : band.texts)
            EXPECT_TRUE(take(t, band.top)) << "page " << page.number << ": no text \"" << t.text << "\" at (" << t.x
                                           << ", " << band.top + t.y << ") of height " << t.height;
        for (const ExpectedShape& s : band.shapes)
            EXPECT_TRUE(take(s, band.top)) << "page " << page.number << ": no shape at (" << s.x << ", "
                                           << band.top + s.y << ") " << s.width << " × " << s.height;
    }
    for (std::size_t i = 0; i < page.primitives.size(); ++i) {
        const PagePrimitive& p = page.primitives[i];
        if (!used[i] && !(p.kind == PagePrimitive::Kind::Text && p.text.empty()))
            ADD_FAILURE() << "page " << page.number << ": unexpected " << describe(p);
    }
}
