// Laying a template out against its data: bands placed down the pages, texts filled and measured, pages broken.
#include "report/report_layout.h"

#include <QString>
#include <algorithm>
#include <string_view>

#include "data/text_format.h"
#include "report/report_fonts.h"

ReportData& ReportData::add(std::string name, ReportCursor& cursor) {
    sets_.emplace_back(std::move(name), &cursor);
    return *this;
}

ReportCursor* ReportData::find(std::string_view name) const {
    for (const auto& [n, cursor] : sets_)
        if (n == name) return cursor;
    return nullptr;
}

namespace {

// The smallest character height a figure is shrunk to: two thirds of its own, and no less
// than 8 units (6 pt), which still reads on paper.
int figureFloor(int height) { return std::min(height, std::max(8, (2 * height + 2) / 3)); }

// How close a widened figure comes to a line or a text beside it.
constexpr double kFigureGap = 1;

// The text with every control character (a tab, a line feed, the C1 controls) as a blank: a
// tab in a client's name would otherwise throw the rest of it to a tab stop.
std::string printableText(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            text[i] = ' ';
        } else if (c == 0xc2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9f) text.replace(i, 2, " ");
        }
    }
    return text;
}

// A text that is a figure: digits, a sign in front, decimal and group separators (a point, a
// comma, a blank, a no-break space) and an exponent; amounts, quantities, codes and dates.
bool isFigure(std::string_view text) {
    text = trimBlanks(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' || c == ',' || c == ' ') {
            continue;
        } else if (text.substr(i, 2) == "\xc2\xa0") {
            ++i;
        } else if (text.substr(i, 3) == "\xe2\x80\xaf") {
            i += 2;
        } else if ((c == 'E' || c == 'e') && digits) {
            std::size_t j = i + 1;
            if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
            if (j == text.size()) return false;
            for (; j < text.size(); ++j)
                if (text[j] < '0' || text[j] > '9') return false;
            return true;
        } else {
            return false;
        }
    }
    return digits;
}

// What an item reads, resolved once before the layout starts.
struct ItemPlan {
    ReportCursor* cursor = nullptr;
    int field = -1;
    int sum = -1;   // the item's slot in the sums
};

// Where a figure stands among the primitives of the band being placed.
struct PendingFigure {
    std::size_t primitive;
    const ReportItem* item;
};

struct PendingCount {
    std::size_t page;
    std::size_t primitive;
    const ReportItem* item;
    double bandX;
};

class Layout {
public:
    Layout(const ReportTemplate& tpl, const ReportData& data, const LayoutOptions& options)
        : tpl_(tpl), data_(data), options_(options) {}

    LaidOutReport run();

private:
    void plan();
    ReportCursor& dataSet(const std::string& name, const ReportItem& item) const;
    std::string itemText(const ReportItem& item, const ItemPlan& plan) const;
    std::string systemText(const ReportItem& item) const;
    // How much taller than its design height a band prints: what its stretching texts add.
    double stretch(const ReportBand& band, std::size_t bandIndex);
    void emitBand(const ReportBand& band, std::size_t bandIndex, double extra);
    void emitText(const ReportItem& item, const ItemPlan& plan, double bx, double by);
    void emitShape(const ReportItem& item, double bx, double by, double extra);
    void emitSymbol(const ReportItem& item, const ItemPlan& plan, double bx, double by);
    void placeText(PagePrimitive& p, const ReportItem& item, double bx);
    void fitFigure(std::size_t bandStart, const PendingFigure& figure);
    void setFontHeight(PagePrimitive& p, int height);
    std::pair<double, double> blankAround(std::size_t bandStart, std::size_t index);
    double textHeight(const ReportItem& item, const std::string& text);
    void newPage();
    ReportPage& page() { return out_.pages.back(); }

    const ReportTemplate& tpl_;
    const ReportData& data_;
    const LayoutOptions& options_;
    FontCache fonts_;
    LaidOutReport out_;
    std::vector<std::vector<ItemPlan>> plans_;   // by band, by item
    std::vector<double> sums_;
    std::vector<int> sumFields_;   // per sum: the field of the detail data set it adds
    std::vector<bool> pageSum_;    // per sum: of a page footer, so of the lines of its page alone
    ReportCursor* detail_ = nullptr;
    std::vector<PendingCount> pendingCounts_;
    std::vector<PendingFigure> figures_;   // of the band being placed
    double left_ = 0;
    double top_ = 0;
    double bottom_ = 0;
    double y_ = 0;
    int linesOnPage_ = 0;
    int detailNumber_ = 0;
    std::string date_;
    std::string time_;
};

