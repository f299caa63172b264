// Generated databases of a firm's size for the benchmarks: goods, clients, invoices and their lines.
#pragma once

#include <string>
#include <vector>

#include "data/codepage.h"

struct GeneratedDatabase {
    std::string directory;   // with a trailing separator; removed at exit
    int goods = 0;
    int invoices = 0;
    int lines = 0;
    int clients = 0;
    std::string busyClient;  // the name of client 1, who has every hundredth invoice
};

// Creates the seven tables in `directory` (made if missing; existing tables are refused) and
// fills them: `goods` goods with Russian names, `clients` clients, `invoices` invoices with
// `linesPerInvoice` lines each on average, the lines in invoice order as the program appends
// them; the last invoice gets `lastInvoiceLines` lines when that is not 0. Every hundredth
// invoice is written for client 1 (busyClient), the others go round the other clients; each
// invoice carries its client's name. The same arguments give the same files. Text is stored
// in `codePage`; cp866, as the firms' files mostly are.
GeneratedDatabase generateDatabaseIn(const std::string& directory, int goods, int invoices, int linesPerInvoice,
                                     int lastInvoiceLines = 0, CodePageId codePage = CodePageId::Cp866,
                                     int clients = 1000);

// The same in a new temporary directory, removed when the process ends.
GeneratedDatabase generateDatabase(int goods, int invoices, int linesPerInvoice, int lastInvoiceLines = 0,
                                   int clients = 1000);

// The words the goods names are made of (UTF-8).
const std::vector<std::string>& goodsWords();
