// Checking a laid-out page against a document's layout table: every text with its position, font and filled text, every box and line, and nothing else.
#pragma once

#include <string>
#include <vector>

#include "report/report_page.h"

// Where the x of a text of the table is: its left edge (a text that grows to its width, or
// one of a fixed width that starts there), or the right edge of a right-aligned text that grows.
enum class Anchor { Left, RightEdge };

// A text as a layout table gives it: position in the band (y, x), the text as filled, the
// character height in units, bold and underlined; for a text of a fixed width, that width and
// its alignment. Every text of the documents is black Courier New.
struct ExpectedText {
    double y;
    double x;
    std::string text;
    int height;
    bool bold = false;
    bool underline = false;
    double width = 0;   // 0: the text grows to its width
    Alignment alignment = Alignment::Left;
    Anchor anchor = Anchor::Left;
};

// A box or a line: a line is `width` long and lies at y (horizontal).
struct ExpectedShape {
    PagePrimitive::Kind kind;
    double x;
    double y;
    double width;
    double height;
};

// A band's expectations, placed at `top` on the page (in units from the paper's top edge).
struct ExpectedBand {
    double top;
    std::vector<ExpectedText> texts;
    std::vector<ExpectedShape> shapes;
};

// The bands of the documents start 10 mm (38 units) below the paper's top edge; each line
// of their tables is 16 units high.
constexpr double kPageTop = 38;
constexpr double kLineHeight = 16;
// Character heights: 8.25 pt, 9 pt, 12 pt, 14.25 pt.
constexpr int k8 = 11, k9 = 12, k12 = 16, k14 = 19;

// A caption of the title bands (9 pt bold) and the field beside it (9 pt underlined; of a
// fixed width, or growing when the width is 0).
inline ExpectedText caption(double y, double x, const std::string& text) { return {y, x, text, k9, true}; }
inline ExpectedText field(double y, double x, const std::string& text, double width = 0) {
    return {y, x, text, k9, false, true, width};
}

// Fails the test for every expected text or shape that the page lacks, and for every text
// with a non-empty text and every shape the page holds beyond them.
void expectPage(const ReportPage& page, const std::vector<ExpectedBand>& bands);
