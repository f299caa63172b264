// Laid-out pages: the placed texts, boxes and lines of each page in page coordinates, ready to paint.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_template.h"

// A failure of the report generator that the user sees (a file that cannot be written, a
// printer that cannot start, a template naming data it was not given).
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const std::string& message) : std::runtime_error(message) {}
};

// A rectangle in units of 1/96 inch from the paper's top left corner.
struct PageRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    friend bool operator==(const PageRect&, const PageRect&) = default;
};

// The modules of a QR symbol: `size` × `size`, row by row, true for a dark one.
struct SymbolModules {
    int size = 0;
    std::vector<bool> dark;
};

struct PagePrimitive {
    enum class Kind {
        Text,   // `text` in `rect` with `font` and `alignment`
        Box,    // the outline of `rect`
        Line,   // from (rect.x, rect.y) to (rect.right(), rect.bottom()): one of width and height is 0
        Symbol, // the dark `modules` of a QR symbol of `text`, square, as large as fits in `rect`
    };
    Kind kind = Kind::Text;
    std::string item;             // the name of the template item it comes from
    PageRect rect;
    std::string text;
    ReportFont font;
    Alignment alignment = Alignment::Left;
    bool wordWrap = false;
    bool opaque = true;           // the text's rectangle is blanked white before the text
    double penWidth = 1;          // boxes and lines
    std::shared_ptr<const SymbolModules> modules;   // a symbol
};

struct ReportPage {
    int number = 1;               // from 1
    std::vector<PagePrimitive> primitives;   // in the order of the template's items

    // The first primitive of the item of that name; nullptr when the page has none.
    const PagePrimitive* find(std::string_view item) const;
    // Every primitive of that name, in order (a detail item once per line).
    std::vector<const PagePrimitive*> findAll(std::string_view item) const;
};

struct LaidOutReport {
    std::string title;            // the document's title: the template's, or what the document names it
    std::string author;           // who issues it (the firm); empty: none
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    double width = 0;             // the paper, orientation applied, in units
    double height = 0;
    std::vector<ReportPage> pages;
};
