// The print preparation of the invoice documents: the current invoice recomputed and copied into the print tables, with its totals per VAT rate and the buyer's requisites.
#pragma once

#include <cstdint>
#include <string>

#include "data/money.h"
#include "report/report_page.h"

class LineGridLink;
struct ReportTemplate;
class TDM;
class TTable;

// What the documents need of a preparation beyond the print tables.
struct PreparedInvoice {
    // The amount the invoice prints as "Итого к оплате": the sum with VAT of every line,
    // whatever its rate, rounded to 2 decimals exactly as the document's sum prints it. The
    // amount in words spells this total, so that words and figures agree.
    Money totalForWords = 0;
    // The header names a client (КОД_КЛ not blank and not 0). Without one the buyer fields
    // stay empty and the invoice is not shown.
    bool clientNamed = false;
};

// Fills the print tables from the current invoice of the data module (the current record of
// the header table Table6), in this order:
// 1. the total action of "Сумма": the lines are recomputed and the total stored;
// 2. FACTURA.DBF and SV_FACT.DBF (Table11, Table14) reopened on the database directory,
//    emptied by their files and opened again exclusively; they stay open so until the
//    program ends;
// 3. one FACTURA.DBF record per line of the invoice, the line grid let go of meanwhile: the
//    texts copied, the rate and the quantity, the price without VAT (ЦЕНА) and its product
//    with the quantity unrounded, the price with VAT and the sum with VAT as the first step
//    reckoned and stored them (ЦЕНА_Р rounded to kopecks, СУММА), so that the documents show
//    the total of the invoice tab; and the line's VAT as the difference of the two sums as the
//    record holds them;
// 4. the sums with VAT and the VAT sums of the lines at 20, 10 and 0 % added up and rounded
//    to 2 decimals; a line at any other rate enters no rate total;
// 5. the SV_FACT.DBF record: key, dates and remark of the header and the six rate totals;
// 6. the buyer: the client whose КОД_КЛ the header names, looked up in the client table
//    (ordered by КОД_КЛ, filtered on the code and unfiltered again) with the client grid let
//    go of meanwhile; its fourteen requisites copied into the SV_FACT.DBF record. A code that
//    matches no client leaves them empty.
// Each step stops at the first failing one with the table layer's exception (a print table
// missing, or held by another program); what was done before it stays done, the
// recomputation of step 1 above all.
class PrintPreparation {
public:
    // `databaseDirectory` has its trailing separator; either grid may be null (no window
    // shows that table).
    PrintPreparation(TDM& dm, std::string databaseDirectory, LineGridLink* lineGrid = nullptr,
                     LineGridLink* clientGrid = nullptr);

    TDM& dm() const { return dm_; }
    PreparedInvoice run();

private:
    void emptyPrintTable(TTable& table, const char* fileName);
    void copyLines();
    void copyBuyer(std::int64_t clientCode);

    TDM& dm_;
    std::string databaseDirectory_;
    LineGridLink* lineGrid_;
    LineGridLink* clientGrid_;
};

// Lays a document out over the print tables (the lines of FACTURA.DBF as its detail data set
// "DataSource11", the current SV_FACT.DBF record as "DataSource14") and the current record of
// the firm's requisites ("DataSource12"). Tables that are still closed read as empty.
LaidOutReport layOutOverPrintTables(const ReportTemplate& tpl, TDM& dm);
