// The invoice for payment (счет на оплату) with its payment QR code: template and filling.
#include "documents/payment_invoice_form.h"

#include <vector>

#include "data/text_format.h"
#include "documents/form_parts.h"

namespace {

constexpr double kWidth = 734;   // between the margins of portrait A4
constexpr int kText = 11;
constexpr int kSmall = 8;
constexpr int kTotals = 6;       // rows of «Итого», the VAT per rate and «Всего к оплате»

const std::vector<FormColumn> kColumns = {
    {"Row", 30, "№", nullptr, nullptr, Alignment::Center},
    {"Name", 0, "Товары (работы, услуги)", nullptr, nullptr, Alignment::Left, true},
    {"Quantity", 60, "Кол-во", nullptr, nullptr, Alignment::Right},
    {"Unit", 44, "Ед.", nullptr, nullptr, Alignment::Center},
    {"Price", 90, "Цена", nullptr, nullptr, Alignment::Right},
    {"Sum", 100, "Сумма", nullptr, nullptr, Alignment::Right},
};

// The bank box: the payee's bank, БИК and its account; ИНН, КПП, the payee and its account.
void addBankBox(ReportBand& t) {
    const double a = 0, b = 420, c = 480, end = kWidth;
    t.add(box("BankCell", a, 0, b - a, 40));
    t.add(box("BicLabelCell", b, 0, c - b, 16));
    t.add(box("BicCell", c, 0, end - c, 16));
    t.add(box("CorrLabelCell", b, 16, c - b, 24));
    t.add(box("CorrCell", c, 16, end - c, 24));
    t.add(box("InnCell", a, 40, 210, 16));
    t.add(box("KppCell", 210, 40, b - 210, 16));
    t.add(box("PayeeCell", a, 56, b - a, 40));
    t.add(box("AccountLabelCell", b, 40, c - b, 56));
    t.add(box("AccountCell", c, 40, end - c, 56));
    t.add(dataField("BankName", 3, 2, kFormRecord, "BankName", formFont(kText)).sized(b - 6, 24).wrapped(false));
    t.add(label("BankCaption", 3, 28, "Банк получателя", formFont(kSmall)));
    t.add(label("BicCaption", b + 3, 2, "БИК", formFont(kText)));
    t.add(dataField("Bic", c + 3, 2, kFormRecord, "Bic", formFont(kText)).sized(end - c - 6, 0));
    t.add(label("CorrCaption", b + 3, 18, "Сч. №", formFont(kText)));
    t.add(dataField("CorrAccount", c + 3, 18, kFormRecord, "CorrAccount", formFont(kText)).sized(end - c - 6, 0));
    t.add(label("InnCaption", 3, 42, "ИНН", formFont(kText)));
    t.add(dataField("Inn", 30, 42, kFormRecord, "Inn", formFont(kText)).sized(175, 0));
    t.add(label("KppCaption", 213, 42, "КПП", formFont(kText)));
    t.add(dataField("Kpp", 243, 42, kFormRecord, "Kpp", formFont(kText)).sized(b - 250, 0));
    t.add(dataField("Payee", 3, 58, kFormRecord, "Payee", formFont(kText)).sized(b - 6, 24).wrapped(false));
    t.add(label("PayeeCaption", 3, 84, "Получатель", formFont(kSmall)));
    t.add(label("AccountCaption", b + 3, 42, "Сч. №", formFont(kText)));
    t.add(dataField("Account", c + 3, 42, kFormRecord, "Account", formFont(kText)).sized(end - c - 6, 0));
}

void addTitle(ReportBand& t) {
    addBankBox(t);
    t.add(dataField("Title", 0, 112, kFormRecord, "Title", formFont(16).withBold()).sized(kWidth, 0));
    t.add(horizontalLine("TitleRule", 0, 136, kWidth, 0)).penWidth = 2;
    t.add(horizontalLine("TitleRule2", 0, 137, kWidth, 0));
    const ReportFont f = formFont(kText);
    t.add(label("SupplierCaption", 0, 148, "Поставщик", f));
    t.add(label("SupplierCaption2", 0, 160, "(Исполнитель):", f));
    t.add(dataField("Supplier", 100, 148, kFormRecord, "Supplier", ReportFont(f).withBold()).sized(kWidth - 100, 28).wrapped(false));
    t.add(label("BuyerCaption", 0, 182, "Покупатель", f));
    t.add(label("BuyerCaption2", 0, 194, "(Заказчик):", f));
    t.add(dataField("Buyer", 100, 182, kFormRecord, "Buyer", ReportFont(f).withBold()).sized(kWidth - 100, 28).wrapped(false));
    t.add(label("BasisCaption", 0, 216, "Основание:", f));
    t.add(dataField("Basis", 100, 216, kFormRecord, "Basis", ReportFont(f).withBold()).sized(kWidth - 100, 0));
}

void addSummary(ReportBand& s) {
    const ReportFont bold = formFont(kText).withBold();
    for (int k = 0; k < kTotals; ++k) {
        const std::string n = std::to_string(k + 1);
        const double y = 4 + k * 15;
        s.add(dataField("TotalCaption" + n, kWidth - 400, y, kFormRecord, "TotalCaption" + n, bold)
                  .sized(290, 0)
                  .aligned(Alignment::Right));
        s.add(dataField("TotalValue" + n, kWidth - 104, y, kFormRecord, "TotalValue" + n, bold)
                  .sized(100, 0)
                  .aligned(Alignment::Right));
    }
    double y = 4 + kTotals * 15 + 4;
    s.add(dataField("Count", 0, y, kFormRecord, "Count", formFont(kText)).sized(kWidth, 0));
    s.add(dataField("Words", 0, y + 15, kFormRecord, "Words", formFont(kText).withBold()).sized(kWidth, 0));
    s.add(horizontalLine("WordsRule", 0, y + 36, kWidth, 0)).penWidth = 2;
    y += 54;
    // The payment code at the left under the words, the note that replaces it in its place.
    s.add(qrCode("PaymentQr", 0, y, 150, kFormRecord, "QrPayload"));
    s.add(dataField("QrNote", 0, y, kFormRecord, "QrNote", formFont(kSmall)).sized(150, 150).wrapped(false));
    s.add(dataField("QrCaption", 0, y + 152, kFormRecord, "QrCaption", formFont(kSmall)).sized(150, 0).aligned(Alignment::Center));
    const ReportFont f = formFont(kText);
    const ReportFont big = formFont(kText).withBold();
    s.add(dataField("HeadCaption", 180, y + 20, kFormRecord, "HeadCaption", big));
    s.add(horizontalLine("HeadSignRule", 290, y + 34, 130, 0));
    s.add(dataField("HeadName", 430, y + 20, kFormRecord, "HeadName", f).sized(kWidth - 430, 0));
    s.add(horizontalLine("HeadNameRule", 430, y + 34, kWidth - 430, 0));
    s.add(dataField("AccountantCaption", 180, y + 60, kFormRecord, "AccountantCaption", big));
    s.add(dataField("AccountantSignRule", 290, y + 60, kFormRecord, "AccountantSignRule", f).sized(130, 0));
    s.add(dataField("AccountantName", 430, y + 60, kFormRecord, "AccountantName", f).sized(kWidth - 430, 0));
    s.add(dataField("AccountantNameRule", 430, y + 60, kFormRecord, "AccountantNameRule", f).sized(kWidth - 430, 0).seeThrough());
    s.add(label("StampLabel", 340, y + 100, "М.П.", formFont(kText)));
    s.height = y + 170;
}

std::string partyLine(const FormParty& p) {
    std::string out = p.name;
    auto add = [&out](const std::string& what) {
        if (!what.empty()) out += (out.empty() ? "" : ", ") + what;
    };
    if (!p.inn.empty()) add("ИНН " + p.inn);
    if (!p.kpp.empty()) add("КПП " + p.kpp);
    add(p.address);
    if (!p.phone.empty()) add("тел.: " + p.phone);
    return out;
}

// "2200-00": an amount as a payment purpose writes it.
std::string purposeAmount(std::int64_t kopecks) { return kopecksText(kopecks, '-', ""); }

}  // namespace

