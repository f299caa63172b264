// A report template as data: page settings, bands and their items (texts, data fields, sums, system data, shapes) with fonts.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

// Every position and size of a template and of a laid-out page is in units of 1/96 inch,
// x to the right and y down.
constexpr double kUnitsPerInch = 96;

// The font of a text item. The size is the character height in units (12 units is 9 pt,
// 16 units 12 pt); the whole-point helpers round as the font settings do.
struct ReportFont {
    std::string face = "Arial";
    int height = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::uint32_t colour = 0x000000;   // 0xRRGGBB

    // The height in whole points, rounded to the nearest (11 units: 8 pt, 19 units: 14 pt).
    int points() const;
    // A size of n points: the height n × 96 / 72, rounded to the nearest unit.
    void setPoints(int points);

    ReportFont& withBold(bool on = true) { bold = on; return *this; }
    ReportFont& withItalic(bool on = true) { italic = on; return *this; }
    ReportFont& withUnderline(bool on = true) { underline = on; return *this; }

    friend bool operator==(const ReportFont&, const ReportFont&) = default;
};

// A font of `face` with a character height of `height` units.
ReportFont reportFont(std::string face, int height);

enum class Alignment { Left, Center, Right };

enum class ItemKind {
    Label,        // fixed text
    DataField,    // the text form of a field of a data set's current record
    Sum,          // the sum of a detail field over the lines printed so far, with a print mask
    SystemData,   // the report title, the page number, the date ...
    Shape,        // a box or a line
    QrCode,       // the QR symbol of a data field's text, drawn to fill the item's square
};

enum class SystemValue { ReportTitle, PageNumber, PageCount, Date, Time, DateTime, DetailNumber };

enum class ShapeKind {
    Rectangle,        // the outline of the item's rectangle
    HorizontalLine,   // across the item's width at half its height
    VerticalLine,     // down the item's height at half its width
};

// Lines along the edges of a text item.
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 1;
    bool any() const { return left || top || right || bottom; }
    static Frame all() { return {true, true, true, true, 1}; }
    friend bool operator==(const Frame&, const Frame&) = default;
};

// One item of a band. Position and size are relative to the band's top left corner.
struct ReportItem {
    ItemKind kind = ItemKind::Label;
    std::string name;            // the component's name ("QRLabel51"); tests and documents find it by it
    double x = 0;
    double y = 0;
    double width = 0;            // with autoSize, the design width: the anchor of a right or centred text
    double height = 0;           // 0: the line height of the font

    std::string text;            // label: the caption; system data: a text put before the value
    std::string dataSet;         // data field: the data set read (a sum reads the detail data set)
    std::string field;           // data field and sum: the field
    std::string mask;            // data field and sum: print mask ("0.00", "#,##0.00"); empty: plain form
    SystemValue system = SystemValue::ReportTitle;

    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 1;
    bool growWithBand = false;   // shape: taller by what a stretching text adds to its band

    ReportFont font;
    Alignment alignment = Alignment::Left;
    bool autoSize = false;       // the width follows the text; a right-aligned text keeps its right edge, a centred one its centre
    bool wordWrap = false;       // the text breaks into lines within the width
    bool autoStretch = false;    // with word wrap: the item and its band grow to show every line
    bool transparent = false;    // drawn without blanking what lies beneath
    Frame frame;

    bool isText() const { return kind != ItemKind::Shape && kind != ItemKind::QrCode; }

    // Chained settings for building templates: label(...).sized(90, 16).aligned(Alignment::Center).
    ReportItem& sized(double w, double h) { width = w; height = h; autoSize = false; return *this; }
    ReportItem& growing() { autoSize = true; return *this; }
    ReportItem& aligned(Alignment a) { alignment = a; return *this; }
    ReportItem& wrapped(bool stretch = true) { wordWrap = true; autoStretch = stretch; return *this; }
    ReportItem& seeThrough() { transparent = true; return *this; }
    ReportItem& framed(Frame f = Frame::all()) { frame = f; return *this; }
    ReportItem& masked(std::string m) { mask = std::move(m); return *this; }
    ReportItem& stretching() { growWithBand = true; return *this; }
    // A right-aligned text whose right edge stays at `right` while its width follows the text.
    ReportItem& rightEdgeAt(double right) { x = right; width = 0; alignment = Alignment::Right; autoSize = true; return *this; }
};

// Text items grow to their text until sized(); shapes have the size given.
ReportItem label(std::string name, double x, double y, std::string text, ReportFont font);
ReportItem dataField(std::string name, double x, double y, std::string dataSet, std::string field, ReportFont font);
ReportItem sumOf(std::string name, double x, double y, std::string field, std::string mask, ReportFont font);
ReportItem systemData(std::string name, double x, double y, SystemValue value, ReportFont font);
ReportItem box(std::string name, double x, double y, double width, double height);
ReportItem horizontalLine(std::string name, double x, double y, double width, double height = 1);
ReportItem verticalLine(std::string name, double x, double y, double height, double width = 1);
// A QR symbol of the text of `field` of `dataSet`, in a square of `side` units; a blank text
// draws nothing.
ReportItem qrCode(std::string name, double x, double y, double side, std::string dataSet, std::string field);

enum class BandKind {
    Title,          // once, at the top of the first page
    ColumnHeader,   // above the lines, on every page that holds lines
    Detail,         // once per record of the detail data set
    PageFooter,     // below the last line of every page that holds lines; its sums are the page's
    Summary,        // once, after the last line
};

struct ReportBand {
    BandKind kind = BandKind::Detail;
    double height = 0;
    std::string name;
    // A deque: items added later leave references to earlier ones valid.
    std::deque<ReportItem> items;

    ReportItem& add(ReportItem item) { return items.emplace_back(std::move(item)); }
};

enum class PaperSize { A4, A5, Letter, Legal };
enum class Orientation { Portrait, Landscape };

struct ReportSettings {
    std::string title;           // the report title that system data prints
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    // Margins in units; bands span the width between the left and right ones.
    double leftMargin = 0;
    double topMargin = 38;       // 10 mm
    double rightMargin = 0;
    double bottomMargin = 38;
    std::string detailDataSet;   // the data set whose records the detail band prints
};

// The paper's width and height in units, orientation applied (A4 portrait: 793.7 × 1122.5).
struct PaperExtent {
    double width;
    double height;
};
PaperExtent paperExtent(PaperSize paper, Orientation orientation);

struct ReportTemplate {
    std::string name;            // the template's own name ("QRMDForm")
    ReportSettings settings;
    std::deque<ReportBand> bands;   // top to bottom; references stay valid as bands are added

    ReportBand& addBand(BandKind kind, double height, std::string bandName = {});
    // The first band of a kind; nullptr when the template has none.
    const ReportBand* band(BandKind kind) const;
    ReportBand* band(BandKind kind);
    // The item of that name in any band; nullptr when there is none.
    ReportItem* findItem(std::string_view itemName);
    const ReportItem* findItem(std::string_view itemName) const;
    // The same; a missing name is a fault of the program (std::out_of_range).
    ReportItem& item(std::string_view itemName);
    // Every text item (not the shapes), band by band in the template's order.
    void forEachTextItem(const std::function<void(ReportItem&)>& action);
};