ReportCursor& Layout::dataSet(const std::string& name, const ReportItem& item) const {
    ReportCursor* c = data_.find(name);
    if (!c)
        throw ReportError("Отчет «" + tpl_.name + "»: элемент " + item.name + " читает набор данных «" + name +
                          "», которого нет");
    return *c;
}

void Layout::plan() {
    if (!tpl_.settings.detailDataSet.empty()) {
        detail_ = data_.find(tpl_.settings.detailDataSet);
        if (!detail_)
            throw ReportError("Отчет «" + tpl_.name + "»: нет набора данных строк «" + tpl_.settings.detailDataSet + "»");
    }
    plans_.resize(tpl_.bands.size());
    for (std::size_t b = 0; b < tpl_.bands.size(); ++b) {
        const ReportBand& band = tpl_.bands[b];
        plans_[b].resize(band.items.size());
        for (std::size_t i = 0; i < band.items.size(); ++i) {
            const ReportItem& item = band.items[i];
            ItemPlan& p = plans_[b][i];
            if (item.kind == ItemKind::DataField || item.kind == ItemKind::QrCode) {
                if (item.kind == ItemKind::QrCode && !options_.encodeSymbol)
                    throw ReportError("Отчет «" + tpl_.name + "»: элементу " + item.name + " не задано построение QR-кода");
                p.cursor = &dataSet(item.dataSet, item);
                p.field = p.cursor->fieldIndex(item.field);
            } else if (item.kind == ItemKind::Sum) {
                p.sum = static_cast<int>(sums_.size());
                sums_.push_back(0);
                sumFields_.push_back(detail_ ? detail_->fieldIndex(item.field) : -1);
                pageSum_.push_back(band.kind == BandKind::PageFooter);
            }
        }
    }
}

std::string Layout::systemText(const ReportItem& item) const {
    std::string value;
    switch (item.system) {
    case SystemValue::ReportTitle: value = tpl_.settings.title; break;
    case SystemValue::PageNumber: value = std::to_string(out_.pages.size()); break;
    case SystemValue::PageCount: break;   // known at the end
    case SystemValue::Date: value = date_; break;
    case SystemValue::Time: value = time_; break;
    case SystemValue::DateTime: value = date_ + " " + time_; break;
    case SystemValue::DetailNumber: value = std::to_string(detailNumber_); break;
    }
    return item.text + value;
}

std::string Layout::itemText(const ReportItem& item, const ItemPlan& plan) const {
    switch (item.kind) {
    case ItemKind::Label: return printableText(item.text);
    case ItemKind::DataField: {
        std::string t = plan.cursor->text(plan.field);
        if (item.mask.empty() || trimBlanks(t).empty()) return printableText(std::move(t));
        return formatMasked(plan.cursor->number(plan.field), item.mask, options_.separators);
    }
    case ItemKind::Sum: return formatMasked(sums_[static_cast<std::size_t>(plan.sum)], item.mask, options_.separators);
    case ItemKind::SystemData: return printableText(systemText(item));
    case ItemKind::Shape:
    case ItemKind::QrCode: break;
    }
    return {};
}

double Layout::textHeight(const ReportItem& item, const std::string& text) {
    const double h = item.height > 0 ? item.height : fonts_.lineHeight(item.font);
    if (!item.wordWrap || !item.autoStretch || item.autoSize) return h;
    return std::max(h, fonts_.wrappedHeight(item.font, item.width, QString::fromStdString(text)));
}

double Layout::stretch(const ReportBand& band, std::size_t bandIndex) {
    double extra = 0;
    for (std::size_t i = 0; i < band.items.size(); ++i) {
        const ReportItem& item = band.items[i];
        if (!item.isText() || !item.wordWrap || !item.autoStretch) continue;
        const double designHeight = item.height > 0 ? item.height : fonts_.lineHeight(item.font);
        extra = std::max(extra, textHeight(item, itemText(item, plans_[bandIndex][i])) - designHeight);
    }
    return extra;
}

