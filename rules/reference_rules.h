// The rules of the goods and client lists: new goods and clients, repricing, moving the goods to the standard VAT rate in force, the sales of one client.
#pragma once

#include <string>

#include "data/money.h"

class Messages;
class TDM;
struct Date;
class TTable;

// --- goods

// Appends a good: the key numbering switches the goods table's filter off, orders it by ТОВАР
// and saves the new good at once with the next number. The new good is current.
void newGood(TDM& dm);

// The sale price of a good: the purchase price raised by the markup percentage, worked out in
// extended precision as t = cost × 0.01, u = markup × t, cost + u. Not rounded.
Extended salePrice(Extended cost, Extended markup);

// Gives the good being edited in `goods` its sale price Ц_РЕАЛ = salePrice(Ц_ПОСТ, НАЦ_ЦП),
// stored unrounded: how many decimals it keeps is the field's.
void setSalePrice(TTable& goods);

// Gives every good of the goods table, from its first record in the current order on, the
// sale price Ц_РЕАЛ = salePrice(Ц_ПОСТ, НАЦ_ЦП) (a blank price or markup counts as 0), stored
// unrounded: how many decimals it keeps is the field's. Every good whose price changes is
// rewritten. On table files a failure ends the pass at that good, which stays in the edit
// state, and the goods before it keep their new price; on a server the pass is one
// transaction, which the failure undoes whole. The controls on the goods table are told
// once, at the end, where the table is.
void recomputeSalePrices(TDM& dm);

// "Ставка НДС": moves every good at a standard rate other than the one in force on `day`
// for the firm's tax regime (a former 20 % or 18 %) to that rate. Asks first, naming how
// many goods and from which rates; on No, or when no good needs it (then it says so),
// nothing changes. Only НДС is written, good by good; a failure ends the pass there (on a
// server, one transaction that the failure undoes).
void moveGoodsToStandardRate(TDM& dm, const Date& day, Messages& messages);

// --- clients

// Appends a client: the key numbering switches the client table's filter off, orders it by
// КОД_КЛ and saves the new client at once with the next code. The new client is current;
// further requisites left under that code by a deleted client are removed.
void newClient(TDM& dm);

// The header table's filter that keeps the invoices written for the client named `name`. The
// name is a literal: whatever it holds (quotes, brackets, '=') is only compared with КЛИЕНТ.
std::string salesFilter(const std::string& name);

// Narrows the header table to the invoices of the client current in the client table (by
// name, ordered by the КЛИЕНТ index) and returns that name.
std::string openSalesOfClient(TDM& dm);

// Lifts the narrowing again: filtering off (the filter text stays), with the invoice that was
// current before still current. The order stays КЛИЕНТ.
void closeSalesOfClient(TDM& dm);
