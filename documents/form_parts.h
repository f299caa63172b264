// The pieces today's forms share: their fonts, a record of named texts to lay a template out over, the tables of numbered columns with grouped headings, the captioned header lines, the money and dash texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "documents/form_data.h"
#include "report/report_layout.h"
#include "report/report_template.h"

// The data sets of today's forms: the document's texts (one record) and its lines.
inline constexpr const char* kFormRecord = "Form";
inline constexpr const char* kFormLines = "Lines";

// The dash the forms print where the law wants one.
inline constexpr const char* kDash = "—";

// Arial, black, at a character height in units of 1/96 inch (8 is 6 pt, 9 is 7 pt, 11 is
// 8 pt, 13 is 10 pt).
ReportFont formFont(int height);

// A template of today's forms: A4 in `orientation`, margins of 30 units, its detail band
// printed once per line of the document.
ReportTemplate formTemplate(std::string name, std::string title, Orientation orientation);

// Texts by name, as one record or as the rows of a table, for a cursor in memory.
class FormRecord {
public:
    void set(const std::string& field, std::string value);
    const std::vector<std::string>& fields() const { return fields_; }
    const std::vector<std::string>& values() const { return values_; }

private:
    std::vector<std::string> fields_;
    std::vector<std::string> values_;
};

// Lays `tpl` out over the record of the document and the rows of its lines (each row a
// record with the same fields in the same order), QR codes encoded by encodeQr.
LaidOutReport layOutForm(const ReportTemplate& tpl, const FormRecord& record, const std::vector<FormRecord>& lines);

// One column of a table of today's forms.
struct FormColumn {
    const char* name;        // the items: "Head<name>", "Number<name>", "Cell<name>"; the line field
    double width;            // 0: what the others leave of the table's width
    const char* title;       // its heading, broken over lines within the box
    const char* number;      // its number under the heading, or nullptr
    const char* group;       // a heading over consecutive columns of the same group, or nullptr
    Alignment alignment;     // of the line's text
    bool wraps = false;      // the line's text breaks over lines and makes the line taller
};

struct FormTable {
    double x = 0;            // the table's left edge in the bands
    double width = 0;        // the whole table
    double top = 0;          // the headings' top in the column header band
    double headingHeight = 0;
    double groupHeight = 0;  // the group headings' part of it
    double numberHeight = 0; // the row of column numbers; 0: none
    double lineHeight = 0;   // of a line of one row of text
    int headingFont = 8;
    int lineFont = 9;
};

// Adds the boxes, headings and numbers of the columns to the column header band and a box
// with the line's field to the detail band; returns each column's left edge (and, last, the
// table's right edge).
std::vector<double> addFormColumns(ReportBand& header, ReportBand& detail, const std::vector<FormColumn>& columns,
                                   const FormTable& table);

// "Лист N из M" at the top right of the column header band, ending at `right`.
void addPageNumber(ReportBand& header, double right, double y, int font);

// A header line of the forms: a caption, the record's field after it on a rule up to
// `ruleEnd`, and the line's number in brackets after the rule ("(2а)"), or none.
void addHeaderLine(ReportBand& band, const std::string& name, double x, double y, const char* caption,
                   double valueX, double ruleEnd, const char* number, int font);

// An amount in kopecks as the forms print it: "3 660,00", with the regional decimal
// separator and a blank between the thousands.
std::string moneyText(std::int64_t kopecks);
// The same without the thousands apart ("1214.75"), as a page's sum reads it to add it up.
std::string plainMoneyText(std::int64_t kopecks);
// A quantity in its shortest form: "3", "2,5".
std::string quantityText(Extended quantity);
// The text, or the dash when it is blank.
std::string orDash(const std::string& text);

// The text without blanks around it and with a capital first letter.
std::string capitalised(const std::string& text);
// An amount in words with a capital letter, the kopecks in figures: "Двенадцать тысяч двести
// рублей 00 копеек".
std::string moneyInWords(std::int64_t kopecks);