// The rectangle of a text in page coordinates: a text that grows keeps its left edge, its
// right edge or its centre, as it is aligned.
void Layout::placeText(PagePrimitive& p, const ReportItem& item, double bx) {
    if (!item.autoSize) return;
    const double w = fonts_.textWidth(item.font, QString::fromStdString(p.text));
    double x = item.x;
    if (item.alignment == Alignment::Right) x = item.x + item.width - w;
    else if (item.alignment == Alignment::Center) x = item.x + (item.width - w) / 2;
    p.rect.x = bx + x;
    p.rect.width = w;
}

void Layout::emitText(const ReportItem& item, const ItemPlan& plan, double bx, double by) {
    PagePrimitive& p = page().primitives.emplace_back();
    p.kind = PagePrimitive::Kind::Text;
    p.item = item.name;
    p.text = itemText(item, plan);
    p.font = item.font;
    p.alignment = item.alignment;
    p.wordWrap = item.wordWrap && !item.autoSize;
    p.opaque = !item.transparent;
    p.rect = {bx + item.x, by + item.y, item.width, textHeight(item, p.text)};
    placeText(p, item, bx);
    if ((item.kind == ItemKind::DataField || item.kind == ItemKind::Sum) && !item.autoSize && !p.wordWrap &&
        isFigure(p.text))
        figures_.push_back({page().primitives.size() - 1, &item});
    if (item.kind == ItemKind::SystemData && item.system == SystemValue::PageCount)
        pendingCounts_.push_back({out_.pages.size() - 1, page().primitives.size() - 1, &item, bx});

    if (!item.frame.any()) return;
    const PageRect r = p.rect;   // copied: adding lines may move the vector
    auto line = [&](double x, double y, double w, double h) {
        PagePrimitive& l = page().primitives.emplace_back();
        l.kind = PagePrimitive::Kind::Line;
        l.item = item.name;
        l.rect = {x, y, w, h};
        l.penWidth = item.frame.width;
    };
    if (item.frame.left) line(r.x, r.y, 0, r.height);
    if (item.frame.top) line(r.x, r.y, r.width, 0);
    if (item.frame.right) line(r.right(), r.y, 0, r.height);
    if (item.frame.bottom) line(r.x, r.bottom(), r.width, 0);
}

void Layout::emitShape(const ReportItem& item, double bx, double by, double extra) {
    PagePrimitive& p = page().primitives.emplace_back();
    p.item = item.name;
    p.penWidth = item.penWidth;
    const double h = item.height + (item.growWithBand ? extra : 0);
    switch (item.shape) {
    case ShapeKind::Rectangle:
        p.kind = PagePrimitive::Kind::Box;
        p.rect = {bx + item.x, by + item.y, item.width, h};
        break;
    case ShapeKind::HorizontalLine:
        p.kind = PagePrimitive::Kind::Line;
        p.rect = {bx + item.x, by + item.y + h / 2, item.width, 0};
        break;
    case ShapeKind::VerticalLine:
        p.kind = PagePrimitive::Kind::Line;
        p.rect = {bx + item.x + item.width / 2, by + item.y, 0, h};
        break;
    }
}

void Layout::emitSymbol(const ReportItem& item, const ItemPlan& plan, double bx, double by) {
    std::string text = plan.cursor->text(plan.field);
    if (trimBlanks(text).empty()) return;
    auto modules = std::make_shared<const SymbolModules>(options_.encodeSymbol(text));
    PagePrimitive& p = page().primitives.emplace_back();
    p.kind = PagePrimitive::Kind::Symbol;
    p.item = item.name;
    p.rect = {bx + item.x, by + item.y, item.width, item.height};
    p.text = std::move(text);
    p.modules = std::move(modules);
}

void Layout::emitBand(const ReportBand& band, std::size_t bandIndex, double extra) {
    const std::size_t bandStart = page().primitives.size();
    figures_.clear();
    for (std::size_t i = 0; i < band.items.size(); ++i) {
        const ReportItem& item = band.items[i];
        if (item.isText()) emitText(item, plans_[bandIndex][i], left_, y_);
        else if (item.kind == ItemKind::QrCode) emitSymbol(item, plans_[bandIndex][i], left_, y_);
        else emitShape(item, left_, y_, extra);
    }
    for (const PendingFigure& f : figures_) fitFigure(bandStart, f);
    y_ += band.height + extra;
}

