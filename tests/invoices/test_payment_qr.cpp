// The payment QR code: its text field by field, the refusals of wrong bank details, and the symbol read back by a barcode reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "rules/payment_qr.h"
#include "support/barcode_reader.h"
#include "support/temp_dir.h"

namespace {

PaymentDetails firm() {
    PaymentDetails d;
    d.payeeName = "ООО «Ромашка»";
    d.account = "40702810900000000001";
    d.bankName = "ПАО БАНК";
    d.bic = "044525225";
    d.correspondentAccount = "30101810400000000225";
    d.payeeInn = "7701234567";
    d.kpp = "770101001";
    d.kopecks = 1220000;
    d.purpose = "Оплата по счету № 15 от 03.01.2027, в т.ч. НДС 22% 2200-00";
    return d;
}

// The symbol as a grey-scale picture with its quiet zone, for a barcode reader.
void writePgm(const QrSymbol& s, const std::string& path, int scale = 4, int quiet = 4) {
    const int side = (s.size + 2 * quiet) * scale;
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << side << ' ' << side << "\n255\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int mx = x / scale - quiet, my = y / scale - quiet;
            const bool dark = mx >= 0 && my >= 0 && mx < s.size && my < s.size && s.dark(mx, my);
            out.put(dark ? '\0' : '\xff');
        }
}

}  // namespace

TEST(PaymentQr, RequiredFieldsComeFirstThenTheSumInKopecksAndThePurpose) {
    EXPECT_EQ(payloadFields(paymentPayload(firm())),
              (std::vector<std::string>{"ST00012", "Name=ООО «Ромашка»", "PersonalAcc=40702810900000000001",
                                        "BankName=ПАО БАНК", "BIC=044525225", "CorrespAcc=30101810400000000225",
                                        "Sum=1220000", "Purpose=Оплата по счету № 15 от 03.01.2027, в т.ч. НДС 22% 2200-00",
                                        "PayeeINN=7701234567", "KPP=770101001"}));
}

TEST(PaymentQr, ValuesAreCleanedAndCutToTheirLimits) {
    PaymentDetails d = firm();
    d.payeeName = " ООО \"Ромашка|Лютик\"\t ";
    d.bankName.clear();
    for (int i = 0; i < 50; ++i) d.bankName += "Б";          // 50 two-byte letters
    d.purpose = "Оплата|по счету";
    d.payeeInn.clear();
    d.kpp = "   ";
    d.correspondentAccount.clear();
    d.kopecks = -1;
    const auto f = payloadFields(paymentPayload(d));
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[1], "Name=ООО \"Ромашка Лютик\"");
    EXPECT_EQ(f[3], "BankName=" + std::string(d.bankName, 0, 45 * 2));
    EXPECT_EQ(f[5], "CorrespAcc=0");
    EXPECT_EQ(f[6], "Purpose=Оплата по счету");
}

TEST(PaymentQr, WrongBankDetailsAreRefusedNamingTheField) {
    struct Case {
        void (*spoil)(PaymentDetails&);
        const char* named;
    };
    const Case cases[] = {
        {[](PaymentDetails& d) { d.account = "4070281090000000000"; }, "расчетный счет"},
        {[](PaymentDetails& d) { d.account = "4070281090000000000X"; }, "расчетный счет"},
        {[](PaymentDetails& d) { d.bic = "04452522"; }, "БИК"},
        {[](PaymentDetails& d) { d.bic = ""; }, "БИК"},
        {[](PaymentDetails& d) { d.correspondentAccount = "301018104000000002"; }, "корреспондентский счет"},
        {[](PaymentDetails& d) { d.payeeName = " | "; }, "«Получатель»"},
        {[](PaymentDetails& d) { d.bankName = ""; }, "«Банк получателя»"},
    };
    for (const Case& c : cases) {
        PaymentDetails d = firm();
        c.spoil(d);
        try {
            paymentPayload(d);
            ADD_FAILURE() << "accepted, should name " << c.named;
        } catch (const PaymentQrError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

TEST(PaymentQr, TheSymbolReadsBackAsThePayload) {
    TempDir dir;
    const std::string payload = paymentPayload(firm());
    const QrSymbol symbol = encodeQr(payload);
    ASSERT_GT(symbol.size, 21);
    writePgm(symbol, dir.file("qr.pgm"));
    EXPECT_EQ(readSymbol(dir.file("qr.pgm")), payload);
}

TEST(PaymentQr, ATextNoSymbolHoldsIsRefused) {
    EXPECT_THROW(encodeQr(std::string(8000, 'x')), PaymentQrError);
}
