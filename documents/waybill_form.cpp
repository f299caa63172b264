// Today's goods waybill ТОРГ-12 (ОКУД 0330212): template and filling.
#include "documents/waybill_form.h"

#include <string>
#include <vector>

#include "documents/form_parts.h"
#include "rules/amount_in_words.h"

namespace {

constexpr double kWidth = 1062;
constexpr int kText = 11;
constexpr int kSmall = 8;
constexpr int kCell = 9;

const char* const kGoods = "Товар";
const char* const kUnit = "Единица измерения";
const char* const kQuantity = "Количество";
const char* const kVat = "НДС";

const std::vector<FormColumn> kColumns = {
    {"Row", 30, "Номер по порядку", "1", nullptr, Alignment::Center},
    {"Name", 0, "наименование, характеристика, сорт, артикул товара", "2", kGoods, Alignment::Left, true},
    {"GoodsCode", 44, "код", "3", kGoods, Alignment::Center},
    {"UnitName", 56, "наименование", "4", kUnit, Alignment::Center},
    {"UnitCode", 40, "код по ОКЕИ", "5", kUnit, Alignment::Center},
    {"Package", 44, "Вид упаковки", "6", nullptr, Alignment::Center},
    {"InOnePlace", 40, "в одном месте", "7", kQuantity, Alignment::Center},
    {"Places", 44, "мест, штук", "8", kQuantity, Alignment::Center},
    {"Gross", 44, "Масса брутто", "9", nullptr, Alignment::Center},
    {"Quantity", 56, "Количество (масса нетто)", "10", nullptr, Alignment::Right},
    {"Price", 70, "Цена, руб. коп.", "11", nullptr, Alignment::Right},
    {"Net", 82, "Сумма без учета НДС, руб. коп.", "12", nullptr, Alignment::Right},
    {"Rate", 44, "ставка, %", "13", kVat, Alignment::Center},
    {"Vat", 74, "сумма, руб. коп.", "14", kVat, Alignment::Right},
    {"WithVat", 82, "Сумма с учетом НДС, руб. коп.", "15", nullptr, Alignment::Right},
};

void party(ReportBand& t, const char* field, double y, const char* caption, const char* under) {
    addHeaderLine(t, field, 0, y, caption, 120, 820, nullptr, kCell);
    // Two lines for a party with all its requisites, the rule under the second.
    for (ReportItem& i : t.items) {
        if (i.name == field) i.sized(696, 22).wrapped(false);
        if (i.name == std::string(field) + "Rule") i.y = y + 22;
    }
    if (under)
        t.add(label(std::string(field) + "Under", 120, y + 24, under, formFont(kSmall)).sized(700, 0).aligned(Alignment::Center));
}

void codeRow(ReportBand& t, const std::string& name, double y, const char* caption, const char* field) {
    t.add(label(name + "Caption", 840, y + 1, caption, formFont(kSmall)).sized(130, 0).aligned(Alignment::Right));
    t.add(box(name + "Box", 976, y, 86, 14));
    if (field) t.add(dataField(name, 978, y + 1, kFormRecord, field, formFont(kCell)).sized(82, 0).aligned(Alignment::Center));
}

void addTitle(ReportBand& t) {
    t.add(label("FormCaption", kWidth - 330, 0,
                "Унифицированная форма № ТОРГ-12 Утверждена постановлением Госкомстата России от 25.12.98 № 132",
                formFont(kSmall)).sized(330, 20).wrapped(false).aligned(Alignment::Right));
    t.add(label("CodesCaption", 976, 22, "Коды", formFont(kSmall)).sized(86, 0).aligned(Alignment::Center));
    codeRow(t, "Okud", 34, "Форма по ОКУД", "Okud");
    codeRow(t, "ShipperOkpo", 48, "по ОКПО", "ShipperOkpo");
    codeRow(t, "Activity", 76, "Вид деятельности по ОКДП", nullptr);
    codeRow(t, "ConsigneeOkpo", 96, "по ОКПО", "ConsigneeOkpo");
    codeRow(t, "SupplierOkpo", 120, "по ОКПО", "SupplierOkpo");
    codeRow(t, "PayerOkpo", 144, "по ОКПО", "PayerOkpo");
    codeRow(t, "BasisNumber", 168, "номер", nullptr);
    codeRow(t, "BasisDate", 182, "дата", nullptr);
    codeRow(t, "TransportNumber", 196, "Транспортная накладная  номер", nullptr);
    codeRow(t, "TransportDate", 210, "дата", nullptr);
    codeRow(t, "Operation", 224, "Вид операции", nullptr);

    party(t, "Shipper", 30, "", "(организация-грузоотправитель, адрес, телефон, факс, банковские реквизиты)");
    party(t, "Unit", 66, "", "(структурное подразделение)");
    party(t, "Consignee", 96, "Грузополучатель", nullptr);
    party(t, "Supplier", 120, "Поставщик", nullptr);
    party(t, "Payer", 144, "Плательщик", nullptr);
    party(t, "Basis", 168, "Основание", "(договор, заказ-наряд)");

    const ReportFont bold = formFont(kText).withBold();
    t.add(label("DocNumberCaption", 420, 236, "Номер документа", formFont(kSmall)).sized(90, 0).aligned(Alignment::Center));
    t.add(label("DocDateCaption", 510, 236, "Дата составления", formFont(kSmall)).sized(90, 0).aligned(Alignment::Center));
    t.add(box("DocNumberHead", 420, 234, 90, 14));
    t.add(box("DocDateHead", 510, 234, 90, 14));
    t.add(label("WaybillTitle", 220, 252, "ТОВАРНАЯ НАКЛАДНАЯ", bold));
    t.add(box("DocNumberBox", 420, 248, 90, 18));
    t.add(box("DocDateBox", 510, 248, 90, 18));
    t.add(dataField("Number", 422, 251, kFormRecord, "Number", bold).sized(86, 0).aligned(Alignment::Center));
    t.add(dataField("Date", 512, 251, kFormRecord, "Date", bold).sized(86, 0).aligned(Alignment::Center));
}

void rule(ReportBand& s, const std::string& name, double x, double y, double w, const char* under) {
    s.add(horizontalLine(name + "Rule", x, y + 12, w, 0));
    if (under) s.add(label(name + "Under", x, y + 13, under, formFont(kSmall)).sized(w, 0).aligned(Alignment::Center));
}

void signer(ReportBand& s, const std::string& name, double x, double y, const char* caption, const char* field) {
    s.add(label(name + "Caption", x, y, caption, formFont(kCell)));
    rule(s, name + "Position", x + 110, y, 90, "(должность)");
    rule(s, name + "Signature", x + 206, y, 80, "(подпись)");
    rule(s, name + "Person", x + 292, y, 130, "(расшифровка подписи)");
    if (field) s.add(dataField(name, x + 292, y, kFormRecord, field, formFont(kCell)).sized(130, 0).aligned(Alignment::Center));
}

// «Итого» closing every page under the same columns: the sums of the page's lines.
void addPageTotals(ReportBand& f, const std::vector<double>& edges) {
    const ReportFont bold = formFont(kCell).withBold();
    f.add(label("PageTotalCaption", edges[9] - 120, 1, "Итого", bold).sized(116, 0).aligned(Alignment::Right));
    // The column's sum of the lines' plain values, or a cross where the form wants none.
    const std::pair<const char*, const char*> columns[] = {{"QuantityValue", "0.###"}, {nullptr, nullptr},
                                                           {"NetValue", "#,##0.00"}, {nullptr, nullptr},
                                                           {"VatValue", "#,##0.00"}, {"WithVatValue", "#,##0.00"}};
    for (std::size_t k = 0; k < 6; ++k) {
        const double bx = edges[9 + k];
        const double bw = edges[10 + k] - bx;
        const std::string name = std::string("Page") + (columns[k].first ? columns[k].first : (k == 1 ? "Price" : "Rate"));
        f.add(box(name + "Box", bx, 0, bw, 14));
        if (columns[k].first)
            f.add(sumOf(name, bx + 2, 1, columns[k].first, columns[k].second, bold).sized(bw - 4, 0).aligned(Alignment::Right));
        else
            f.add(label(name, bx + 2, 1, "X", bold).sized(bw - 4, 0).aligned(Alignment::Center));
    }
}

void addSummary(ReportBand& s, const std::vector<double>& edges) {
    const ReportFont bold = formFont(kCell).withBold();
    // «Всего по накладной» under the columns of quantity and money.
    s.add(label("TotalCaption", edges[9] - 120, 1, "Всего по накладной", bold).sized(116, 0).aligned(Alignment::Right));
    const char* const totals[] = {"TotalQuantity", "TotalPrice", "TotalNet", "TotalRate", "TotalVat", "TotalWithVat"};
    for (std::size_t k = 0; k < 6; ++k) {
        const double bx = edges[9 + k];
        const double bw = edges[10 + k] - bx;
        s.add(box(std::string(totals[k]) + "Box", bx, 0, bw, 14));
        s.add(dataField(totals[k], bx + 2, 1, kFormRecord, totals[k], bold).sized(bw - 4, 0).aligned(k == 1 || k == 3 ? Alignment::Center : Alignment::Right));
    }
    const ReportFont f = formFont(kCell);
    double y = 24;
    s.add(label("RowsCaption", 0, y, "Товарная накладная имеет приложение на ______ листах и содержит", f));
    s.add(dataField("RowsWords", 330, y, kFormRecord, "RowsWords", f).sized(360, 0));
    s.add(label("RowsUnit", 700, y, "порядковых номеров записей", f));
    y += 18;
    s.add(label("PlacesCaption", 0, y, "Всего мест ________________________", f));
    s.add(label("NetMassCaption", 530, y, "Масса груза (нетто) _________________________", f));
    y += 14;
    s.add(label("GrossMassCaption", 530, y, "Масса груза (брутто) ________________________", f));
    y += 14;
    s.add(label("AttachmentCaption", 0, y, "Приложение (паспорта, сертификаты и т.п.) на ______ листах", f));
    y += 16;
    s.add(label("SumCaption", 0, y, "Всего отпущено на сумму", ReportFont(f).withBold()));
    s.add(dataField("SumWords", 150, y, kFormRecord, "SumWords", f).sized(370, 0).wrapped(true));
    s.add(horizontalLine("SumWordsRule", 150, y + 24, 370, 0));
    y += 32;
    signer(s, "Allowed", 0, y, "Отпуск разрешил", "Director");
    s.add(label("ProxyCaption", 540, y, "По доверенности № ____________ от «___» ____________ 20__ г.", f));
    y += 26;
    signer(s, "Accountant", 0, y, "Главный (старший) бухгалтер", "Accountant");
    s.add(label("ProxyIssuedCaption", 540, y, "выданной ____________________________________________________________", f));
    y += 26;
    signer(s, "Released", 0, y, "Отпуск груза произвел", nullptr);
    signer(s, "Accepted", 540, y, "Груз принял", nullptr);
    y += 26;
    s.add(label("SellerStamp", 0, y, "М.П.", formFont(kText)));
    s.add(label("SellerDate", 120, y, "«____» ______________ 20___ г.", f));
    signer(s, "Got", 540, y, "Груз получил грузополучатель", nullptr);
    y += 26;
    s.add(label("BuyerStamp", 540, y, "М.П.", formFont(kText)));
    s.add(label("BuyerDate", 660, y, "«____» ______________ 20___ г.", f));
    s.height = y + 16;
}

std::string partyText(const FormParty& p, const FormBank* bank) {
    std::string out = p.name;
    auto add = [&out](const std::string& what) {
        if (!what.empty()) out += (out.empty() ? "" : ", ") + what;
    };
    if (!p.inn.empty()) add("ИНН " + p.innKpp());
    add(p.address);
    if (!p.phone.empty()) add("тел. " + p.phone);
    if (bank && !bank->account.empty()) add("р/с " + bank->account);
    if (bank && !bank->bank.empty()) add("в " + bank->bank);
    if (bank && !bank->bic.empty()) add("БИК " + bank->bic);
    if (bank && !bank->correspondentAccount.empty()) add("к/с " + bank->correspondentAccount);
    return out;
}

// The words of a whole number of records, with a capital letter: "Шестьдесят".
std::string countInWords(std::size_t n) {
    RublesToWords("0");   // sets the masculine unit words; the unit word itself is cut off
    UnitWordOne = UnitWordFew = UnitWordMany = "";
    const std::string words = n == 0 ? std::string("ноль") : NumberToWords(std::to_string(n));
    return capitalised(words);
}

}  // namespace

