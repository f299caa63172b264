// What today's forms print, free of tables and windows: the parties, the document's requisites, the lines with their amounts, the signers, the bank details; and its filling from the invoice tables.
#include "documents/form_data.h"

#include <algorithm>
#include <cctype>

#include <QString>

#include "data/data_module.h"
#include "data/table.h"
#include "data/text_format.h"
#include "rules/classifiers.h"
#include "rules/document_requisites.h"
#include "rules/invoice_rules.h"
#include "rules/vat_rates.h"

std::string FormParty::innKpp() const {
    if (kpp.empty()) return inn;
    return inn + "/" + kpp;
}

void FormData::addLine(FormLine line) {
    totals.add(line.rate, line.amounts);
    lines.push_back(std::move(line));
}

std::string missingLineData(const FormData& data) {
    std::string units, unmappedUnits;
    std::string countries, unmappedCountries;
    for (std::size_t i = 0; i < data.lines.size(); ++i) {
        const FormLine& l = data.lines[i];
        const std::string n = std::to_string(i + 1);
        if (l.unitName.empty() && l.unitCode.empty()) units += (units.empty() ? "" : ", ") + n;
        else if (l.unitCode.empty()) unmappedUnits += (unmappedUnits.empty() ? "" : ", ") + n + " («" + l.unitName + "»)";
        if (l.countryUnknown) countries += (countries.empty() ? "" : ", ") + n;
        else if (!l.countryName.empty() && l.countryCode.empty())
            unmappedCountries += (unmappedCountries.empty() ? "" : ", ") + n + " («" + l.countryName + "»)";
    }
    std::string out;
    auto add = [&out](const std::string& text) { out += (out.empty() ? "" : "\n") + text; };
    if (!units.empty()) add("Не указана единица измерения в строках " + units + ": в ее графах будет прочерк.");
    if (!unmappedUnits.empty())
        add("Единица измерения не найдена в ОКЕИ в строках " + unmappedUnits + ": в графе кода будет прочерк.");
    if (!countries.empty())
        add("Не указана страна происхождения в строках " + countries +
            ": в ее графах будет прочерк, как у российского товара.");
    if (!unmappedCountries.empty())
        add("Страна не найдена в ОКСМ в строках " + unmappedCountries + ": в графе кода будет прочерк.");
    return out;
}

namespace {

std::string text(TTable& t, const char* field) {
    if (!t.active() || t.eof()) return {};
    return std::string(trimBlanks(t.fieldByName(field).asString()));
}

// "5047123456/504701001" typed into one field: the ИНН and the КПП apart.
void splitInnKpp(const std::string& typed, FormParty& party) {
    const auto slash = typed.find('/');
    party.inn = std::string(trimBlanks(typed.substr(0, slash)));
    party.kpp = slash == std::string::npos ? std::string() : std::string(trimBlanks(typed.substr(slash + 1)));
}

std::string joined(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + ", " + b;
}

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A country of origin that is Russia, as users type it.
bool isRussia(const std::string& country) {
    static const char* const kNames[] = {"Россия", "Российская Федерация", "РФ", "643", "RU", "RUS"};
    const QString typed = QString::fromStdString(country);
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) {
        return typed.compare(QString::fromUtf8(n), Qt::CaseInsensitive) == 0;
    });
}

std::string field(const FieldTexts& t, const char* name) {
    const auto it = t.find(name);
    return it == t.end() ? std::string() : std::string(trimBlanks(it->second));
}

// "№ 12 от 01.03.2027", "№ 12", "" from a number and a date.
std::string numbered(const std::string& number, const std::string& date) {
    if (number.empty()) return {};
    return "№ " + number + (date.empty() ? "" : " от " + date);
}

