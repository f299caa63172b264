// What today's forms print, free of tables and windows: the parties, the document's requisites, the lines with their amounts, the signers, the bank details; and its filling from the invoice tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/money.h"
#include "rules/line_vat.h"

class InvoiceRules;
class LineGridLink;

// A party of a document as the forms name it.
struct FormParty {
    std::string name;
    std::string address;
    std::string inn;
    std::string kpp;
    std::string phone;
    std::string okpo;                 // its ОКПО code, where known
    // "ИНН/КПП" as the forms print it: "5047123456/504701001", the ИНН alone without a
    // КПП, "" when neither is known.
    std::string innKpp() const;
};

struct FormBank {
    std::string bank;
    std::string bic;
    std::string correspondentAccount;
    std::string account;
};

// A line of the table of goods.
struct FormLine {
    std::string code;                 // the goods code of the firm
    std::string name;
    std::string kindCode;             // ТН ВЭД ЕАЭС, for exports to the union only
    std::string unitCode;             // ОКЕИ, "796"
    std::string unitName;             // its symbol, "шт"
    Extended quantity = 0;
    LineVatRate rate;
    LineAmounts amounts;              // kopecks
    std::int64_t excise = -1;         // kopecks; below 0: no excise ("без акциза")
    std::string countryCode;          // ОКСМ, 3 digits; blank for Russian goods
    std::string countryName;          // its short name; blank for Russian goods
    std::string declaration;          // the customs declaration number; blank for Russian goods
    bool countryUnknown = false;      // the user gave no country of origin at all
};

// The document as every form prints it. Texts that the data does not give stay blank; the
// forms print a dash where the law wants one.
struct FormData {
    std::string number;
    std::string date;                  // dd.mm.yyyy
    std::string correctionNumber;      // a correction: its number and date
    std::string correctionDate;
    FormParty seller;
    FormBank sellerBank;
    bool sellerIsEntrepreneur = false; // an individual entrepreneur signs alone
    bool sellerPaysVat = true;         // false: every line "без НДС", the УПД of status 2
    std::string sellerRegistration;    // an entrepreneur's ОГРНИП and its date
    std::string director;              // the head of an organisation, or the entrepreneur
    std::string accountant;
    bool shipperIsSeller = true;       // the shipper is printed as «он же»
    FormParty shipper;
    FormParty consignee;
    FormParty buyer;
    FormBank buyerBank;
    std::string paymentDocument;       // "№ 12 от 01.03.2027": the payment of an advance
    std::string shipmentDocument;      // the name, number and date of the shipment document
    std::string advanceInvoices;       // the advance invoices offset
    std::string basis;                 // the contract: "Договор № 7 от 01.02.2027"
    std::string stateContract;         // the state contract's identifier
    std::string currencyName = "Российский рубль";
    std::string currencyCode = "643";
    std::string paymentDue;            // the date of payment
    std::vector<FormLine> lines;
    VatTotals totals;                  // of the lines, per rate

    // Adds a line with its amounts to the lines and the totals.
    void addLine(FormLine line);
};

// The lines a form prints with a dash where the user should have given something: those
// without a unit or a country, as one message ("В строках 2, 5 не указана единица
// измерения…"); "" when every line has both.
std::string missingLineData(const FormData& data);

// The current invoice of the rules' data module (the current record of the header table)
// as the forms print it, after the total action of "Сумма" has recomputed its lines:
// - the seller from the current record of the firm's requisites (post_r.dbf): name, address,
//   phone, ИНН (an "ИНН/КПП" typed into it is split), the bank, the head and the chief
//   accountant; its further requisites (post_dop.dbf) give its КПП, address as registered,
//   kind (an entrepreneur with its ОГРНИП) and tax regime (without VAT: every line "без НДС");
//   a firm without them is an individual entrepreneur when its ИНН has 12 digits;
// - the buyer from the client whose КОД_КЛ the header names (its legal address, or its city
//   and address), looked up with the client grid let go of meanwhile; an invoice without a
//   client, or with a code of no client, has an empty buyer, never another invoice's; the
//   consignee is the buyer at the header's delivery city and address, or the consignee the
//   client's further requisites name; the basis is the client's contract; the client's КПП and
//   address as registered come from its further requisites (client_d.dbf);
// - the invoice's further requisites (zak_dop.dbf): the shipment and payment documents, the
//   advance invoices offset, the basis when it names a contract, the state contract;
// - the lines of the invoice in their order, each with its stored sum with VAT (СУММА), its
//   quantity and its rate; its unit and country with their ОКЕИ and ОКСМ codes where the
//   classifiers know them; a country that is Russia prints as none.
FormData currentInvoiceFormData(InvoiceRules& rules, LineGridLink* clientGrid);