ReportTemplate goodsWaybillTemplate() {
    ReportTemplate t = formTemplate("GoodsWaybillForm", "Товарная накладная", Orientation::Landscape);
    ReportBand& title = t.addBand(BandKind::Title, 276, "TitleBand");
    addTitle(title);
    ReportBand& header = t.addBand(BandKind::ColumnHeader, 0, "ColumnHeaderBand");
    ReportBand& detail = t.addBand(BandKind::Detail, 13, "DetailBand");
    addPageNumber(header, kWidth, 0, kSmall);
    FormTable table;
    table.width = kWidth;
    table.top = 12;
    table.headingHeight = 48;
    table.groupHeight = 16;
    table.numberHeight = 11;
    table.lineHeight = 13;
    table.headingFont = kSmall;
    table.lineFont = kCell;
    const std::vector<double> edges = addFormColumns(header, detail, kColumns, table);
    header.height = table.top + table.headingHeight + table.numberHeight;
    addPageTotals(t.addBand(BandKind::PageFooter, 16, "PageFooterBand"), edges);
    addSummary(t.addBand(BandKind::Summary, 0, "SummaryBand"), edges);
    return t;
}

LaidOutReport layOutGoodsWaybill(const ReportTemplate& tpl, const FormData& d) {
    FormRecord r;
    r.set("Okud", "0330212");
    r.set("Shipper", partyText(d.shipperIsSeller ? d.seller : d.shipper, d.shipperIsSeller ? &d.sellerBank : nullptr));
    r.set("Unit", "");
    r.set("Consignee", partyText(d.consignee, nullptr));
    r.set("Supplier", partyText(d.seller, &d.sellerBank));
    r.set("Payer", partyText(d.buyer, &d.buyerBank));
    r.set("Basis", d.basis);
    const FormParty& shipper = d.shipperIsSeller ? d.seller : d.shipper;
    r.set("ShipperOkpo", shipper.okpo);
    r.set("ConsigneeOkpo", d.consignee.okpo);
    r.set("SupplierOkpo", d.seller.okpo);
    r.set("PayerOkpo", d.buyer.okpo);
    r.set("Number", d.number);
    r.set("Date", d.date);
    Extended quantity = 0;
    for (const FormLine& l : d.lines) quantity += l.quantity;
    const bool allFree = d.totals.allExempt();
    r.set("TotalQuantity", quantityText(quantity));
    r.set("TotalPrice", "X");
    r.set("TotalNet", moneyText(d.totals.net()));
    r.set("TotalRate", "X");
    r.set("TotalVat", allFree ? std::string("без НДС") : moneyText(d.totals.vat()));
    r.set("TotalWithVat", moneyText(d.totals.gross()));
    r.set("RowsWords", countInWords(d.lines.size()));
    r.set("SumWords", moneyInWords(d.totals.gross()));
    r.set("Director", d.director);
    r.set("Accountant", d.sellerIsEntrepreneur ? std::string() : d.accountant);

    std::vector<FormRecord> rows;
    rows.reserve(d.lines.size());
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        const FormLine& l = d.lines[i];
        FormRecord row;
        row.set("Row", std::to_string(i + 1));
        row.set("Name", l.name);
        row.set("GoodsCode", l.code);
        row.set("UnitName", orDash(l.unitName));
        row.set("UnitCode", orDash(l.unitCode));
        row.set("Package", "");
        row.set("InOnePlace", "");
        row.set("Places", "");
        row.set("Gross", "");
        row.set("Quantity", quantityText(l.quantity));
        row.set("Price", moneyText(l.amounts.price));
        row.set("Net", moneyText(l.amounts.net));
        row.set("Rate", l.rate.exempt ? std::string("без НДС") : std::to_string(l.rate.percent));
        row.set("Vat", l.rate.exempt ? std::string("без НДС") : moneyText(l.amounts.vat));
        row.set("WithVat", moneyText(l.amounts.gross));
        // The plain values that the page's «Итого» adds up.
        row.set("QuantityValue", quantityText(l.quantity));
        row.set("NetValue", plainMoneyText(l.amounts.net));
        row.set("VatValue", plainMoneyText(l.rate.exempt ? 0 : l.amounts.vat));
        row.set("WithVatValue", plainMoneyText(l.amounts.gross));
        rows.push_back(std::move(row));
    }
    return layOutForm(tpl, r, rows);
}