void fillSeller(TDM& dm, FormData& d) {
    TTable& firm = dm.Table12;
    d.seller.name = text(firm, "ПОСТАВЩИК");
    d.seller.address = text(firm, "АДРЕС");
    d.seller.phone = text(firm, "ТЕЛ");
    splitInnKpp(text(firm, "ИНН"), d.seller);
    // The firm's further requisites: its kind, tax regime, КПП, registration and address as
    // registered; a firm that has none yet is told by its ИНН (12 digits: an entrepreneur).
    const FieldTexts further = firmData(dm);
    const std::string kind = field(further, "ВИД");
    d.sellerIsEntrepreneur = kind.empty() ? d.seller.inn.size() == 12 && allDigits(d.seller.inn) : kind == "И";
    d.sellerPaysVat = firmRegime(dm) != TaxRegime::SimplifiedExempt;
    if (const std::string kpp = field(further, "КПП"); !kpp.empty()) d.seller.kpp = kpp;
    if (const std::string legal = field(further, "ЮР_АДРЕС"); !legal.empty()) d.seller.address = legal;
    d.seller.okpo = field(further, "ОКПО");
    if (d.sellerIsEntrepreneur) d.sellerRegistration = numbered(field(further, "ОГРН"), field(further, "ДАТА_ОГРН"));
    d.sellerBank = {text(firm, "БАНК"), text(firm, "БИК"), text(firm, "КС"), text(firm, "РС")};
    d.director = text(firm, "РУКОВОДИТ");
    d.accountant = text(firm, "БУХГАЛТЕР");
}

// The client of the code, looked up as the print preparation does: the client table ordered
// by КОД_КЛ, narrowed to the code and let go of again.
// Returns the consignee the client names when it is another than the client: its name and
// address (blank when the client names none).
FormParty fillBuyer(TDM& dm, std::int64_t code, LineGridLink* clientGrid, FormData& d) {
    TTable& clients = dm.Table5;
    if (clientGrid) clientGrid->detach();
    clients.setIndexFieldNames("КОД_КЛ");
    clients.setFilter("[КОД_КЛ]=" + std::to_string(code));
    clients.setFiltered(true);
    if (!clients.eof()) {
        d.buyer.name = text(clients, "КЛИЕНТ");
        const std::string legal = text(clients, "ЮР_АДРЕС");
        d.buyer.address = legal.empty() ? joined(text(clients, "ГОРОД"), text(clients, "АДРЕС")) : legal;
        d.buyer.phone = text(clients, "ТЕЛ");
        d.buyer.okpo = text(clients, "ОКПО");
        splitInnKpp(text(clients, "Н_ИНН"), d.buyer);
        d.buyerBank = {text(clients, "БАНК"), text(clients, "БИК"), text(clients, "Н_КОР"), text(clients, "Н_СЧЕТА")};
        const std::string contract = text(clients, "Н_ДОГОВ");
        const std::string contractDate = text(clients, "ДАТА_ДОГОВ");
        if (!contract.empty())
            d.basis = "Договор № " + contract + (contractDate.empty() ? "" : " от " + contractDate);
    }
    clients.setFiltered(false);
    if (clientGrid) clientGrid->reattach();
    FormParty consignee;
    if (d.buyer.name.empty()) return consignee;
    // The client's further requisites: its КПП, address as registered and consignee.
    const FieldTexts further = clientData(dm, code);
    if (const std::string kpp = field(further, "КПП"); !kpp.empty()) d.buyer.kpp = kpp;
    if (const std::string legal = field(further, "ЮР_АДРЕС"); !legal.empty()) d.buyer.address = legal;
    consignee.name = field(further, "ГРУЗОПОЛ");
    consignee.address = field(further, "ГРУЗ_АДР");
    return consignee;
}

// The invoice's further requisites: the shipment and payment documents, the advance
// invoices offset, the basis and the state contract.
void fillDocuments(TDM& dm, std::int64_t key, FormData& d) {
    const FieldTexts further = invoiceData(dm, key);
    d.shipmentDocument = field(further, "ОТГР_ДОК");
    d.paymentDocument = numbered(field(further, "ПЛАТ_НОМ"), field(further, "ПЛАТ_ДАТА"));
    d.advanceInvoices = field(further, "АВАНС");
    if (const std::string contract = field(further, "ДОГ_НОМ"); !contract.empty())
        d.basis = "Договор " + numbered(contract, field(further, "ДОГ_ДАТА"));
    d.stateContract = field(further, "ГОСКОНТР");
}

