// The business rules of the invoices, free of windows: new invoices and lines, copying a good or a client in, the recomputation and the total, the invoice change, the search by number, deleting an invoice.
#include "rules/invoice_rules.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "data/data_module.h"
#include "data/errors.h"
#include "data/dataset_routines.h"
#include "data/messages.h"
#include "data/table.h"
#include "rules/document_requisites.h"
#include "rules/document_tables.h"

namespace {

// Raises AllowLineInsert for the append and post of one line and lowers it again when the
// rule leaves, also when a step of it fails: no other way may add a line meanwhile.
class LineInsertPermit {
public:
    LineInsertPermit() { AllowLineInsert = true; }
    ~LineInsertPermit() { AllowLineInsert = false; }
    LineInsertPermit(const LineInsertPermit&) = delete;
    LineInsertPermit& operator=(const LineInsertPermit&) = delete;
};

bool inEdit(const TTable& table) { return table.state() == TableState::Edit; }

// A whole-number field of the current record; 0 when the table is closed or lacks it.
std::int64_t wholeNumberOrZero(TTable& table, const char* field) {
    if (!table.active()) return 0;
    TField* f = table.findField(field);
    return f ? f->asInteger() : 0;
}

// Copies fields of the current record of `from` into the current record of `to`, each through
// its text form.
template <std::size_t N>
void copyAsText(TTable& from, TTable& to, const std::pair<const char*, const char*> (&fields)[N]) {
    for (const auto& [source, target] : fields) to.fieldByName(target).setAsString(from.fieldByName(source).asString());
}

// The key of an invoice read from its text form; none for a blank or damaged one.
std::optional<std::int64_t> keyOf(const std::string& text) {
    std::int64_t key = 0;
    if (text.empty() || !tryParseInteger(text, key)) return std::nullopt;
    return key;
}

// The order settings of a table, to be put back after a pass in another order.
struct OrderSettings {
    std::string fieldNames, tag;
    explicit OrderSettings(const TTable& table) : fieldNames(table.indexFieldNames()), tag(table.indexName()) {}
    void restore(TTable& table) const {
        if (!fieldNames.empty())
            table.setIndexFieldNames(fieldNames);
        else
            table.setIndexName(tag);
    }
};

// Puts the header table on the invoice with `key` again, in its own order and filter, which
// it keeps; false when the view holds no such invoice.
bool goBackToInvoice(TTable& header, std::int64_t key, Messages& messages) {
    const OrderSettings order(header);
    const bool found = Goto_Key_I(header, "ЗАКАЗ", "ЗАКАЗ", key, false, messages);
    order.restore(header);
    return found;
}

}  // namespace

InvoiceRules::InvoiceRules(TDM& dm, std::string databaseDirectory, LineGridLink* lineGrid)
    : dm_(dm), databaseDirectory_(std::move(databaseDirectory)), lineGrid_(lineGrid) {}

void InvoiceRules::newInvoice(const Date& startDate, const std::function<void(const std::string&)>& showOrderDate) {
    dm_.Table5.setIndexFieldNames("КЛИЕНТ");

    TTable& header = dm_.Table6;
    // The first line's rate is that of the start date, the new invoice's ДАТА_РАЗ; it is
    // looked up before the invoice is numbered, so that other copies wait for less.
    const int rate = newLineRate(startDate.valid() ? startDate : today());
    // The header and its first line are one unit: on a server, no other copy ever sees the
    // one without the other.
    dm_.runAsOne([&] {
        header.append();   // saved at once with the next ЗАКАЗ and НОМЕР_Ф, in ЗАКАЗ order
        // A key taken again after its invoice was deleted starts without that invoice's data.
        removeKeyedRecord(databaseDirectory_, kInvoiceDataFile, "ЗАКАЗ", header.fieldByName("ЗАКАЗ").asInteger());
        header.edit();
        const std::string day = formatDate(startDate);
        header.fieldByName("ДАТА_РАЗ").setAsString(day);
        header.fieldByName("ДАТА_ОПЛ").setAsString(day);
        if (showOrderDate) showOrderDate(day);
        header.post();

        appendLine(rate);
    });
}

void InvoiceRules::addLine() { appendLine(newLineRate(invoiceDate())); }

int InvoiceRules::newLineRate(const Date& day) const {
    const VatRateTable rates = vatRates();
    const TaxRegime regime = firmRegime(dm_);
    if (const std::optional<int> rate = rates.standardRate(day, regime)) return *rate;
    const std::vector<int> offered = rates.offered(day, regime);
    return offered.empty() ? 0 : offered.front();
}

