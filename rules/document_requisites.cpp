// The requisites today's documents need beyond the seven tables: the firm's (КПП, ОГРН, tax regime ...), a client's (КПП, consignee ...), an invoice's (shipment and payment documents, basis ...); the checks of ИНН, КПП and ОГРН typed.
#include "rules/document_requisites.h"

#include "data/data_module.h"
#include "data/errors.h"
#include "data/table.h"

namespace {

const std::string& directoryOf(TDM& dm) { return dm.Table12.databaseName(); }

// The place of the current requisites record in its file, from 1; 0 when there is none.
std::int64_t firmKey(TDM& dm) {
    TTable& t = dm.Table12;
    if (!t.active() || t.isEmpty() || t.state() == TableState::Insert) return 0;
    return t.recordPlace();
}

std::string text(const FieldTexts& values, const char* field) {
    const auto it = values.find(field);
    return it == values.end() ? std::string() : std::string(trimBlanks(it->second));
}

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

int digit(std::string_view s, std::size_t i) { return s[i] - '0'; }

int weighted(std::string_view s, std::initializer_list<int> weights) {
    int sum = 0;
    std::size_t i = 0;
    for (int w : weights) sum += w * digit(s, i++);
    return sum % 11 % 10;
}

std::string named(std::string_view caption, const std::string& problem) {
    return "Поле «" + std::string(caption) + "»: " + problem;
}

void throwFirst(std::initializer_list<std::string> problems) {
    for (const std::string& p : problems)
        if (!p.empty()) throw ConvertError(p);
}

}  // namespace

FieldTexts firmData(TDM& dm) {
    const std::int64_t key = firmKey(dm);
    if (key == 0) return {};
    return readKeyedRecord(directoryOf(dm), kFirmDataFile, "ЗАПИСЬ", key);
}

void saveFirmData(TDM& dm, const FieldTexts& values) {
    checkFirmData(values);
    const std::int64_t key = firmKey(dm);
    if (key == 0) throw DatabaseError("Сначала сохраните реквизиты фирмы");
    writeKeyedRecord(directoryOf(dm), kFirmDataFile, "ЗАПИСЬ", key, values);
}

TaxRegime firmRegime(TDM& dm) { return regimeFromCode(text(firmData(dm), "РЕЖИМ")); }

bool firmIsEntrepreneur(TDM& dm) { return text(firmData(dm), "ВИД") == "И"; }

FieldTexts clientData(TDM& dm, std::int64_t clientCode) {
    return readKeyedRecord(directoryOf(dm), kClientDataFile, "КОД_КЛ", clientCode);
}

void saveClientData(TDM& dm, std::int64_t clientCode, const FieldTexts& values) {
    checkClientData(values);
    writeKeyedRecord(directoryOf(dm), kClientDataFile, "КОД_КЛ", clientCode, values);
}

FieldTexts invoiceData(TDM& dm, std::int64_t invoiceKey) {
    return readKeyedRecord(directoryOf(dm), kInvoiceDataFile, "ЗАКАЗ", invoiceKey);
}

void saveInvoiceData(TDM& dm, std::int64_t invoiceKey, const FieldTexts& values) {
    writeKeyedRecord(directoryOf(dm), kInvoiceDataFile, "ЗАКАЗ", invoiceKey, values);
}

std::string innProblem(std::string_view typed, std::string_view caption) {
    const std::string_view s = trimBlanks(typed);
    if (s.empty()) return {};
    if (!allDigits(s) || (s.size() != 10 && s.size() != 12))
        return named(caption, "ИНН состоит из 10 цифр (организация) или 12 цифр (физическое лицо), а не «" +
                                  std::string(s) + "»");
    const bool good = s.size() == 10
                          ? weighted(s, {2, 4, 10, 3, 5, 9, 4, 6, 8}) == digit(s, 9)
                          : weighted(s, {7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == digit(s, 10) &&
                                weighted(s, {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == digit(s, 11);
    if (!good) return named(caption, "в ИНН " + std::string(s) + " неверное контрольное число");
    return {};
}

std::string kppProblem(std::string_view typed, std::string_view caption) {
    const std::string_view s = trimBlanks(typed);
    if (s.empty()) return {};
    bool good = s.size() == 9;
    for (std::size_t i = 0; good && i < s.size(); ++i) {
        const char c = s[i];
        const bool letterAllowed = i == 4 || i == 5;
        good = (c >= '0' && c <= '9') || (letterAllowed && c >= 'A' && c <= 'Z');
    }
    if (!good) return named(caption, "КПП состоит из 9 цифр, а не «" + std::string(s) + "»");
    return {};
}

std::string ogrnProblem(std::string_view typed, std::string_view caption) {
    const std::string_view s = trimBlanks(typed);
    if (s.empty()) return {};
    if (!allDigits(s) || (s.size() != 13 && s.size() != 15))
        return named(caption, "ОГРН состоит из 13 цифр, ОГРНИП из 15, а не «" + std::string(s) + "»");
    // The check digit: the number of the other digits modulo 11 (13 for ОГРНИП), its last digit.
    const std::uint64_t body = std::stoull(std::string(s.substr(0, s.size() - 1)));
    const std::uint64_t check = body % (s.size() == 13 ? 11 : 13) % 10;
    if (static_cast<int>(check) != digit(s, s.size() - 1))
        return named(caption, "в номере " + std::string(s) + " неверное контрольное число");
    return {};
}

void requireValidInn(std::string_view text, std::string_view caption) { throwFirst({innProblem(text, caption)}); }

void checkFirmData(const FieldTexts& values) {
    throwFirst({kppProblem(text(values, "КПП"), "КПП"), ogrnProblem(text(values, "ОГРН"), "ОГРН / ОГРНИП")});
    const std::string okpo = text(values, "ОКПО");
    if (!okpo.empty() && (!allDigits(okpo) || (okpo.size() != 8 && okpo.size() != 10)))
        throw ConvertError(named("ОКПО", "код ОКПО состоит из 8 цифр (организация) или 10 (предприниматель)"));
}

void checkClientData(const FieldTexts& values) { throwFirst({kppProblem(text(values, "КПП"), "КПП")}); }
