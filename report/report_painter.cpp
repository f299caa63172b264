// Painting laid-out pages: one painting step for the screen, a PDF file and an image (a printer paints through it too).
#include "report/report_painter.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <vector>

#include "report/report_fonts.h"

namespace {

QColor colourOf(std::uint32_t rgb) { return QColor::fromRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

QRectF rectOf(const PageRect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// Texts in their fonts, setting the painter's font and pen only when they change.
class TextPainter {
public:
    explicit TextPainter(QPainter& painter) : painter_(painter) {}
    void paint(const PagePrimitive& p);

private:
    QPainter& painter_;
    FontCache fonts_;
    const FontCache::Entry* font_ = nullptr;
    std::uint32_t colour_ = 0xffffffff;
};

void TextPainter::paint(const PagePrimitive& p) {
    QPainter& painter = painter_;
    const FontCache::Entry& f = fonts_.get(p.font);
    const QRectF rect = rectOf(p.rect);
    if (p.opaque) painter.fillRect(rect, Qt::white);
    if (p.text.empty()) return;
    const QString text = QString::fromStdString(p.text);
    if (font_ != &f) {
        painter.setFont(f.font);
        font_ = &f;
    }
    if (colour_ != p.font.colour) {
        painter.setPen(colourOf(p.font.colour));
        colour_ = p.font.colour;
    }
    if (p.wordWrap) {
        int flags = Qt::AlignTop | Qt::TextWordWrap;
        flags |= p.alignment == Alignment::Right ? Qt::AlignRight : p.alignment == Alignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(rect, flags, text);
        painter.restore();
        return;
    }
    const double width = fonts_.textWidth(p.font, text);
    double x = rect.x();
    if (p.alignment == Alignment::Right) x = rect.right() - width;
    else if (p.alignment == Alignment::Center) x = rect.x() + (rect.width() - width) / 2;
    const QPointF baseline(x, rect.y() + f.metrics.ascent());
    // A text that grows fits its width by construction; a fixed one wider than its rectangle
    // is cut at the left and right edges (never at the top or bottom: a rectangle a little
    // lower than the font keeps its descenders).
    if (width > rect.width() + 0.01) {
        painter.save();
        painter.setClipRect(QRectF(rect.x(), rect.y() - rect.height(), rect.width(), 3 * rect.height()), Qt::IntersectClip);
        painter.drawText(baseline, text);
        painter.restore();
    } else {
        painter.drawText(baseline, text);
    }
}

// The thinnest edge that still covers a device pixel across and down, in units: below 100 %
// (a page fitted into the preview, a small image) a line of one unit would fall between the
// pixels' centres and vanish.
struct EdgeWidths {
    double across = 0;   // of a vertical edge
    double down = 0;     // of a horizontal edge
};

EdgeWidths minimumEdges(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    return {sx > 0 ? 1 / sx : 0, sy > 0 ? 1 / sy : 0};
}

// Boxes and lines are filled rectangles one pen width across (at least a device pixel), on
// the pixel grid of the units: all of a page's go to the painter in one call, which is fast on
// a screen and one path in a PDF. Only a slanted line is stroked.
void addShape(std::vector<QRectF>& edges, QPainter& painter, const PagePrimitive& p, const EdgeWidths& least) {
    const double wx = std::max(p.penWidth, least.across);
    const double wy = std::max(p.penWidth, least.down);
    const PageRect& r = p.rect;
    if (p.kind == PagePrimitive::Kind::Box) {
        const double inner = std::max(0.0, r.height - 2 * wy);
        edges.emplace_back(r.x, r.y, r.width, wy);
        edges.emplace_back(r.x, r.bottom() - wy, r.width, wy);
        edges.emplace_back(r.x, r.y + wy, wx, inner);
        edges.emplace_back(r.right() - wx, r.y + wy, wx, inner);
    } else if (r.height == 0) {
        edges.emplace_back(r.x, r.y, r.width, wy);
    } else if (r.width == 0) {
        edges.emplace_back(r.x, r.y, wx, r.height);
    } else {
        const double w = p.penWidth;
        painter.setPen(QPen(Qt::black, w));
        painter.drawLine(QPointF(r.x, r.y), QPointF(r.right(), r.bottom()));
    }
}

// The dark modules of a symbol as filled squares, a run of dark modules in a row as one
// rectangle, the symbol as large as fits in its rectangle and centred in it.
void addSymbol(std::vector<QRectF>& edges, const PagePrimitive& p) {
    const SymbolModules& m = *p.modules;
    if (m.size <= 0) return;
    const double side = std::min(p.rect.width, p.rect.height);
    const double module = side / m.size;
    const double x0 = p.rect.x + (p.rect.width - side) / 2;
    const double y0 = p.rect.y + (p.rect.height - side) / 2;
    for (int y = 0; y < m.size; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(m.size);
        for (int x = 0; x < m.size;) {
            if (!m.dark[row + static_cast<std::size_t>(x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < m.size && m.dark[row + static_cast<std::size_t>(end)]) ++end;
            edges.emplace_back(x0 + x * module, y0 + y * module, (end - x) * module, module);
            x = end;
        }
    }
}

QString pdfFailure(const QString& path, const QSaveFile& file) {
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    QString why;
    if (info.fileName().isEmpty()) why = QStringLiteral("не указано имя файла");
    else if (!dir.exists()) why = QStringLiteral("папки «%1» нет").arg(QDir::toNativeSeparators(dir.path()));
    else if (info.exists() && info.isDir()) why = QStringLiteral("это папка, а не файл");
    else if (info.exists() && !info.isWritable()) why = QStringLiteral("файл защищен от записи");
    else if (!QFileInfo(dir.path()).isWritable()) why = QStringLiteral("нет права записи в папку «%1»").arg(QDir::toNativeSeparators(dir.path()));
    else if (file.error() == QFileDevice::WriteError) why = QStringLiteral("ошибка записи (возможно, нет места на диске)");
    else why = file.errorString();
    return QStringLiteral("Не удалось сохранить файл «%1»: %2.").arg(QDir::toNativeSeparators(path), why);
}

// A text of the PDF's information: UTF-16 with its byte order mark, in hexadecimal.
QByteArray pdfText(const QString& text) {
    QByteArray bytes("\xfe\xff", 2);
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() >> 8);
        bytes += static_cast<char>(c.unicode() & 0xff);
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// Qt's PDF writer names no author. The information of the document (title, author, creator,
// producer, date) is therefore written anew, as an update appended to the file in the way PDF
// amends a file, which readers take in place of the first. A file whose end is not as Qt
// writes it is left as it is.
void appendDocumentInfo(QByteArray& pdf, const LaidOutReport& report) {
    static const QRegularExpression kTrailer(QStringLiteral(
        R"(trailer\s*<<(?:(?!>>).)*?/Size\s+(\d+)(?:(?!>>).)*?>>\s*startxref\s+(\d+)\s+%%EOF\s*$)"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression kRoot(QStringLiteral(R"(/Root\s+(\d+\s+\d+\s+R))"));
    const qsizetype tail = std::max<qsizetype>(0, pdf.size() - 1024);
    const QString end = QString::fromLatin1(pdf.mid(tail));
    const QRegularExpressionMatch trailer = kTrailer.match(end);
    if (!trailer.hasMatch()) return;
    const QRegularExpressionMatch root = kRoot.match(end, trailer.capturedStart());
    if (!root.hasMatch()) return;
    const QByteArray info = trailer.captured(1).toLatin1();   // the first free object number
    const QByteArray previous = trailer.captured(2).toLatin1();

    if (!pdf.endsWith('\n')) pdf += '\n';
    const qsizetype infoAt = pdf.size();
    pdf += info + " 0 obj\n<<\n/Title " + pdfText(QString::fromStdString(report.title));
    if (!report.author.empty()) pdf += "\n/Author " + pdfText(QString::fromStdString(report.author));
    pdf += "\n/Creator " + pdfText(QStringLiteral("Счета-фактуры")) + "\n/Producer " +
           pdfText(QStringLiteral("Qt ") + QLatin1String(qVersion())) + "\n/CreationDate (D:" +
           QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)\n>>\nendobj\n";
    const qsizetype xrefAt = pdf.size();
    pdf += "xref\n" + info + " 1\n" + QByteArray::number(infoAt).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + QByteArray::number(info.toLongLong() + 1) + "\n/Root " + root.captured(1).toLatin1() +
           "\n/Info " + info + " 0 R\n/Prev " + previous + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
}

}  // namespace

void paintPage(QPainter& painter, const ReportPage& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    {
        TextPainter texts(painter);
        for (const PagePrimitive& p : page.primitives)
            if (p.kind == PagePrimitive::Kind::Text) texts.paint(p);
    }
    std::vector<QRectF> edges;
    const EdgeWidths least = minimumEdges(painter);
    for (const PagePrimitive& p : page.primitives) {
        if (p.kind == PagePrimitive::Kind::Symbol) addSymbol(edges, p);
        else if (p.kind != PagePrimitive::Kind::Text) addShape(edges, painter, p, least);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(edges.data(), static_cast<int>(edges.size()));
    painter.restore();
}

void paintScaled(QPainter& painter, const ReportPage& page, double dpi) {
    painter.save();
    painter.scale(dpi / kUnitsPerInch, dpi / kUnitsPerInch);
    paintPage(painter, page);
    painter.restore();
}

QPageLayout pageLayout(const LaidOutReport& report) {
    QPageSize::PageSizeId id = QPageSize::A4;
    switch (report.paper) {
    case PaperSize::A4: id = QPageSize::A4; break;
    case PaperSize::A5: id = QPageSize::A5; break;
    case PaperSize::Letter: id = QPageSize::Letter; break;
    case PaperSize::Legal: id = QPageSize::Legal; break;
    }
    return QPageLayout(QPageSize(id),
                       report.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

QImage pageImage(const LaidOutReport& report, int pageIndex, double dpi) {
    const QSize size(static_cast<int>(std::ceil(report.width * dpi / kUnitsPerInch)),
                     static_cast<int>(std::ceil(report.height * dpi / kUnitsPerInch)));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    if (pageIndex < 0 || pageIndex >= static_cast<int>(report.pages.size())) return image;
    QPainter painter(&image);
    paintScaled(painter, report.pages[static_cast<std::size_t>(pageIndex)], dpi);
    return image;
}

void writePdf(const LaidOutReport& report, const QString& path) {
    QSaveFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly)) throw ReportError(pdfFailure(path, file).toStdString());
    // The document is made in memory, its information amended, and then written.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        constexpr int kResolution = 1200;
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(pageLayout(report));
        writer.setTitle(QString::fromStdString(report.title));
        writer.setCreator(QStringLiteral("Счета-фактуры"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            throw ReportError(pdfFailure(path, file).toStdString());
        }
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0) writer.newPage();
            paintScaled(painter, report.pages[i], kResolution);
        }
        painter.end();
    }
    appendDocumentInfo(pdf, report);
    if (file.write(pdf) != pdf.size() || !file.commit()) throw ReportError(pdfFailure(path, file).toStdString());
}
