// Changing the fonts of a report template while the program runs: one face for every text item, sizes changed in whole points.
#pragma once

#include <string>

struct ReportTemplate;

// Gives every text item of `tpl` (fixed texts, data fields, sums, system data; not boxes or
// lines), band by band in the template's order, the face `face`. Size, style and colour stay.
void SetReportFont(ReportTemplate& tpl, const std::string& face);

// Sets the size of every text item of `tpl`, in the same order, to its size in whole points
// plus `change` points, once per item, and never below 1 point; a size of n points is the
// character height n × 96 / 72 rounded to the nearest unit. Presses add up: each works on the
// sizes the items have then. A change of 0 keeps every height the templates use (9, 11, 12,
// 13, 16 and 19 units come back from 7, 8, 9, 10, 12 and 14 points).
void AddReportFontSize(ReportTemplate& tpl, int change);

// The smallest size AddReportFontSize gives, in points.
constexpr int kSmallestReportFontPoints = 1;
