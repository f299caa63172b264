// Printing laid-out pages on a printer: the one piece of the report output that needs Qt's print support.
#pragma once

#include "report/report_page.h"

class QPrinter;

// Gives a printer the report's paper and orientation without margins and the report's title
// as the document name: what a print dialog then starts from.
void setUpPrinter(const LaidOutReport& report, QPrinter& printer);

// Prints the report on a printer as the caller (and a print dialog) set it up: the pages of
// the printer's page range (all when it has none), as many copies as it asks for, each page
// placed from the paper's corner. A printer that cannot start is a ReportError.
void printReport(const LaidOutReport& report, QPrinter& printer);
