// Today's forms laid out: the numbered lines and columns with their dashes, totals and signatures of the VAT invoice, the УПД of both statuses, ТОРГ-12, the invoice for payment with its QR code read back from the page, and the filling from the invoice tables.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "data/text_format.h"
#include "documents/form_parts.h"
#include "documents/payment_invoice_form.h"
#include "documents/todays_forms.h"
#include "documents/vat_invoice_form.h"
#include "documents/waybill_form.h"
#include "print_fixture.h"
#include "report/report_painter.h"
#include "rules/document_requisites.h"
#include "rules/document_tables.h"
#include "support/barcode_reader.h"
#include "support/temp_dir.h"

namespace {

// A firm at 22 % and 10 %: one Russian good and one from China.
FormData sample(int lines = 2) {
    FormData d;
    d.number = "15";
    d.date = "03.01.2027";
    d.seller = {"ООО «Ромашка»", "г. Москва, ул. Ленина, 1", "7701234567", "770101001", "", ""};
    d.sellerBank = {"ПАО БАНК", "044525225", "30101810400000000225", "40702810900000000001"};
    d.director = "Иванов И. И.";
    d.accountant = "Петрова А. С.";
    d.buyer = {"ЗАО «Василек»", "г. Тверь, ул. Мира, 5", "6901000001", "", "", ""};
    d.consignee = d.buyer;
    for (int i = 0; i < lines; ++i) {
        FormLine l;
        l.code = std::to_string(100 + i);
        l.name = i % 2 ? "Краска" : "Гвозди";
        l.unitName = "шт";
        l.unitCode = "796";
        if (i % 2) {
            l.countryCode = "156";
            l.countryName = "КИТАЙ";
            l.declaration = "10702070/150324/0012345";
        }
        l.quantity = i % 2 ? 5 : 3;
        l.rate = LineVatRate::of(i % 2 ? 10 : 22);
        l.amounts = lineAmountsOfPrice(i % 2 ? 110.00L : 1220.00L, l.quantity, l.rate);
        d.addLine(l);
    }
    return d;
}

std::vector<std::string> texts(const LaidOutReport& r, const std::string& item) {
    std::vector<std::string> out;
    for (const ReportPage& p : r.pages)
        for (const PagePrimitive* x : p.findAll(item)) out.push_back(x->text);
    return out;
}

std::string text(const LaidOutReport& r, const std::string& item, std::size_t page = 0) {
    const PagePrimitive* p = r.pages.at(page).find(item);
    return p ? p->text : "<none>";
}

class TodaysForms : public ::testing::Test {
protected:
    TodaysForms() { setDecimalSeparator(','); }
    ~TodaysForms() override { setDecimalSeparator('.'); }
    TodaysFormTemplates forms;
    ReportTemplate& invoice = forms.at(0);
    ReportTemplate& upd = forms.at(1);
    ReportTemplate& torg12 = forms.at(2);
    ReportTemplate& bill = forms.at(3);
};

}  // namespace

