// The fonts of reports on Qt: the faces the templates name resolved to installed ones, and text measuring for the layout.
#include "report/report_fonts.h"

#include <QFontDatabase>
#include <map>

namespace {

struct Substitute {
    const char* face;
    const char* compatible;
};
constexpr Substitute kMetricCompatible[] = {
    {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},   {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},   {"Times New Roman", "Liberation Serif"},
};

QString resolve(const std::string& face) {
    QString name = QString::fromStdString(face).trimmed();
    if (name.endsWith(QStringLiteral(" Cyr"), Qt::CaseInsensitive)) name.chop(4);
    if (QFontDatabase::hasFamily(name)) return name;
    for (const Substitute& s : kMetricCompatible) {
        if (name.compare(QLatin1String(s.face), Qt::CaseInsensitive) == 0) {
            QString compatible = QString::fromLatin1(s.compatible);
            if (QFontDatabase::hasFamily(compatible)) return compatible;
        }
    }
    return name;
}

}  // namespace

QString resolvedFace(const std::string& face) {
    // The fonts installed do not change while the program runs.
    static std::map<std::string, QString> resolved;
    auto it = resolved.find(face);
    if (it == resolved.end()) it = resolved.emplace(face, resolve(face)).first;
    return it->second;
}

QFont toQFont(const ReportFont& font) {
    QFont f(resolvedFace(font.face));
    f.setPixelSize(font.height > 0 ? font.height : 1);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

FontCache::Entry& FontCache::entry(const ReportFont& font) {
    if (last_ && last_->key == font) return *last_;
    for (const auto& e : entries_) {
        if (e->key == font) {
            last_ = e.get();
            return *e;
        }
    }
    const QFont q = toQFont(font);
    entries_.push_back(std::make_unique<Entry>(Entry{font, q, QFontMetricsF(q), std::vector<double>(0x500, -1.0), {}}));
    last_ = entries_.back().get();
    return *last_;
}

const FontCache::Entry& FontCache::get(const ReportFont& font) { return entry(font); }

double FontCache::textWidth(const ReportFont& font, const QString& text) {
    Entry& e = entry(font);
    double width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < e.advances.size()) {
            double& a = e.advances[u];
            if (a < 0) a = e.metrics.horizontalAdvance(c);
            width += a;
            continue;
        }
        if (c.isSurrogate() || c.isMark()) return e.metrics.horizontalAdvance(text);
        auto [it, added] = e.others.try_emplace(u, 0.0);
        if (added) it->second = e.metrics.horizontalAdvance(c);
        width += it->second;
    }
    return width;
}

double FontCache::wrappedHeight(const ReportFont& font, double width, const QString& text) {
    // Most cells hold one line: a text that is narrower than its place by its characters'
    // advances takes one line's height without being laid out.
    if (!text.contains(QLatin1Char('\n')) && textWidth(font, text) < width - 0.5) return lineHeight(font);
    const QRectF r = get(font).metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return r.height();
}

std::vector<std::string> FontCache::breakLines(const ReportFont& font, std::string_view text, double width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t lineEnd = 0;   // where the words of the line end in `text`
    for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;
         start = text.find_first_not_of(' ', lineEnd)) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!line.empty()) {
            std::string longer = line + std::string(text.substr(lineEnd, end - lineEnd));
            if (textWidth(font, QString::fromStdString(longer)) <= width) {
                line = std::move(longer);
                lineEnd = end;
                continue;
            }
            lines.push_back(std::move(line));
        }
        line = std::string(word);
        lineEnd = end;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}
