// The business rules of the invoices, free of windows: new invoices and lines, copying a good or a client in, the recomputation and the total, the invoice change, the search by number, deleting an invoice.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/money.h"
#include "data/text_format.h"
#include "rules/vat_rates.h"

class Messages;
class TDM;

// What a rule needs of the window that shows the invoice lines: the grid lets go of the line
// table while a rule walks the table, and shows it again afterwards.
class LineGridLink {
public:
    virtual ~LineGridLink() = default;
    // Writes what is typed in an open cell into the line, then lets go of the line table.
    virtual void detach() = 0;
    // Shows the line table again.
    virtual void reattach() = 0;
};

// The rules work on the tables of the data module: the current header of the header table
// (Table6) is the current invoice, the line table (Table7) holds the lines. They read no
// control; what they need of a window they are given (the line grid, the start date, the
// client name shown). Each rule stops at the first failing step with the table layer's
// exception; what it did before stays done.
class InvoiceRules {
public:
    // `databaseDirectory` (with its trailing separator) is where the line table is reopened;
    // `lineGrid` may be null (no window shows the lines).
    InvoiceRules(TDM& dm, std::string databaseDirectory, LineGridLink* lineGrid = nullptr);

    TDM& dm() const { return dm_; }
    const std::string& databaseDirectory() const { return databaseDirectory_; }
    void setLineGrid(LineGridLink* lineGrid) { lineGrid_ = lineGrid; }
    LineGridLink* lineGrid() const { return lineGrid_; }

    // "Новая фактура": orders the client table by name (for the client chooser), appends a
    // header (the key numbering saves it with the next ЗАКАЗ and НОМЕР_Ф, in ЗАКАЗ order),
    // sets ДАТА_РАЗ and ДАТА_ОПЛ to the start date, hands that date's text to
    // `showOrderDate` (when given) before the header is posted, posts it, and adds one line
    // as addLine() does.
    void newInvoice(const Date& startDate, const std::function<void(const std::string&)>& showOrderDate = {});

    // "+ Стр." and the first step of "+ Товар": appends, under AllowLineInsert, a line of the
    // current invoice with ЕД_ИЗМ "шт" and НДС the standard rate in force on the invoice date
    // for the firm's tax regime (the first rate offered then when the table has no standard
    // one), and posts it. It is the current line.
    // AllowLineInsert is off again afterwards, also when a step fails.
    void addLine();

    // "OK" of the goods chooser: puts the current line into editing (one being inserted stays
    // inserted), copies ТОВАР, АРТИКУЛ, ОПИСАНИЕ, Ц_РЕАЛ (into ЦЕНА_Р), СТРАНА and ГТД of the
    // current good as text, and ЕД_ИЗМ unless the good's is blank; НДС is the good's rate, or
    // the standard rate in force on the invoice date when the good's is a standard one
    // (VatRateTable::rateForLine); then it posts the line.
    void copyGoodToLine();

    // "OK" of the client chooser: puts the current header into editing (one being inserted
    // stays inserted), copies ГОРОД into ГОР_ПОЛ, АДРЕС into АДР_ПОЛ, КОД_КЛ and КЛИЕНТ of the
    // current client as text, and posts the header.
    void copyClientToHeader();

    // "Сумма": recomputes the current invoice and stores its total in СУМ_С_НДС. No current
    // invoice: the conversion of its empty key fails and nothing changes.
    void totalAction();

    // Recomputes every line of invoice `key` from its price in kopecks (ЦЕНА_Р rounded to 2):
    // ЦЕНА = that price / (1 + НДС/100) rounded to 3 decimals (a line without VAT, НДС
    // kWithoutVat, charges 0 %), СУММА = that price times КОЛ_ВО, rounded to 2; returns the sum of the
    // unrounded products rounded to 2 decimals. Posts pending edits of the header and line
    // tables first, and reopens the line table on "zakaz.dbf" in the database directory,
    // ordered by ЗАКАЗ and narrowed to the invoice; it is left after its last line. The line
    // grid is detached after the header's post (and stays detached when a later step fails).
    // A line whose ЦЕНА and СУММА come out as stored is not written again.
    Extended RecalcOrder(std::int64_t key);
    // The price with VAT a line's СУММА is reckoned from: its ЦЕНА_Р rounded to kopecks.
    static Money amountPrice(Money typedPrice) { return RoundFixed(typedPrice, 2); }

    // The date the rates of the current invoice go by: its ДАТА_РАЗ (the shipment date), today
    // when it has none.
    Date invoiceDate() const;
    // The rates table of the database, read afresh.
    VatRateTable vatRates() const;
    // The stored rate of a rate typed into a line of the current invoice; a rate not offered
    // on the invoice date for the firm's regime throws ConvertError naming those that are.
    int lineRateFromText(std::string_view typed) const;

    // The invoice change: orders the line table by ЗАКАЗ and, unless the key text is blank,
    // narrows it to that invoice.
    void narrowLinesToInvoice(const std::string& keyText);

    // True when the paid sum and the total of the current header differ in whole rubles (each
    // read as a whole number, halves to the even one; an empty field or a closed table reads 0).
    bool paidDiffersFromTotal() const;

    // "Найти": orders the client table by name and puts it on the first client whose name is
    // equal to or follows `clientName`.
    void findClient(const std::string& clientName);

    // Finds the invoice with the number typed (the text must be a whole number: ConvertError
    // otherwise, and nothing moves). Not found: the search's message is shown and the first
    // invoice by number is current. The header table stays ordered by НОМЕР_Ф.
    void searchByNumber(const std::string& text, Messages& messages);

    // Asks "Удалить фактуру ?"; on Yes takes both invoice tables for this program alone and
    // checks that both can be written, then marks the current header deleted and after it the
    // invoice's lines, packs both tables and goes back to the invoice that followed the deleted
    // one, the lines narrowed to it. A table held by another program or not writable stops the
    // deletion before any mark, with the engine's message naming it: the invoice stays whole
    // and current, both tables open shared.
    // On a server database the header and the lines go in one transaction, the other copies
    // keeping their tables open; a failure leaves the invoice whole and current.
    void deleteInvoice(Messages& messages);

    // At the start, with both invoice tables just opened: finishes a deletion that was cut
    // short (a kill, a power cut) between its marks. The live lines of a header marked deleted
    // go too, unless a live header carries the key again. The check costs no pass over the
    // lines, and none over the headers unless the header file holds deleted records. Returns
    // whether any line was deleted. When anything was looked up, both tables are back in their
    // order and filter, on their first record. A line file that cannot be written is left for
    // a later start.
    bool mendCutShortDeletions();

private:
    // The rate of a new line of an invoice dated `day`, and the line appended with it.
    int newLineRate(const Date& day) const;
    void appendLine(int rate);
    void deleteInvoiceOnServer(std::int64_t key, const std::string& keyText, Messages& messages);

    TDM& dm_;
    std::string databaseDirectory_;
    LineGridLink* lineGrid_;
};
