// The print preparation of the invoice documents: the current invoice recomputed and copied into the print tables, with its totals per VAT rate and the buyer's requisites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/money.h"
#include "report/report_page.h"

class LineGridLink;
struct ReportTemplate;
class TDM;
class TTable;

// The share of one VAT rate of the invoice: its lines' sums with VAT and their VAT.
struct RateShare {
    int rate = 0;          // as the lines store it (kWithoutVat for «без НДС»)
    std::string label;     // as the rates table prints it: "22 %", "без НДС"
    Money withVat = 0;     // rounded to kopecks
    Money vat = 0;
};

// What the documents need of a preparation beyond the print tables.
struct PreparedInvoice {
    // One share per rate that a line of the invoice has, highest rate first, «без НДС» last;
    // the shares with VAT add up to the "Итого к оплате" the document prints, and the VAT
    // shares to its VAT sum, to the kopeck (rateShares).
    std::vector<RateShare> shares;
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
// 4. the shares of the rates: the sums with VAT and the VAT sums of the lines of each rate
//    added up and rounded to 2 decimals, every rate the lines have (rateShares); a line
//    without VAT prints the rate 0 in FACTURA.DBF and has a share of its own;
// 5. the SV_FACT.DBF record: key, dates and remark of the header and the shares of 20, 10
//    and 0 % (0 where the invoice has no such line); SV_NDS.DBF emptied and given one record
//    per share (made first when a database of an older release lacks it);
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
    // The sums of every line as the report's sums add them: with VAT, and VAT.
    struct PrintedSums {
        double withVat = 0;
        double vat = 0;
    };
    PrintedSums copyLines(std::vector<RateShare>& shares);
    void writeShares(const std::vector<RateShare>& shares);
    void copyBuyer(std::int64_t clientCode);

    TDM& dm_;
    std::string databaseDirectory_;
    LineGridLink* lineGrid_;
    LineGridLink* clientGrid_;
};

// Rounds the shares to kopecks so that they add up to the rounded totals, as a document
// prints them: each share rounded on its own, and the kopecks by which their sum misses the
// total's (from prices of three decimals) given one each to the shares their rounding moved
// furthest the other way.
// `grossTotal` and `vatTotal` are the unrounded sums of every line.
void roundRateShares(std::vector<RateShare>& shares, Extended grossTotal, Extended vatTotal);

// Lays a document out over the print tables (the lines of FACTURA.DBF as its detail data set
// "DataSource11", the current SV_FACT.DBF record as "DataSource14") and the current record of
// the firm's requisites ("DataSource12"). Tables that are still closed read as empty.
LaidOutReport layOutOverPrintTables(const ReportTemplate& tpl, TDM& dm);