TEST_F(TodaysForms, TheVatInvoiceNumbersEveryLineAndColumnAndDashesWhatARussianGoodLacks) {
    const LaidOutReport r = layOutVatInvoice(invoice, sample());
    EXPECT_EQ(r.orientation, Orientation::Landscape);
    const ReportPage& page = r.pages.at(0);
    for (const char* n : {"1", "1а", "1б", "2", "2а", "3", "4", "5", "6", "7", "8", "9", "10", "10а", "11", "12", "12а", "13"}) {
        bool found = false;
        for (const PagePrimitive& p : page.primitives) found = found || (p.item.rfind("Number", 0) == 0 && p.text == n);
        EXPECT_TRUE(found) << "column " << n;
    }
    for (const char* n : {"(1)", "(1а)", "(2)", "(2а)", "(2б)", "(3)", "(4)", "(5)", "(5а)", "(5б)", "(6)", "(6а)", "(6б)", "(7)", "(8)"}) {
        bool found = false;
        for (const PagePrimitive& p : page.primitives) found = found || p.text == n;
        EXPECT_TRUE(found) << "line " << n;
    }
    EXPECT_NE(text(r, "DecreeCaption").find("от 26 декабря 2011 г. № 1137"), std::string::npos);
    EXPECT_NE(text(r, "DecreeCaption").find("от 23 января 2026 г. № 26"), std::string::npos);
    EXPECT_EQ(text(r, "SellerInnKpp"), "7701234567/770101001");
    EXPECT_EQ(text(r, "BuyerInnKpp"), "6901000001");
    EXPECT_EQ(text(r, "Shipper"), "он же");
    EXPECT_EQ(text(r, "CorrectionNumber"), "—");
    EXPECT_EQ(text(r, "StateContract"), "—");
    EXPECT_EQ(text(r, "Currency"), "Российский рубль, 643");
    EXPECT_EQ(text(r, "ShipmentDocument"), "Товарная накладная; № п/п 1–2 № 15 от 03.01.2027");

    // The Russian good has no country and no declaration, the Chinese one both.
    EXPECT_EQ(texts(r, "CellCountryCode"), (std::vector<std::string>{"—", "156"}));
    EXPECT_EQ(texts(r, "CellCountryName"), (std::vector<std::string>{"—", "КИТАЙ"}));
    EXPECT_EQ(texts(r, "CellDeclaration"), (std::vector<std::string>{"—", "10702070/150324/0012345"}));
    EXPECT_EQ(texts(r, "CellExcise"), (std::vector<std::string>{"без акциза", "без акциза"}));
    EXPECT_EQ(texts(r, "CellTracedQuantity"), (std::vector<std::string>{"—", "—"}));
    // The worked examples: 1 220,00 × 3 at 22 % and 110,00 × 5 at 10 %.
    EXPECT_EQ(texts(r, "CellPrice"), (std::vector<std::string>{"1 000,00", "100,00"}));
    EXPECT_EQ(texts(r, "CellNet"), (std::vector<std::string>{"3 000,00", "500,00"}));
    EXPECT_EQ(texts(r, "CellRate"), (std::vector<std::string>{"22%", "10%"}));
    EXPECT_EQ(texts(r, "CellVat"), (std::vector<std::string>{"660,00", "50,00"}));
    EXPECT_EQ(texts(r, "CellGross"), (std::vector<std::string>{"3 660,00", "550,00"}));
    EXPECT_EQ(text(r, "TotalCaption"), "Всего к оплате (9)");
    EXPECT_EQ(text(r, "TotalNet"), "3 500,00");
    EXPECT_EQ(text(r, "TotalVat"), "710,00");
    EXPECT_EQ(text(r, "TotalGross"), "4 210,00");
    EXPECT_EQ(text(r, "TotalExcise"), "X");
    // The total sits under column 9.
    EXPECT_NEAR(page.find("TotalGrossBox")->rect.x, page.find("CellBoxGross")->rect.x, 0.01);
}

TEST_F(TodaysForms, SignaturesAreAnOrganisationsPairOrTheEntrepreneursLine) {
    FormData d = sample();
    LaidOutReport r = layOutVatInvoice(invoice, d);
    EXPECT_EQ(text(r, "SignLeftCaption"), "Руководитель организации или иное уполномоченное лицо");
    EXPECT_EQ(text(r, "SignLeftName"), "Иванов И. И.");
    EXPECT_EQ(text(r, "SignRightCaption"), "Главный бухгалтер или иное уполномоченное лицо");
    EXPECT_EQ(text(r, "SignRightName"), "Петрова А. С.");

    d.sellerIsEntrepreneur = true;
    d.sellerRegistration = "304500100012345 от 12.03.2004";
    r = layOutVatInvoice(invoice, d);
    EXPECT_EQ(text(r, "SignLeftCaption"), "Индивидуальный предприниматель или иное уполномоченное лицо");
    EXPECT_EQ(text(r, "SignRightCaption"), "");
    EXPECT_EQ(text(r, "SignRightName"), "304500100012345 от 12.03.2004");
    EXPECT_NE(text(r, "SignRightNameUnder").find("основной государственный регистрационный номер"), std::string::npos);
}

