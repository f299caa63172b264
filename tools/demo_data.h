// Filling a freshly created database with demo data: the firm's requisites, goods, clients and a few invoices.
#pragma once

#include <string>

// Opens the empty tables in `directory` through a data module, so that the key numbering
// gives goods, clients and invoices their keys, and fills them: the requisites of two firms
// (an organisation on the general tax regime, an entrepreneur without VAT) with their further
// requisites, about fifty goods, twenty clients with their КПП and a consignee, and a few
// invoices with lines, amounts, totals and payments: at 22 %, at 10 %, at mixed rates, for an
// entrepreneur, without VAT, and one of 2025 at 20 %. The invoices are dated in the weeks
// before today (the one of 2025 more than a year before); the tables beside the seven are made
// first where they are missing. Throws DatabaseError when a table is
// missing or cannot be written.
void fillDemoData(const std::string& directory);