// A smaller font keeps the baseline of the item's own, so that a shrunk figure stands on the
// line of its neighbours.
void Layout::setFontHeight(PagePrimitive& p, int height) {
    ReportFont smaller = p.font;
    smaller.height = height;
    const double shift = fonts_.get(p.font).metrics.ascent() - fonts_.get(smaller).metrics.ascent();
    p.font = smaller;
    p.rect.y += shift;
    p.rect.height = std::max(0.0, p.rect.height - shift);
}

// The blank to the left and the right of a primitive of the band: up to the nearest text,
// the nearest edge of a box or the nearest vertical line at its height, or the paper's edge.
std::pair<double, double> Layout::blankAround(std::size_t bandStart, std::size_t index) {
    const std::vector<PagePrimitive>& all = page().primitives;
    const PageRect r = all[index].rect;
    double left = 0;
    double right = out_.width;
    const auto obstacle = [&](double from, double to, bool edge) {
        if (to <= r.x + 0.01) left = std::max(left, to + (edge ? kFigureGap : 0));
        else if (from >= r.right() - 0.01) right = std::min(right, from - (edge ? kFigureGap : 0));
    };
    for (std::size_t i = bandStart; i < all.size(); ++i) {
        const PagePrimitive& o = all[i];
        if (i == index || o.rect.y >= r.bottom() || o.rect.bottom() < r.y) continue;
        switch (o.kind) {
        case PagePrimitive::Kind::Text:
            if (!trimBlanks(o.text).empty()) obstacle(o.rect.x, o.rect.right(), true);
            break;
        case PagePrimitive::Kind::Box:
            obstacle(o.rect.x, o.rect.x + o.penWidth, true);
            obstacle(o.rect.right() - o.penWidth, o.rect.right(), true);
            break;
        case PagePrimitive::Kind::Line:
            if (o.rect.width == 0) obstacle(o.rect.x, o.rect.x + o.penWidth, true);
            break;
        case PagePrimitive::Kind::Symbol:
            obstacle(o.rect.x, o.rect.right(), true);
            break;
        }
    }
    return {left, right};
}

// A figure is printed whole or not at all: one wider than its place is set in a smaller font,
// down to figureFloor; beyond that it takes the blank beside it at that size, and what does
// not fit even so stops the layout with a message naming the item.
void Layout::fitFigure(std::size_t bandStart, const PendingFigure& figure) {
    constexpr double kTolerance = 0.01;
    PagePrimitive& p = page().primitives[figure.primitive];
    const QString text = QString::fromStdString(p.text);
    const auto widthAt = [&](int height) {
        ReportFont f = p.font;
        f.height = height;
        return fonts_.textWidth(f, text);
    };
    if (widthAt(p.font.height) <= p.rect.width + kTolerance) return;
    const int floor = figureFloor(p.font.height);
    for (int h = p.font.height - 1; h >= floor; --h) {
        if (widthAt(h) <= p.rect.width + kTolerance) {
            setFontHeight(p, h);
            return;
        }
    }
    const double need = widthAt(floor);
    const auto [left, right] = blankAround(bandStart, figure.primitive);
    if (need > right - left + kTolerance) {
        const ReportItem& item = *figure.item;
        ReportFont least = p.font;
        least.height = floor;
        throw ReportError("Отчет «" + tpl_.name + "»: число «" + std::string(trimBlanks(p.text)) + "» (элемент " + item.name +
                          (item.field.empty() ? "" : ", поле " + item.field) +
                          ") не помещается на своем месте даже шрифтом " + std::to_string(least.points()) +
                          " пт. Документ не построен, чтобы не напечатать число не целиком.");
    }
    setFontHeight(p, floor);
    double x = p.rect.x;
    if (p.alignment == Alignment::Right) x = p.rect.right() - need;
    else if (p.alignment == Alignment::Center) x = p.rect.x + (p.rect.width - need) / 2;
    x = std::clamp(x, left, std::max(left, right - need));
    p.rect.x = x;
    p.rect.width = need;
}