TEST_F(TodaysForms, ALongInvoiceRepeatsTheColumnHeadsAndNumbersItsPages) {
    const LaidOutReport r = layOutVatInvoice(invoice, sample(120));
    ASSERT_GE(r.pages.size(), 3u);
    const std::string count = std::to_string(r.pages.size());
    for (std::size_t p = 0; p + 1 < r.pages.size(); ++p) {
        EXPECT_NE(r.pages[p].find("HeadName"), nullptr) << "page " << p + 1;
        EXPECT_EQ(text(r, "PageNumber", p), "Лист " + std::to_string(p + 1));
        EXPECT_EQ(text(r, "PageCount", p), "из " + count);
    }
    EXPECT_EQ(texts(r, "CellRow").size(), 120u);
    EXPECT_EQ(texts(r, "CellRow").back(), "120");
}

TEST_F(TodaysForms, TheTransferDocumentHasItsStatusColumnAAndTransferLines) {
    FormData d = sample();
    LaidOutReport r = layOutTransferDocument(upd, d);
    EXPECT_EQ(text(r, "Status"), "1");
    EXPECT_EQ(text(r, "NumberGoodsCode"), "А");
    EXPECT_EQ(texts(r, "CellGoodsCode"), (std::vector<std::string>{"100", "101"}));
    std::vector<std::string> numbers;
    for (const ReportPage& p : r.pages)
        for (const PagePrimitive& x : p.primitives)
            if (!x.text.empty() && x.text.front() == '[') numbers.push_back(x.text);
    EXPECT_EQ(numbers, (std::vector<std::string>{"[8]", "[9]", "[10]", "[15]", "[11]", "[16]", "[12]", "[17]", "[13]",
                                                 "[18]", "[14]", "[19]"}));
    EXPECT_EQ(text(r, "SellerSubject", r.pages.size() - 1), "ООО «Ромашка», ИНН/КПП 7701234567/770101001");

    // A seller without VAT: status 2, every line and the total «без НДС».
    d = FormData{};
    d.number = "3";
    d.sellerPaysVat = false;
    FormLine l;
    l.name = "Услуга";
    l.quantity = 2;
    l.rate = LineVatRate::none();
    l.amounts = lineAmountsOfPrice(500.00L, 2, l.rate);
    d.addLine(l);
    r = layOutTransferDocument(upd, d);
    EXPECT_EQ(text(r, "Status"), "2");
    EXPECT_EQ(texts(r, "CellRate"), (std::vector<std::string>{"без НДС"}));
    EXPECT_EQ(texts(r, "CellVat"), (std::vector<std::string>{"без НДС"}));
    EXPECT_EQ(texts(r, "CellGross"), (std::vector<std::string>{"1 000,00"}));
    EXPECT_EQ(texts(r, "TotalVat"), (std::vector<std::string>{"без НДС"}));
    EXPECT_EQ(texts(r, "CellUnitName"), (std::vector<std::string>{"—"}));
}

