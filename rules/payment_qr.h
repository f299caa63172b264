// The payment QR code of an invoice for payment: the text a bank app reads (ST00012, the payee's bank details, the sum in kopecks, the purpose) and its QR symbol.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Bank details that cannot go into a payment code, or a text too long for a symbol; the
// message names the field and is what the user sees.
class PaymentQrError : public std::runtime_error {
public:
    explicit PaymentQrError(const std::string& message) : std::runtime_error(message) {}
};

// What a payment code carries, as UTF-8 text. The five bank details are required; the rest
// is left out where blank (a sum below zero too).
struct PaymentDetails {
    std::string payeeName;              // Name, at most 160 characters
    std::string account;                // PersonalAcc: the settlement account, 20 digits
    std::string bankName;               // BankName, at most 45 characters
    std::string bic;                    // BIC: 9 digits
    std::string correspondentAccount;   // CorrespAcc: 20 digits, or blank for a bank without one ("0")
    std::string payeeInn;               // PayeeINN, optional
    std::string kpp;                    // KPP, optional
    std::int64_t kopecks = -1;          // Sum: the amount in kopecks
    std::string purpose;                // Purpose, at most 210 characters
};

// The payload in UTF-8: "ST00012", then "|key=value" for the required fields in their order
// (Name, PersonalAcc, BankName, BIC, CorrespAcc), then Sum, Purpose, PayeeINN and KPP where
// given. Blanks around a value are dropped; a separator "|" and control characters inside a
// value become blanks; a text longer than its field's limit is cut at the limit (in
// characters). An account, a BIC or a correspondent account that is not the right number of
// digits, or a blank name or bank, is a PaymentQrError naming the field.
std::string paymentPayload(const PaymentDetails& details);

// A QR symbol: `size` × `size` modules, row by row, true for a dark one.
struct QrSymbol {
    int size = 0;
    std::vector<bool> modules;
    bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y) * size + x]; }
};

// The payload as a QR symbol of error correction level M, its bytes in 8-bit mode. A text
// that no symbol holds is a PaymentQrError.
QrSymbol encodeQr(const std::string& payload);