ReportTemplate paymentInvoiceTemplate() {
    ReportTemplate t = formTemplate("PaymentInvoiceForm", "Счет на оплату", Orientation::Portrait);
    addTitle(t.addBand(BandKind::Title, 240, "TitleBand"));
    ReportBand& header = t.addBand(BandKind::ColumnHeader, 0, "ColumnHeaderBand");
    ReportBand& detail = t.addBand(BandKind::Detail, 15, "DetailBand");
    addPageNumber(header, kWidth, 0, kSmall);
    FormTable table;
    table.width = kWidth;
    table.top = 12;
    table.headingHeight = 18;
    table.lineHeight = 15;
    table.headingFont = kText;
    table.lineFont = kText;
    addFormColumns(header, detail, kColumns, table);
    for (ReportItem& i : header.items)
        if (i.name.rfind("Head", 0) == 0 && i.isText()) i.font.withBold();
    header.height = table.top + table.headingHeight;
    addSummary(t.addBand(BandKind::Summary, 0, "SummaryBand"));
    return t;
}

PaymentDetails paymentDetails(const FormData& d) {
    PaymentDetails p;
    p.payeeName = d.seller.name;
    p.account = d.sellerBank.account;
    p.bankName = d.sellerBank.bank;
    p.bic = d.sellerBank.bic;
    p.correspondentAccount = d.sellerBank.correspondentAccount;
    p.payeeInn = d.seller.inn;
    p.kpp = d.seller.kpp;
    p.kopecks = d.totals.gross();
    std::string purpose = "Оплата по счету № " + d.number + " от " + d.date;
    if (d.totals.allExempt() || !d.sellerPaysVat) {
        purpose += ", НДС не облагается";
    } else {
        std::string vat;
        for (const RateTotal& r : d.totals.byRate()) {
            if (r.rate.exempt) continue;
            vat += (vat.empty() ? ", в т.ч. НДС " : ", НДС ") + r.rate.text() + " " + purposeAmount(r.vat);
        }
        purpose += vat;
    }
    p.purpose = purpose;
    return p;
}