void fillLines(TTable& lines, const Classifiers& classifiers, FormData& d) {
    TField& code = lines.fieldByName("ТОВАР");
    TField& name = lines.fieldByName("ОПИСАНИЕ");
    TField& country = lines.fieldByName("СТРАНА");
    TField& declaration = lines.fieldByName("ГТД");
    TField& unit = lines.fieldByName("ЕД_ИЗМ");
    TField& quantity = lines.fieldByName("КОЛ_ВО");
    TField& price = lines.fieldByName("ЦЕНА_Р");
    TField& rate = lines.fieldByName("НДС");
    TField& sum = lines.fieldByName("СУММА");
    d.lines.reserve(static_cast<std::size_t>(lines.recordCount()));
    for (lines.first(); !lines.eof(); lines.next()) {
        FormLine l;
        l.code = std::string(trimBlanks(code.asStringView()));
        l.name = std::string(trimBlanks(name.asStringView()));
        l.unitName = std::string(trimBlanks(unit.asStringView()));
        const std::string origin(trimBlanks(country.asStringView()));
        l.countryUnknown = origin.empty();
        if (!origin.empty() && !isRussia(origin)) {
            l.countryName = origin;
            l.declaration = std::string(trimBlanks(declaration.asStringView()));
        }
        l.quantity = static_cast<Extended>(quantity.asInteger());
        const int stored = static_cast<int>(rate.asInteger());
        l.rate = d.sellerPaysVat && stored != kWithoutVat ? LineVatRate::of(stored) : LineVatRate::none();
        // The unit and the country by their classifier codes; a text that maps to none
        // prints a dash in the code's column.
        if (const ClassifierEntry* u = classifiers.unit(l.unitName)) {
            l.unitCode = u->code;
            l.unitName = u->printed;
        }
        if (!l.countryName.empty())
            if (const ClassifierEntry* c = classifiers.country(l.countryName)) {
                l.countryCode = c->code;
                l.countryName = c->printed;
            }
        l.amounts = lineAmounts(toKopecks(sum.asFloat()), l.quantity, l.rate, price.asFloat());
        d.addLine(std::move(l));
    }
}

}  // namespace

FormData currentInvoiceFormData(InvoiceRules& rules, LineGridLink* clientGrid) {
    rules.totalAction();
    TDM& dm = rules.dm();
    TTable& header = dm.Table6;
    FormData d;
    fillSeller(dm, d);
    d.number = text(header, "НОМЕР_Ф");
    d.date = text(header, "ДАТА_РАЗ");
    d.paymentDue = text(header, "ДАТА_ОПЛ");
    const std::int64_t client = header.fieldByName("КОД_КЛ").asInteger();
    FormParty otherConsignee;
    if (client != 0) otherConsignee = fillBuyer(dm, client, clientGrid, d);
    d.consignee = d.buyer;
    const std::string delivery = joined(text(header, "ГОР_ПОЛ"), text(header, "АДР_ПОЛ"));
    if (client != 0 && !delivery.empty()) d.consignee.address = delivery;
    if (!otherConsignee.name.empty()) {
        if (otherConsignee.address.empty()) otherConsignee.address = delivery;
        d.consignee = otherConsignee;
    }
    fillDocuments(dm, header.fieldByName("ЗАКАЗ").asInteger(), d);
    // The line grid lets go of the lines while they are read, so that it does not follow
    // every line to the end.
    LineGridLink* lineGrid = rules.lineGrid();
    if (lineGrid) lineGrid->detach();
    try {
        fillLines(dm.Table7, Classifiers::load(rules.databaseDirectory()), d);
    } catch (...) {
        if (lineGrid) lineGrid->reattach();
        throw;
    }
    if (lineGrid) lineGrid->reattach();
    return d;
}