TEST_F(TodaysForms, TheWaybillIsTorg12WithFifteenNumberedColumns) {
    const LaidOutReport r = layOutGoodsWaybill(torg12, sample());
    EXPECT_EQ(text(r, "Okud"), "0330212");
    std::vector<std::string> numbers;
    for (const PagePrimitive& p : r.pages[0].primitives)
        if (p.kind == PagePrimitive::Kind::Text && p.item.rfind("Number", 0) == 0 && p.item != "Number")
            numbers.push_back(p.text);
    std::vector<std::string> expected;
    for (int i = 1; i <= 15; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(texts(r, "CellWithVat"), (std::vector<std::string>{"3 660,00", "550,00"}));
    EXPECT_EQ(text(r, "TotalWithVat"), "4 210,00");
    EXPECT_EQ(text(r, "RowsWords"), "Два");
    EXPECT_EQ(text(r, "SumWords"), "Четыре тысячи двести десять рублей 00 копеек");
}

namespace {

}  // namespace

TEST_F(TodaysForms, TheInvoiceForPaymentTotalsPerRateAndItsCodeReadsBackFromThePage) {
    FormData d = sample();
    d.seller.name = "ООО «Ромашка|Лютик»";
    const LaidOutReport r = layOutPaymentInvoice(bill, d);
    EXPECT_EQ(text(r, "Title"), "Счет на оплату № 15 от 03.01.2027");
    EXPECT_EQ(text(r, "TotalCaption1"), "Итого:");
    EXPECT_EQ(text(r, "TotalValue1"), "4 210,00");
    EXPECT_EQ(text(r, "TotalCaption2"), "В том числе НДС 22%:");
    EXPECT_EQ(text(r, "TotalValue2"), "660,00");
    EXPECT_EQ(text(r, "TotalCaption3"), "В том числе НДС 10%:");
    EXPECT_EQ(text(r, "TotalValue3"), "50,00");
    EXPECT_EQ(text(r, "TotalCaption4"), "Всего к оплате:");
    EXPECT_EQ(text(r, "TotalValue4"), "4 210,00");
    EXPECT_EQ(text(r, "Count"), "Всего наименований 2, на сумму 4 210,00 руб.");
    EXPECT_EQ(text(r, "Words"), "Четыре тысячи двести десять рублей 00 копеек");

    const ReportPage& last = r.pages.back();
    ASSERT_NE(last.find("PaymentQr"), nullptr);
    TempDir dir;
    const std::string png = dir.file("bill.png");
    ASSERT_TRUE(pageImage(r, static_cast<int>(r.pages.size()) - 1, 200).save(QString::fromStdString(png)));
    EXPECT_EQ(payloadFields(readSymbol(png)),
              (std::vector<std::string>{"ST00012", "Name=ООО «Ромашка Лютик»", "PersonalAcc=40702810900000000001",
                                        "BankName=ПАО БАНК", "BIC=044525225", "CorrespAcc=30101810400000000225",
                                        "Sum=421000", "Purpose=Оплата по счету № 15 от 03.01.2027, в т.ч. НДС 22% 660-00, НДС 10% 50-00",
                                        "PayeeINN=7701234567", "KPP=770101001"}));
    EXPECT_EQ(text(r, "QrNote", r.pages.size() - 1), "");
}

TEST_F(TodaysForms, WrongBankDetailsLeaveTheCodeOutWithANoteAndAFreeSaleSaysSo) {
    FormData d = sample();
    d.sellerBank.correspondentAccount = "3010181040000000022";
    LaidOutReport r = layOutPaymentInvoice(bill, d);
    EXPECT_EQ(r.pages.back().find("PaymentQr"), nullptr);
    EXPECT_NE(text(r, "QrNote", r.pages.size() - 1).find("корреспондентский счет"), std::string::npos);

    d = sample(1);
    d.sellerPaysVat = false;
    d.lines.clear();
    d.totals = {};
    FormLine l;
    l.name = "Гвозди";
    l.quantity = 1;
    l.rate = LineVatRate::none();
    l.amounts = lineAmountsOfPrice(100.00L, 1, l.rate);
    d.addLine(l);
    r = layOutPaymentInvoice(bill, d);
    EXPECT_EQ(text(r, "TotalCaption2"), "Без налога (НДС)");
    EXPECT_EQ(text(r, "TotalCaption3"), "Всего к оплате:");
    EXPECT_NE(r.pages.back().find("PaymentQr")->text.find("Purpose=Оплата по счету № 15 от 03.01.2027, НДС не облагается"),
              std::string::npos);
}

TEST_F(TodaysForms, EveryFormTakesTheFontSettingsButTheCodeIsNoText) {
    ASSERT_EQ(forms.size(), todaysForms().size());
    int texts = 0;
    bill.forEachTextItem([&](ReportItem& i) {
        ++texts;
        EXPECT_NE(i.kind, ItemKind::QrCode);
    });
    EXPECT_GT(texts, 20);
}

class FormFilling : public PrintFixture {};

TEST_F(FormFilling, TheTablesGiveTheSellerTheBuyerAndTheStoredLineSums) {
    putFirmAndClient();
    putInvoice(1, 11, "3", {{"1220", "3", "22"}, {"999.99", "7", "22"}, {"0.5", "1", ""}});
    putInvoice(2, 12, "", {{"10", "1", "20"}});
    open();
    InvoiceRules rules(dm, dir.dir());
    goToInvoice(1);
    FormData d = currentInvoiceFormData(rules, &clientGrid);
    EXPECT_EQ(d.number, "11");
    EXPECT_EQ(d.seller.name, "ООО «Ромашка»");
    EXPECT_EQ(d.seller.inn, "7701234567");
    EXPECT_FALSE(d.sellerIsEntrepreneur);
    EXPECT_EQ(d.sellerBank.bic, "044525225");
    EXPECT_EQ(d.buyer.name, "ЗАО «Василек»");
    EXPECT_EQ(d.buyer.address, "г. Тверь, ул. Мира, 5");
    EXPECT_EQ(d.basis, "Договор № 7/24 от 01.02.2024");
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[1].amounts.gross, 699993);
    EXPECT_EQ(d.lines[1].amounts.vat, 126228);
    EXPECT_EQ(d.lines[1].amounts.price, 81966);
    EXPECT_EQ(d.lines[2].rate, LineVatRate::of(0));
    EXPECT_EQ(d.lines[0].countryName, "");   // Россия
    EXPECT_EQ(d.lines[0].declaration, "");
    EXPECT_EQ(gridLog, (std::vector<std::string>{"clients detach", "clients reattach"}));

    // The next invoice names no client: its buyer is empty, not the last one's.
    goToInvoice(2);
    d = currentInvoiceFormData(rules, &clientGrid);
    EXPECT_EQ(d.number, "12");
    EXPECT_EQ(d.buyer.name, "");
    EXPECT_EQ(d.buyer.inn, "");
    EXPECT_EQ(d.basis, "");
    const LaidOutReport r = layOutVatInvoice(TodaysFormTemplates().at(0), d);
    EXPECT_EQ(r.pages[0].find("Buyer")->text, "");
    EXPECT_EQ(r.pages[0].find("BuyerInnKpp")->text, "");
}

