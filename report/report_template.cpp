// A report template as data: page settings, bands and their items (texts, data fields, sums, system data, shapes) with fonts.
#include "report/report_template.h"

#include <cmath>
#include <stdexcept>

int ReportFont::points() const { return static_cast<int>(std::lround(height * 72.0 / kUnitsPerInch)); }

void ReportFont::setPoints(int points) { height = static_cast<int>(std::lround(points * kUnitsPerInch / 72.0)); }

ReportFont reportFont(std::string face, int height) {
    ReportFont f;
    f.face = std::move(face);
    f.height = height;
    return f;
}

namespace {

ReportItem textItem(ItemKind kind, std::string name, double x, double y, ReportFont font) {
    ReportItem item;
    item.kind = kind;
    item.name = std::move(name);
    item.x = x;
    item.y = y;
    item.font = std::move(font);
    item.autoSize = true;
    return item;
}

ReportItem shapeItem(ShapeKind shape, std::string name, double x, double y, double width, double height) {
    ReportItem item;
    item.kind = ItemKind::Shape;
    item.shape = shape;
    item.name = std::move(name);
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    return item;
}

}  // namespace

ReportItem label(std::string name, double x, double y, std::string text, ReportFont font) {
    ReportItem item = textItem(ItemKind::Label, std::move(name), x, y, std::move(font));
    item.text = std::move(text);
    return item;
}

ReportItem dataField(std::string name, double x, double y, std::string dataSet, std::string field, ReportFont font) {
    ReportItem item = textItem(ItemKind::DataField, std::move(name), x, y, std::move(font));
    item.dataSet = std::move(dataSet);
    item.field = std::move(field);
    return item;
}

ReportItem sumOf(std::string name, double x, double y, std::string field, std::string mask, ReportFont font) {
    ReportItem item = textItem(ItemKind::Sum, std::move(name), x, y, std::move(font));
    item.field = std::move(field);
    item.mask = std::move(mask);
    return item;
}

ReportItem systemData(std::string name, double x, double y, SystemValue value, ReportFont font) {
    ReportItem item = textItem(ItemKind::SystemData, std::move(name), x, y, std::move(font));
    item.system = value;
    return item;
}

ReportItem box(std::string name, double x, double y, double width, double height) {
    return shapeItem(ShapeKind::Rectangle, std::move(name), x, y, width, height);
}

ReportItem horizontalLine(std::string name, double x, double y, double width, double height) {
    return shapeItem(ShapeKind::HorizontalLine, std::move(name), x, y, width, height);
}

ReportItem verticalLine(std::string name, double x, double y, double height, double width) {
    return shapeItem(ShapeKind::VerticalLine, std::move(name), x, y, width, height);
}

ReportItem qrCode(std::string name, double x, double y, double side, std::string dataSet, std::string field) {
    ReportItem item;
    item.kind = ItemKind::QrCode;
    item.name = std::move(name);
    item.x = x;
    item.y = y;
    item.width = side;
    item.height = side;
    item.dataSet = std::move(dataSet);
    item.field = std::move(field);
    return item;
}

PaperExtent paperExtent(PaperSize paper, Orientation orientation) {
    double mmWidth = 210;
    double mmHeight = 297;
    switch (paper) {
    case PaperSize::A4: break;
    case PaperSize::A5: mmWidth = 148; mmHeight = 210; break;
    case PaperSize::Letter: mmWidth = 215.9; mmHeight = 279.4; break;
    case PaperSize::Legal: mmWidth = 215.9; mmHeight = 355.6; break;
    }
    const double w = mmWidth * kUnitsPerInch / 25.4;
    const double h = mmHeight * kUnitsPerInch / 25.4;
    return orientation == Orientation::Portrait ? PaperExtent{w, h} : PaperExtent{h, w};
}

ReportBand& ReportTemplate::addBand(BandKind kind, double height, std::string bandName) {
    ReportBand& b = bands.emplace_back();
    b.kind = kind;
    b.height = height;
    b.name = std::move(bandName);
    return b;
}

const ReportBand* ReportTemplate::band(BandKind kind) const {
    for (const ReportBand& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

ReportBand* ReportTemplate::band(BandKind kind) {
    return const_cast<ReportBand*>(static_cast<const ReportTemplate&>(*this).band(kind));
}

const ReportItem* ReportTemplate::findItem(std::string_view itemName) const {
    for (const ReportBand& b : bands)
        for (const ReportItem& i : b.items)
            if (i.name == itemName) return &i;
    return nullptr;
}

ReportItem* ReportTemplate::findItem(std::string_view itemName) {
    return const_cast<ReportItem*>(static_cast<const ReportTemplate&>(*this).findItem(itemName));
}

ReportItem& ReportTemplate::item(std::string_view itemName) {
    if (ReportItem* i = findItem(itemName)) return *i;
    throw std::out_of_range("report template " + name + " has no item " + std::string(itemName));
}

void ReportTemplate::forEachTextItem(const std::function<void(ReportItem&)>& action) {
    for (ReportBand& b : bands)
        for (ReportItem& i : b.items)
            if (i.isText()) action(i);
}
