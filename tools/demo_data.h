// Filling a freshly created database with demo data: the firm's requisites, goods, clients and a few invoices.
#pragma once

#include <string>

// Opens the empty tables in `directory` through a data module, so that the key numbering
// gives goods, clients and invoices their keys, and fills them: one requisites record, about
// fifty goods, twenty clients and a few invoices with lines, amounts, totals and payments.
// The invoices are dated in the weeks before today. Throws DatabaseError when a table is
// missing or cannot be written.
void fillDemoData(const std::string& directory);