void Layout::newPage() {
    ReportPage& p = out_.pages.emplace_back();
    p.number = static_cast<int>(out_.pages.size());
    y_ = top_;
    linesOnPage_ = 0;
}

LaidOutReport Layout::run() {
    const ReportSettings& s = tpl_.settings;
    const PaperExtent paper = paperExtent(s.paper, s.orientation);
    out_.title = s.title;
    out_.paper = s.paper;
    out_.orientation = s.orientation;
    out_.width = paper.width;
    out_.height = paper.height;
    left_ = s.leftMargin;
    top_ = s.topMargin;
    bottom_ = paper.height - s.bottomMargin;

    std::tm local{};
    localtime_r(&options_.now, &local);
    date_ = formatDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", local.tm_hour, local.tm_min);
    time_ = buf;

    plan();
    auto indexOf = [&](BandKind kind) -> std::ptrdiff_t {
        for (std::size_t b = 0; b < tpl_.bands.size(); ++b)
            if (tpl_.bands[b].kind == kind) return static_cast<std::ptrdiff_t>(b);
        return -1;
    };
    const std::ptrdiff_t title = indexOf(BandKind::Title);
    const std::ptrdiff_t header = indexOf(BandKind::ColumnHeader);
    const std::ptrdiff_t detail = detail_ ? indexOf(BandKind::Detail) : -1;
    const std::ptrdiff_t summary = indexOf(BandKind::Summary);
    const std::ptrdiff_t footer = detail >= 0 ? indexOf(BandKind::PageFooter) : -1;
    auto bandAt = [&](std::ptrdiff_t b) -> const ReportBand& { return tpl_.bands[static_cast<std::size_t>(b)]; };
    auto place = [&](std::ptrdiff_t b, double extra) { emitBand(bandAt(b), static_cast<std::size_t>(b), extra); };

    newPage();
    if (title >= 0) place(title, 0);

    if (detail >= 0) detail_->first();
    const bool lines = detail >= 0 && !detail_->atEnd();
    if (header >= 0) {
        // The header goes with the first line: both to a new page when they do not fit.
        const double need = bandAt(header).height +
                            (lines ? bandAt(detail).height + stretch(bandAt(detail), static_cast<std::size_t>(detail)) : 0);
        if (y_ + need > bottom_ && y_ > top_) newPage();
        place(header, 0);
    }
    if (lines) {
        const ReportBand& band = bandAt(detail);
        // A page's lines leave room for its footer, which closes the page with the page's sums.
        const double footerHeight = footer >= 0 ? bandAt(footer).height : 0;
        auto closePage = [&] {
            if (footer < 0) return;
            place(footer, 0);
            for (std::size_t k = 0; k < sums_.size(); ++k)
                if (pageSum_[k]) sums_[k] = 0;
        };
        for (; !detail_->atEnd(); detail_->next()) {
            ++detailNumber_;
            for (std::size_t k = 0; k < sums_.size(); ++k)
                if (sumFields_[k] >= 0 && !pageSum_[k]) sums_[k] += detail_->number(sumFields_[k]);
            const double extra = stretch(band, static_cast<std::size_t>(detail));
            if (y_ + band.height + extra + footerHeight > bottom_ && linesOnPage_ > 0) {
                closePage();
                newPage();
                if (header >= 0) place(header, 0);
            }
            for (std::size_t k = 0; k < sums_.size(); ++k)
                if (sumFields_[k] >= 0 && pageSum_[k]) sums_[k] += detail_->number(sumFields_[k]);
            place(detail, extra);
            ++linesOnPage_;
        }
        closePage();
    }
    if (summary >= 0) {
        const double extra = stretch(bandAt(summary), static_cast<std::size_t>(summary));
        if (y_ + bandAt(summary).height + extra > bottom_ && y_ > top_) newPage();
        place(summary, extra);
    }

    const std::string count = std::to_string(out_.pages.size());
    for (const PendingCount& pc : pendingCounts_) {
        PagePrimitive& p = out_.pages[pc.page].primitives[pc.primitive];
        p.text = pc.item->text + count;
        placeText(p, *pc.item, pc.bandX);
    }
    return std::move(out_);
}

}  // namespace

LaidOutReport layoutReport(const ReportTemplate& tpl, const ReportData& data, const LayoutOptions& options) {
    Layout layout(tpl, data, options);
    return layout.run();
}
