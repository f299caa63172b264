// The requisites today's documents need beyond the seven tables: the firm's (КПП, ОГРН, tax regime ...), a client's (КПП, consignee ...), an invoice's (shipment and payment documents, basis ...); the checks of ИНН, КПП and ОГРН typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/document_tables.h"
#include "rules/vat_rates.h"

class TDM;

// --- the firm (post_dop.dbf), for the current record of the requisites table (Table12)

// Its record's fields: ВИД ("О" organisation, "И" individual entrepreneur), КПП, ОГРН (ОГРНИП
// for an entrepreneur), ДАТА_ОГРН, ЮР_АДРЕС (as registered), РЕЖИМ (the tax regime's code),
// ОКПО. Blank texts when the firm has none yet, or the requisites table is closed or empty.
FieldTexts firmData(TDM& dm);
// Checks the texts (checkFirmData) and writes them for the current requisites record.
void saveFirmData(TDM& dm, const FieldTexts& values);
// The tax regime of the current firm; the general one when none is stored.
TaxRegime firmRegime(TDM& dm);
bool firmIsEntrepreneur(TDM& dm);

// --- a client (client_d.dbf, by КОД_КЛ): КПП, ЮР_АДРЕС, ГРУЗОПОЛ (the consignee's name when
// it is not the client), ГРУЗ_АДР (its address)
FieldTexts clientData(TDM& dm, std::int64_t clientCode);
void saveClientData(TDM& dm, std::int64_t clientCode, const FieldTexts& values);

// --- an invoice (zak_dop.dbf, by ЗАКАЗ): ОТГР_ДОК (the shipment document's name), ПЛАТ_НОМ and
// ПЛАТ_ДАТА (the payment document), АВАНС (the advance invoices offset, "№ 10 от 16.02.2026;
// ..."), ДОГ_НОМ and ДОГ_ДАТА (the basis), ГОСКОНТР (the state contract's identifier)
FieldTexts invoiceData(TDM& dm, std::int64_t invoiceKey);
void saveInvoiceData(TDM& dm, std::int64_t invoiceKey, const FieldTexts& values);
// The shipment document an invoice names when it names none.
inline constexpr const char* kDefaultShipmentDocument = "Универсальный передаточный документ";

// --- checks. Each returns the problem of a text as the user reads it, naming the field:
// empty when the text is blank or well formed. ИНН: 10 digits (an organisation) or 12 (a
// person), with their check digits; КПП: 9 characters, digits but for the fifth and sixth,
// which may be capital Latin letters; ОГРН: 13 digits, ОГРНИП 15, with their check digit.
std::string innProblem(std::string_view text, std::string_view fieldCaption);
std::string kppProblem(std::string_view text, std::string_view fieldCaption);
std::string ogrnProblem(std::string_view text, std::string_view fieldCaption);
// Throws ConvertError with the problem of an ИНН typed into the field of that caption.
void requireValidInn(std::string_view text, std::string_view fieldCaption);
// Throws ConvertError with the first problem of the firm's, a client's texts.
void checkFirmData(const FieldTexts& values);
void checkClientData(const FieldTexts& values);
