// The fonts of reports on Qt: the faces the templates name resolved to installed ones, and text measuring for the layout.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/report_template.h"

// The face Qt is asked for. "Courier New Cyr" is "Courier New" (the Cyr faces were the
// Cyrillic editions of the same fonts); a face that is not installed becomes its
// metric-compatible face when that is (Courier New: Liberation Mono, Arial: Liberation
// Sans, Times New Roman: Liberation Serif), so the layout holds; any other face is left to
// the system's font matching.
QString resolvedFace(const std::string& face);

// The Qt font of a report font: the resolved face at a pixel size of the character height,
// for a painter whose unit is 1/96 inch; no hinting and no kerning, so that widths are the
// same on the screen, on paper and in a PDF.
QFont toQFont(const ReportFont& font);

// Fonts and metrics made once per report font and kept (a layout or a painting uses a few).
// Needs a QGuiApplication.
class FontCache {
public:
    struct Entry {
        ReportFont key;
        QFont font;
        QFontMetricsF metrics;
        std::vector<double> advances;                 // by character below U+0500; < 0 not yet measured
        std::unordered_map<char16_t, double> others;   // the other characters measured
    };
    const Entry& get(const ReportFont& font);

    // The width of a line of text: the sum of its characters' advances, each measured once
    // (the fonts are used without kerning, and Latin and Cyrillic text has no ligatures in
    // them), far cheaper than shaping the text anew; text with surrogates or combining marks
    // is measured whole.
    double textWidth(const ReportFont& font, const QString& text);
    double lineHeight(const ReportFont& font) { return get(font).metrics.height(); }
    // The height of `text` broken into lines of at most `width`.
    double wrappedHeight(const ReportFont& font, double width, const QString& text);
    // `text` (UTF-8) broken at blanks into lines of at most `width`, as many words to a line
    // as fit; the blanks between the words of a line stay as they are, those at a break go. A
    // word wider than `width` stands on a line of its own, whole.
    std::vector<std::string> breakLines(const ReportFont& font, std::string_view text, double width);

private:
    Entry& entry(const ReportFont& font);
    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* last_ = nullptr;
};