void InvoiceRules::appendLine(int rate) {
    LineInsertPermit permit;
    TTable& lines = dm_.Table7;
    lines.append();
    lines.fieldByName("ЗАКАЗ").setAsInteger(dm_.Table6.fieldByName("ЗАКАЗ").asInteger());
    lines.fieldByName("НДС").setAsInteger(rate);
    lines.fieldByName("ЕД_ИЗМ").setAsString("шт");
    lines.post();
}

void InvoiceRules::copyGoodToLine() {
    TTable& goods = dm_.Table1;
    TTable& lines = dm_.Table7;
    if (!inEdit(lines)) lines.edit();   // a line being inserted stays inserted
    static const std::pair<const char*, const char*> kCopied[] = {
        {"ТОВАР", "ТОВАР"}, {"АРТИКУЛ", "АРТИКУЛ"}, {"ОПИСАНИЕ", "ОПИСАНИЕ"},
        {"Ц_РЕАЛ", "ЦЕНА_Р"}, {"СТРАНА", "СТРАНА"}, {"ГТД", "ГТД"},
    };
    copyAsText(goods, lines, kCopied);
    // A good at a standard rate (one of today's or a former one) gets the standard rate in
    // force on the invoice date; a reduced or special rate is copied as it is.
    const int goodRate = static_cast<int>(goods.fieldByName("НДС").asInteger());
    lines.fieldByName("НДС").setAsInteger(vatRates().rateForLine(goodRate, invoiceDate(), firmRegime(dm_)));
    // A good without a unit leaves the line's own ("шт" from adding the line).
    const std::string unit = goods.fieldByName("ЕД_ИЗМ").asString();
    if (!trimBlanks(unit).empty()) lines.fieldByName("ЕД_ИЗМ").setAsString(unit);
    if (inEdit(lines)) lines.post();
}

void InvoiceRules::copyClientToHeader() {
    TTable& clients = dm_.Table5;
    TTable& header = dm_.Table6;
    if (!inEdit(header)) header.edit();   // a header being inserted stays inserted
    static const std::pair<const char*, const char*> kCopied[] = {
        {"ГОРОД", "ГОР_ПОЛ"}, {"АДРЕС", "АДР_ПОЛ"}, {"КОД_КЛ", "КОД_КЛ"}, {"КЛИЕНТ", "КЛИЕНТ"},
    };
    copyAsText(clients, header, kCopied);
    if (inEdit(header)) header.post();
}

void InvoiceRules::totalAction() {
    TTable& header = dm_.Table6;
    const std::int64_t key = parseInteger(header.fieldByName("ЗАКАЗ").asString());
    // The lines and the total they make are one unit: on a server, together or not at all.
    dm_.runAsOne([&] {
        const Extended total = RecalcOrder(key);
        header.edit();
        header.fieldByName("СУМ_С_НДС").setAsFloat(static_cast<double>(total));
        try {
            header.post();
        } catch (const std::exception&) {
            // The total is the rule's own edit: refused (another copy changed the header), it
            // goes, and the header shows what is on the server.
            if (!keepsDeletedRecords(header)) header.cancel();
            throw;
        }
    });
}

Extended InvoiceRules::RecalcOrder(std::int64_t key) {
    // The header's pending edit is saved before the grid lets go of the lines, so that one
    // refused (another copy changed the header) leaves the lines shown; the grid writes a
    // cell being typed into its line as it lets go.
    TTable& lines = dm_.Table7;
    if (inEdit(dm_.Table6)) dm_.Table6.post();
    if (lineGrid_) lineGrid_->detach();
    if (inEdit(lines)) lines.post();
    // The line table as this rule has always named it, in lower case (the folder finds it in any).
    OpenTable(lines, databaseDirectory_, "zakaz.dbf", "ЗАКАЗ", "[ЗАКАЗ]=" + std::to_string(key));

    Money total = 0;
    lines.first();
    while (!lines.eof()) {
        const std::int64_t quantity = lines.fieldByName("КОЛ_ВО").asInteger();
        const Money price = lines.fieldByName("ЦЕНА_Р").asFloat();
        const std::int64_t rate = lines.fieldByName("НДС").asInteger();
        // Both the price without VAT and the amount come from the price in kopecks, so that the
        // VAT a document shows as their difference is the rate's share of the amount.
        const Money priceWithVat = amountPrice(price);
        const Money net = RoundFixed(priceWithVat / (static_cast<Extended>(vatPercent(static_cast<int>(rate))) * 0.01L + 1), 3);
        const Money amount = priceWithVat * static_cast<Extended>(quantity);
        total = total + amount;
        // A line whose price without VAT and amount stay as they are is not written again:
        // on a server each write is a statement, and an invoice may have a thousand lines.
        TField& netField = lines.fieldByName("ЦЕНА");
        TField& amountField = lines.fieldByName("СУММА");
        const std::string storedNet = netField.asString(), storedAmount = amountField.asString();
        if (!inEdit(lines)) lines.edit();
        netField.setAsFloat(static_cast<double>(net.value()));
        amountField.setAsFloat(static_cast<double>(RoundFixed(amount, 2)));
        if (netField.asString() == storedNet && amountField.asString() == storedAmount) lines.cancel();
        else lines.post();
        lines.next();
    }
    const Extended result = RoundFixed(total, 2);
    if (lineGrid_) lineGrid_->reattach();
    return result;
}