TEST_F(FormFilling, LinesWithoutAUnitOrACountryAreListed) {
    FormData d = sample(3);
    d.lines[0].unitName.clear();
    d.lines[0].unitCode.clear();
    d.lines[2].countryUnknown = true;
    EXPECT_EQ(missingLineData(d),
              "Не указана единица измерения в строках 1: в ее графах будет прочерк.\n"
              "Не указана страна происхождения в строках 3: в ее графах будет прочерк, как у российского товара.");
    EXPECT_EQ(missingLineData(sample(3)), "");
}

TEST_F(TodaysForms, EachFormIsTitledByItsDocumentNumberAndDateAndAuthoredByTheFirm) {
    const FormData d = sample();
    for (std::size_t form = 0; form < forms.size(); ++form) {
        const LaidOutReport r = forms.layOut(form, d);
        EXPECT_EQ(r.title, std::string(todaysForms()[form].document) + " № " + d.number + " от " + d.date);
        EXPECT_EQ(r.author, d.seller.name);
    }
}

TEST_F(FormFilling, TheFurtherRequisitesAndTheClassifiersReachTheForms) {
    putFirmAndClient();
    putInvoice(1, 11, "3", {{"100", "2", "22"}, {"50", "1", "22"}});
    createMissingDocumentTables(dir.dir());
    open();
    saveFirmData(dm, {{"ВИД", "И"}, {"РЕЖИМ", std::string(regimeCode(TaxRegime::SimplifiedExempt))},
                      {"ОГРН", "304500116000157"}, {"ДАТА_ОГРН", "12.08.2002"}, {"ЮР_АДРЕС", "г. Химки, ул. Заводская, 8"},
                      {"ОКПО", "0123456789"}});
    saveClientData(dm, 3, {{"КПП", "690101001"}, {"ГРУЗОПОЛ", "ООО «Склад»"}, {"ГРУЗ_АДР", "г. Тверь, ул. Складская, 1"}});
    saveInvoiceData(dm, 1, {{"ПЛАТ_НОМ", "12"}, {"ПЛАТ_ДАТА", "01.03.2027"}, {"ДОГ_НОМ", "15"}, {"ДОГ_ДАТА", "10.01.2027"},
                            {"ГОСКОНТР", "1234567890"}});
    goToInvoice(1);
    // A unit by one of its other names and a country by its own; a unit no classifier knows.
    TTable& lines = dm.Table7;
    const std::pair<const char*, const char*> typed[] = {{"штук", "Китай"}, {"бочка", "Россия"}};
    lines.first();
    for (const auto& [unit, country] : typed) {
        lines.edit();
        lines.fieldByName("ЕД_ИЗМ").setAsString(unit);
        lines.fieldByName("СТРАНА").setAsString(country);
        lines.post();
        lines.next();
    }
    InvoiceRules rules(dm, dir.dir());
    const FormData d = currentInvoiceFormData(rules, &clientGrid);
    EXPECT_TRUE(d.sellerIsEntrepreneur);
    EXPECT_FALSE(d.sellerPaysVat);
    EXPECT_EQ(d.sellerRegistration, "№ 304500116000157 от 12.08.2002");
    EXPECT_EQ(d.seller.address, "г. Химки, ул. Заводская, 8");
    EXPECT_EQ(d.buyer.kpp, "690101001");
    EXPECT_EQ(d.consignee.name, "ООО «Склад»");
    EXPECT_EQ(d.consignee.address, "г. Тверь, ул. Складская, 1");
    EXPECT_EQ(d.paymentDocument, "№ 12 от 01.03.2027");
    EXPECT_EQ(d.basis, "Договор № 15 от 10.01.2027");
    EXPECT_EQ(d.stateContract, "1234567890");
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[0].unitCode, "796");
    EXPECT_EQ(d.lines[0].unitName, "шт");
    EXPECT_EQ(d.lines[0].countryCode, "156");
    EXPECT_EQ(d.lines[0].rate, LineVatRate::none());
    EXPECT_EQ(d.lines[1].unitCode, "");
    EXPECT_NE(missingLineData(d).find("2 («бочка»)"), std::string::npos) << missingLineData(d);
    // The waybill's code boxes carry the firm's ОКПО as shipper and supplier.
    const LaidOutReport torg12 = layOutGoodsWaybill(TodaysFormTemplates().at(2), d);
    EXPECT_EQ(text(torg12, "SupplierOkpo"), "0123456789");
    EXPECT_EQ(text(torg12, "ShipperOkpo"), "0123456789");
    // The transfer document of a firm without VAT is of status 2.
    const LaidOutReport upd = layOutTransferDocument(TodaysFormTemplates().at(1), d);
    EXPECT_EQ(text(upd, "Status"), "2");
}

