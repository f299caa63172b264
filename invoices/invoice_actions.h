// The actions of the invoice tab: new invoice, client search, number search, invoice change, deletion, lines and totals.
#pragma once

#include <QString>
#include <cstdint>

#include "data/money.h"

class Messages;
class TDM;
class TForm1;
class TTable;

// Appends an invoice (the key numbering gives it the next ЗАКАЗ and НОМЕР_Ф), dates it with
// the start date (also shown in the order-date editor) and gives it one line with "шт" and
// the rate 20. The client table is ordered by name for the client chooser.
void newInvoice(TForm1& form);

// Shows the tab "Клиенты" and puts the client table, ordered by name, on the first client
// whose name is equal to or follows the client name shown in the invoice header.
void findClientOfInvoice(TForm1& form);

// Finds the invoice with the number typed (the text must be a whole number: ConvertError
// otherwise, and nothing moves). Not found: the search's message is shown and the first
// invoice by number is current. The header table stays ordered by НОМЕР_Ф.
void searchByNumber(TDM& dm, const QString& text, Messages& messages);

// Runs whenever the key shown for the current invoice changes: narrows the line table to
// that invoice (a blank key leaves its filter as it is) and colours the paid amount.
void invoiceChanged(TForm1& form, const QString& keyText);

// True when the paid sum and the total of the current header differ in whole rubles (each
// read as a whole number, halves to the even one; an empty field or a closed table reads 0).
bool paidDiffersFromTotal(TTable& header);

// Asks "Удалить фактуру ?"; on Yes deletes the lines the line table shows and the current
// header, packs both tables and goes back to the invoice that followed the deleted one.
void deleteInvoice(TDM& dm, Messages& messages);

// Adds a line with "шт" and the rate 20 to the current invoice and makes it current.
void addLine(TDM& dm);

// "Сумма": recomputes the current invoice and stores its total in СУМ_С_НДС. No current
// invoice: the conversion of its empty key fails and nothing changes.
void totalAction(TDM& dm);

// Recomputes every line of invoice `key` (its price without VAT to 3 decimals, its amount to
// 2) and returns the invoice total rounded to 2 decimals. Reopens the line table on
// "zakaz.dbf" in the database directory, ordered by ЗАКАЗ and narrowed to the invoice; the
// line grid is detached meanwhile. Works on the program's data module and main window.
Extended RecalcOrder(std::int64_t key);