Date InvoiceRules::invoiceDate() const {
    TTable& header = dm_.Table6;
    if (header.active() && !header.isEmpty())
        if (const std::optional<Date> day = header.fieldByName("ДАТА_РАЗ").asDate()) return *day;
    return today();
}

VatRateTable InvoiceRules::vatRates() const { return VatRateTable::load(databaseDirectory_); }

int InvoiceRules::lineRateFromText(std::string_view typed) const {
    return vatRates().parseEntry(typed, invoiceDate(), firmRegime(dm_));
}

void InvoiceRules::narrowLinesToInvoice(const std::string& keyText) {
    TTable& lines = dm_.Table7;
    lines.setIndexFieldNames("ЗАКАЗ");
    std::string key = keyText;
    std::erase(key, ' ');
    if (!key.empty()) {
        lines.setFilter("[ЗАКАЗ]=" + keyText);
        lines.setFiltered(true);
    }
}

bool InvoiceRules::paidDiffersFromTotal() const {
    return wholeNumberOrZero(dm_.Table6, "ОПЛАТА_С") != wholeNumberOrZero(dm_.Table6, "СУМ_С_НДС");
}

void InvoiceRules::findClient(const std::string& clientName) {
    TTable& clients = dm_.Table5;
    clients.setIndexFieldNames("КЛИЕНТ");
    clients.first();
    clients.setKey();
    clients.fieldByName("КЛИЕНТ").setAsString(clientName);
    clients.gotoNearest();
}

void InvoiceRules::searchByNumber(const std::string& text, Messages& messages) {
    const std::int64_t number = parseInteger(text);
    Goto_Key_I(dm_.Table6, "НОМЕР_Ф", "НОМЕР_Ф", number, true, messages);
}

void InvoiceRules::deleteInvoice(Messages& messages) {
    if (!messages.askYesNo("Удалить фактуру ?")) return;
    TTable& header = dm_.Table6;
    TTable& lines = dm_.Table7;
    // What is typed into the header being deleted goes with it.
    if (header.state() == TableState::Edit || header.state() == TableState::Insert) header.cancel();
    if (header.isEmpty()) {
        // No invoice: the lines shown go, and the header's deletion fails with the engine's
        // message.
        lines.first();
        while (!lines.isEmpty()) lines.deleteRecord();
        header.deleteRecord();
        return;
    }
    const std::string keyText = header.fieldByName("ЗАКАЗ").asString();
    const std::int64_t key = header.fieldByName("ЗАКАЗ").asInteger();
    if (!keepsDeletedRecords(header)) return deleteInvoiceOnServer(key, keyText, messages);

    // Both files are held for this program alone, and known to be writable, before the first
    // mark is written: a deletion that could not be finished does not start. The invoice then
    // stays whole and current, both tables open, and the message names the table.
    try {
        HoldTablesForWriting({&header, &lines});
    } catch (const std::exception&) {
        try {
            if (header.active()) goBackToInvoice(header, key, messages);
            narrowLinesToInvoice(keyText);
        } catch (const std::exception&) {
            // The failure that stopped the deletion is what the user is told.
        }
        RethrowWithNotes("\nФактура не удалена.");
    }

    std::int64_t next = 0;
    try {
        if (!goBackToInvoice(header, key, messages))
            throw DatabaseError("Фактура не удалена: её больше нет в таблице " + header.tableName());
        // The header's mark first, then the lines': a deletion cut short (the program killed
        // between the marks) leaves a header marked deleted beside lines of its key, which the
        // next start recognises and finishes (mendCutShortDeletions).
        // Each mark is put onto the disk before the next step, so that a power cut keeps that
        // order too: the header's before the lines', the lines' before the packs.
        header.deleteRecord();
        header.flushToDisk();
        next = header.isEmpty() ? 0 : header.fieldByName("ЗАКАЗ").asInteger();
        narrowLinesToInvoice(keyText);
        lines.first();
        while (!lines.isEmpty()) lines.deleteRecord();
        lines.flushToDisk();
    } catch (const std::exception&) {
        RethrowWithNotes(ReopenAfterFailure(header, false) + ReopenAfterFailure(lines, false));
    }
    // The deleted records are hidden at once; the new files are written on helper threads.
    PackTableInBackground(header, messages);
    PackTableInBackground(lines, messages);
    Goto_Key_I(header, "ЗАКАЗ", "ЗАКАЗ", next, true, messages);
    narrowLinesToInvoice(header.isEmpty() ? std::string() : header.fieldByName("ЗАКАЗ").asString());
}