TEST_F(TodaysForms, EveryPageOfTheWaybillEndsWithTheTotalsOfItsOwnLines) {
    const FormData d = sample(120);
    const LaidOutReport r = layOutGoodsWaybill(torg12, d);
    ASSERT_GT(r.pages.size(), 2u);
    std::size_t seen = 0;
    for (const ReportPage& page : r.pages) {
        const auto rows = page.findAll("CellRow");
        if (rows.empty()) continue;
        std::int64_t net = 0, vat = 0, gross = 0;
        for (const PagePrimitive* row : rows) {
            const FormLine& l = d.lines.at(std::stoul(row->text) - 1);
            net += l.amounts.net;
            vat += l.amounts.vat;
            gross += l.amounts.gross;
        }
        seen += rows.size();
        ASSERT_NE(page.find("PageNetValue"), nullptr) << "page " << page.number;
        EXPECT_EQ(page.find("PageTotalCaption")->text, "Итого");
        EXPECT_EQ(page.find("PageNetValue")->text, moneyText(net)) << "page " << page.number;
        EXPECT_EQ(page.find("PageVatValue")->text, moneyText(vat)) << "page " << page.number;
        EXPECT_EQ(page.find("PageWithVatValue")->text, moneyText(gross)) << "page " << page.number;
    }
    EXPECT_EQ(seen, d.lines.size());
    EXPECT_EQ(text(r, "TotalWithVat", r.pages.size() - 1), moneyText(d.totals.gross()));
}