LaidOutReport layOutPaymentInvoice(const ReportTemplate& tpl, const FormData& d) {
    FormRecord r;
    r.set("BankName", d.sellerBank.bank);
    r.set("Bic", d.sellerBank.bic);
    r.set("CorrAccount", d.sellerBank.correspondentAccount);
    r.set("Inn", d.seller.inn);
    r.set("Kpp", d.seller.kpp);
    r.set("Payee", d.seller.name);
    r.set("Account", d.sellerBank.account);
    r.set("Title", "Счет на оплату № " + d.number + " от " + d.date);
    r.set("Supplier", partyLine(d.seller));
    r.set("Buyer", partyLine(d.buyer));
    r.set("Basis", orDash(d.basis));

    std::vector<std::pair<std::string, std::string>> totals;
    totals.emplace_back("Итого:", moneyText(d.totals.gross()));
    const bool free = d.totals.allExempt() || (!d.sellerPaysVat);
    if (free) {
        totals.emplace_back("Без налога (НДС)", kDash);
    } else {
        for (const RateTotal& t : d.totals.byRate()) {
            if (t.rate.exempt) totals.emplace_back("Без налога (НДС):", kDash);
            else totals.emplace_back("В том числе НДС " + t.rate.text() + ":", moneyText(t.vat));
        }
    }
    totals.emplace_back("Всего к оплате:", moneyText(d.totals.gross()));
    // More rates than rows: the last rows keep «Всего к оплате».
    while (totals.size() > static_cast<std::size_t>(kTotals)) totals.erase(totals.end() - 2);
    for (int k = 0; k < kTotals; ++k) {
        const std::string n = std::to_string(k + 1);
        const bool used = k < static_cast<int>(totals.size());
        r.set("TotalCaption" + n, used ? totals[static_cast<std::size_t>(k)].first : std::string());
        r.set("TotalValue" + n, used ? totals[static_cast<std::size_t>(k)].second : std::string());
    }
    r.set("Count", "Всего наименований " + std::to_string(d.lines.size()) + ", на сумму " + moneyText(d.totals.gross()) + " руб.");
    r.set("Words", moneyInWords(d.totals.gross()));

    try {
        r.set("QrPayload", paymentPayload(paymentDetails(d)));
        r.set("QrNote", "");
        r.set("QrCaption", "QR-код для оплаты");
    } catch (const PaymentQrError& e) {
        r.set("QrPayload", "");
        r.set("QrCaption", "");
        r.set("QrNote", std::string(e.what()) + ". Исправьте реквизиты фирмы, чтобы счет печатался с кодом.");
    }

    r.set("HeadCaption", d.sellerIsEntrepreneur ? "Предприниматель" : "Руководитель");
    r.set("HeadName", d.director);
    r.set("AccountantCaption", d.sellerIsEntrepreneur ? "" : "Бухгалтер");
    r.set("AccountantSignRule", d.sellerIsEntrepreneur ? "" : "________________________________________");
    r.set("AccountantName", d.sellerIsEntrepreneur ? "" : d.accountant);
    r.set("AccountantNameRule", d.sellerIsEntrepreneur ? "" : "________________________________________________________________");

    std::vector<FormRecord> rows;
    rows.reserve(d.lines.size());
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        const FormLine& l = d.lines[i];
        FormRecord row;
        row.set("Row", std::to_string(i + 1));
        row.set("Name", l.name);
        row.set("Quantity", quantityText(l.quantity));
        row.set("Unit", orDash(l.unitName));
        row.set("Price", moneyText(l.quantity != 0 ? toKopecks(static_cast<Extended>(l.amounts.gross) / 100 / l.quantity) : l.amounts.gross));
        row.set("Sum", moneyText(l.amounts.gross));
        rows.push_back(std::move(row));
    }
    return layOutForm(tpl, r, rows);
}