// On a server the header and its lines go in one transaction, while the other copies keep
// their tables open: there is no file to hold, and nothing to pack.
void InvoiceRules::deleteInvoiceOnServer(std::int64_t key, const std::string& keyText, Messages& messages) {
    TTable& header = dm_.Table6;
    TTable& lines = dm_.Table7;
    std::int64_t next = 0;
    try {
        dm_.runAsOne([&] {
            if (!goBackToInvoice(header, key, messages))
                throw DatabaseError("Фактура не удалена: её больше нет в таблице " + header.tableName());
            header.deleteRecord();
            next = header.isEmpty() ? 0 : header.fieldByName("ЗАКАЗ").asInteger();
            narrowLinesToInvoice(keyText);
            lines.first();
            while (!lines.isEmpty()) lines.deleteRecord();
            // A line another copy added to the invoice meanwhile goes too.
            lines.refresh();
            lines.first();
            while (!lines.isEmpty()) lines.deleteRecord();
        });
    } catch (const std::exception&) {
        try {
            if (header.active() && goBackToInvoice(header, key, messages)) narrowLinesToInvoice(keyText);
        } catch (const std::exception&) {
            // The failure that stopped the deletion is what the user is told.
        }
        RethrowWithNotes("\nФактура не удалена.");
    }
    Goto_Key_I(header, "ЗАКАЗ", "ЗАКАЗ", next, true, messages);
    narrowLinesToInvoice(header.isEmpty() ? std::string() : header.fieldByName("ЗАКАЗ").asString());
}

bool InvoiceRules::mendCutShortDeletions() {
    TTable& header = dm_.Table6;
    TTable& lines = dm_.Table7;
    if (!header.active() || !lines.active()) return false;
    // The keys of the headers marked deleted: read only when the file holds any (after a
    // deletion cut short, or a pack that failed), else known without a pass.
    std::vector<std::int64_t> cutShort;
    for (const std::string& text : header.deletedTexts("ЗАКАЗ"))
        if (const auto key = keyOf(text)) cutShort.push_back(*key);
    if (cutShort.empty()) return false;

    const OrderSettings headerOrder(header), lineOrder(lines);
    const bool headerFiltered = header.filtered(), linesFiltered = lines.filtered();
    const std::string lineFilter = lines.filter();
    // A key that a live header carries again (a new invoice took the key of a deleted newest
    // one) keeps its lines, and so does a key without live lines (the deletion had ended).
    // The headers first: a move among them narrows the lines (the invoice change).
    header.setFiltered(false);
    header.setIndexFieldNames("ЗАКАЗ");
    std::erase_if(cutShort, [&](std::int64_t key) { return header.findKey({std::to_string(key)}); });
    lines.setFiltered(false);
    lines.setIndexFieldNames("ЗАКАЗ");
    std::erase_if(cutShort, [&](std::int64_t key) { return !lines.findKey({std::to_string(key)}); });
    bool mended = false;
    if (!cutShort.empty()) {
        try {
            lines.checkWritable();
            for (std::int64_t key : cutShort) {
                lines.setFilter("[ЗАКАЗ]=" + std::to_string(key));
                lines.setFiltered(true);
                lines.first();
                while (!lines.isEmpty()) lines.deleteRecord();
            }
            mended = true;
        } catch (const DatabaseError&) {
            // A line file that cannot be written now is mended at a later start.
        }
    }
    header.setFiltered(headerFiltered);
    headerOrder.restore(header);
    header.first();
    lines.setFilter(lineFilter);
    lines.setFiltered(linesFiltered);
    lineOrder.restore(lines);
    lines.first();
    return mended;
}
