// The payment QR code of an invoice for payment: the text a bank app reads (ST00012, the payee's bank details, the sum in kopecks, the purpose) and its QR symbol.
#include "rules/payment_qr.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The start of the UTF-8 character at or before byte `i`.
std::size_t characterStart(const std::string& s, std::size_t i) {
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// The value as the payload carries it: no separator, no control character, no blanks
// around it, at most `limit` characters.
std::string cleaned(const std::string& value, std::size_t limit) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        out += (c == '|' || u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if ((static_cast<unsigned char>(out[i]) & 0xC0) == 0x80) continue;
        if (characters++ == limit) {
            out.resize(characterStart(out, i));
            while (!out.empty() && out.back() == ' ') out.pop_back();
            break;
        }
    }
    return out;
}

std::string digitsOf(const std::string& value, const char* field, std::size_t count) {
    const std::string v = cleaned(value, 64);
    if (v.size() != count || !allDigits(v))
        throw PaymentQrError(std::string("QR-код оплаты не построен: ") + field + " «" + v + "» должен состоять из " +
                             std::to_string(count) + " цифр");
    return v;
}

std::string required(const std::string& value, const char* field, std::size_t limit) {
    std::string v = cleaned(value, limit);
    if (v.empty()) throw PaymentQrError(std::string("QR-код оплаты не построен: не заполнено поле ") + field);
    return v;
}

}  // namespace

std::string paymentPayload(const PaymentDetails& d) {
    std::string out = "ST00012";
    auto add = [&out](const char* key, const std::string& value) {
        if (value.empty()) return;
        out += '|';
        out += key;
        out += '=';
        out += value;
    };
    add("Name", required(d.payeeName, "«Получатель»", 160));
    add("PersonalAcc", digitsOf(d.account, "расчетный счет", 20));
    add("BankName", required(d.bankName, "«Банк получателя»", 45));
    add("BIC", digitsOf(d.bic, "БИК", 9));
    const std::string correspondent = cleaned(d.correspondentAccount, 20);
    add("CorrespAcc", correspondent.empty() ? std::string("0") : digitsOf(correspondent, "корреспондентский счет", 20));
    if (d.kopecks >= 0) add("Sum", std::to_string(d.kopecks));
    add("Purpose", cleaned(d.purpose, 210));
    add("PayeeINN", cleaned(d.payeeInn, 12));
    add("KPP", cleaned(d.kpp, 9));
    return out;
}

QrSymbol encodeQr(const std::string& payload) {
    errno = 0;
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(static_cast<int>(payload.size()), reinterpret_cast<const unsigned char*>(payload.data()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code) {
        throw PaymentQrError(errno == ERANGE ? "QR-код оплаты не построен: текст платежа слишком длинный"
                                             : "QR-код оплаты не построен: не удалось закодировать текст платежа");
    }
    QrSymbol symbol;
    symbol.size = code->width;
    symbol.modules.resize(static_cast<std::size_t>(code->width) * code->width);
    for (std::size_t i = 0; i < symbol.modules.size(); ++i) symbol.modules[i] = (code->data[i] & 1) != 0;
    return symbol;
}
