// The pieces today's forms share: their fonts, a record of named texts to lay a template out over, the tables of numbered columns with grouped headings, the captioned header lines, the money and dash texts.
#include "documents/form_parts.h"

#include <QString>
#include <cmath>
#include <utility>

#include "data/text_format.h"
#include "report/number_format.h"
#include "report/report_cursor.h"
#include "rules/amount_in_words.h"
#include "rules/payment_qr.h"

ReportFont formFont(int height) { return reportFont("Arial", height); }

ReportTemplate formTemplate(std::string name, std::string title, Orientation orientation) {
    ReportTemplate t;
    t.name = std::move(name);
    t.settings.title = std::move(title);
    t.settings.paper = PaperSize::A4;
    t.settings.orientation = orientation;
    t.settings.leftMargin = 30;
    t.settings.rightMargin = 30;
    t.settings.topMargin = 30;
    t.settings.bottomMargin = 30;
    t.settings.detailDataSet = kFormLines;
    return t;
}

void FormRecord::set(const std::string& field, std::string value) {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] == field) {
            values_[i] = std::move(value);
            return;
        }
    fields_.push_back(field);
    values_.push_back(std::move(value));
}

LaidOutReport layOutForm(const ReportTemplate& tpl, const FormRecord& record, const std::vector<FormRecord>& lines) {
    MemoryCursor form(record.fields(), {record.values()});
    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    for (const FormRecord& l : lines) rows.push_back(l.values());
    MemoryCursor table(lines.empty() ? std::vector<std::string>{} : lines.front().fields(), std::move(rows));
    ReportData data;
    data.add(kFormRecord, form).add(kFormLines, table);
    LayoutOptions options;
    // Sums print as the forms' money does: the regional decimal separator, thousands apart.
    options.separators = {decimalSeparator(), " "};
    options.encodeSymbol = [](const std::string& payload) {
        QrSymbol s = encodeQr(payload);
        return SymbolModules{s.size, std::move(s.modules)};
    };
    return layoutReport(tpl, data, options);
}

std::vector<double> addFormColumns(ReportBand& header, ReportBand& detail, const std::vector<FormColumn>& columns,
                                   const FormTable& t) {
    double fixed = 0;
    int flexible = 0;
    for (const FormColumn& c : columns) {
        fixed += c.width;
        if (c.width == 0) ++flexible;
    }
    const double rest = flexible > 0 ? (t.width - fixed) / flexible : 0;
    std::vector<double> edges;
    double x = t.x;
    const ReportFont heading = formFont(t.headingFont);
    const double bottom = t.top + t.headingHeight;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const FormColumn& c = columns[i];
        const double w = c.width > 0 ? c.width : rest;
        const std::string name = c.name;
        edges.push_back(x);
        double titleTop = t.top;
        if (c.group) {
            titleTop = t.top + t.groupHeight;
            const bool first = i == 0 || columns[i - 1].group != c.group;
            if (first) {
                double span = 0;
                for (std::size_t j = i; j < columns.size() && columns[j].group == c.group; ++j)
                    span += columns[j].width > 0 ? columns[j].width : rest;
                header.add(box("GroupBox" + name, x, t.top, span, t.groupHeight));
                header.add(label("Group" + name, x + 2, t.top + 1, c.group, heading)
                               .sized(span - 4, t.groupHeight - 2)
                               .aligned(Alignment::Center)
                               .wrapped(false));
            }
        }
        header.add(box("HeadBox" + name, x, titleTop, w, bottom - titleTop));
        header.add(label("Head" + name, x + 1, titleTop + 1, c.title, heading)
                       .sized(w - 2, bottom - titleTop - 2)
                       .aligned(Alignment::Center)
                       .wrapped(false));
        if (t.numberHeight > 0) {
            header.add(box("NumberBox" + name, x, bottom, w, t.numberHeight));
            if (c.number)
                header.add(label("Number" + name, x, bottom + 1, c.number, heading)
                               .sized(w, t.numberHeight - 1)
                               .aligned(Alignment::Center));
        }
        detail.add(box("CellBox" + name, x, 0, w, t.lineHeight).stretching());
        ReportItem& cell = detail.add(
            dataField("Cell" + name, x + 2, 1, kFormLines, name, formFont(t.lineFont)).sized(w - 4, 0).aligned(c.alignment));
        if (c.wraps) cell.wrapped(true);
        x += w;
    }
    edges.push_back(x);
    return edges;
}

void addPageNumber(ReportBand& header, double right, double y, int font) {
    const ReportFont f = formFont(font);
    header.add(systemData("PageNumber", right - 48, y, SystemValue::PageNumber, f).rightEdgeAt(right - 24)).text = "Лист ";
    header.add(systemData("PageCount", right, y, SystemValue::PageCount, f).rightEdgeAt(right)).text = "из ";
}

void addHeaderLine(ReportBand& band, const std::string& name, double x, double y, const char* caption,
                   double valueX, double ruleEnd, const char* number, int font) {
    band.add(label(name + "Caption", x, y, caption, formFont(font)));
    band.add(dataField(name, valueX + 2, y, kFormRecord, name, formFont(font)).sized(ruleEnd - valueX - 4, 0));
    band.add(horizontalLine(name + "Rule", valueX, y + font + 3, ruleEnd - valueX, 0));
    if (number) band.add(label(name + "Number", ruleEnd + 4, y, number, formFont(font)));
}

std::string moneyText(std::int64_t kopecks) { return kopecksText(kopecks, decimalSeparator(), " "); }

std::string plainMoneyText(std::int64_t kopecks) { return kopecksText(kopecks, decimalSeparator(), ""); }

std::string quantityText(Extended quantity) { return formatGeneral(static_cast<double>(quantity), decimalSeparator()); }

std::string orDash(const std::string& text) { return trimBlanks(text).empty() ? std::string(kDash) : text; }

std::string capitalised(const std::string& text) {
    QString q = QString::fromStdString(text).trimmed();
    if (!q.isEmpty()) q[0] = q[0].toUpper();
    return q.toStdString();
}

std::string moneyInWords(std::int64_t kopecks) {
    const std::int64_t rubles = kopecks / 100;
    const int cents = static_cast<int>(std::llabs(kopecks % 100));
    std::string words = capitalised(SumToWords(static_cast<long double>(rubles)));
    if (rubles == 0) words = "Ноль рублей";
    const int tens = cents % 100 / 10;
    const int units = cents % 10;
    const char* unit = "копеек";
    if (tens != 1 && units == 1) unit = "копейка";
    else if (tens != 1 && units >= 2 && units <= 4) unit = "копейки";
    return words + " " + std::to_string(tens) + std::to_string(units) + " " + unit;
}
