// The business rules of the invoices, free of windows: new invoices and lines, copying a good or a client in, the recomputation and the total, the invoice change, the search by number, deleting an invoice.
#include "invoices/invoice_rules.h"

#include <utility>

#include "data/data_module.h"
#include "data/dataset_routines.h"
#include "data/messages.h"
#include "data/table.h"
#include "invoices/document_requisites.h"
#include "invoices/document_tables.h"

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

}  // namespace

InvoiceRules::InvoiceRules(TDM& dm, std::string databaseDirectory, LineGridLink* lineGrid)
    : dm_(dm), databaseDirectory_(std::move(databaseDirectory)), lineGrid_(lineGrid) {}

void InvoiceRules::newInvoice(const Date& startDate, const std::function<void(const std::string&)>& showOrderDate) {
    dm_.Table5.setIndexFieldNames("КЛИЕНТ");

    TTable& header = dm_.Table6;
    header.append();   // saved at once with the next ЗАКАЗ and НОМЕР_Ф, in ЗАКАЗ order
    // A key taken again after its invoice was deleted starts without that invoice's data.
    removeKeyedRecord(databaseDirectory_, kInvoiceDataFile, "ЗАКАЗ", header.fieldByName("ЗАКАЗ").asInteger());
    header.edit();
    const std::string day = formatDate(startDate);
    header.fieldByName("ДАТА_РАЗ").setAsString(day);
    header.fieldByName("ДАТА_ОПЛ").setAsString(day);
    if (showOrderDate) showOrderDate(day);
    header.post();

    addLine();
}

void InvoiceRules::addLine() {
    LineInsertPermit permit;
    TTable& lines = dm_.Table7;
    const VatRateTable rates = vatRates();
    const Date day = invoiceDate();
    const TaxRegime regime = firmRegime(dm_);
    std::optional<int> rate = rates.standardRate(day, regime);
    if (!rate) {
        const std::vector<int> offered = rates.offered(day, regime);
        rate = offered.empty() ? 0 : offered.front();
    }
    lines.append();
    lines.fieldByName("ЗАКАЗ").setAsInteger(dm_.Table6.fieldByName("ЗАКАЗ").asInteger());
    lines.fieldByName("НДС").setAsInteger(*rate);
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
    const Extended total = RecalcOrder(key);
    header.edit();
    header.fieldByName("СУМ_С_НДС").setAsFloat(static_cast<double>(total));
    header.post();
}

Extended InvoiceRules::RecalcOrder(std::int64_t key) {
    if (lineGrid_) lineGrid_->detach();

    TTable& lines = dm_.Table7;
    if (inEdit(lines)) lines.post();
    if (inEdit(dm_.Table6)) dm_.Table6.post();
    OpenTable(lines, databaseDirectory_, "zakaz.dbf", "ЗАКАЗ", "[ЗАКАЗ]=" + std::to_string(key));

    Money total = 0;
    lines.first();
    while (!lines.eof()) {
        const std::int64_t quantity = lines.fieldByName("КОЛ_ВО").asInteger();
        const Money price = lines.fieldByName("ЦЕНА_Р").asFloat();
        const std::int64_t rate = lines.fieldByName("НДС").asInteger();
        const Money net = RoundFixed(price / (static_cast<Extended>(vatPercent(static_cast<int>(rate))) * 0.01L + 1), 3);
        const Money amount = RoundFixed(price, 2) * static_cast<Extended>(quantity);
        total = total + amount;
        if (!inEdit(lines)) lines.edit();
        lines.fieldByName("ЦЕНА").setAsFloat(static_cast<double>(net.value()));
        lines.fieldByName("СУММА").setAsFloat(static_cast<double>(RoundFixed(amount, 2)));
        lines.post();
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
    lines.first();
    while (!lines.isEmpty()) lines.deleteRecord();
    header.deleteRecord();
    const std::int64_t next = header.isEmpty() ? 0 : header.fieldByName("ЗАКАЗ").asInteger();
    // The deleted records are hidden at once; the new files are written on helper threads.
    PackTableInBackground(header, messages);
    PackTableInBackground(lines, messages);
    Goto_Key_I(header, "ЗАКАЗ", "ЗАКАЗ", next, true, messages);
}
