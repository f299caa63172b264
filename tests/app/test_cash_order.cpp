// Tests of "Кассовый ордер" on the invoice tab: the order filled from the current invoice into the preview, its date, its OKPO code, its failures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "app_fixture.h"
#include "data/table.h"
#include "documents/cash_order_report.h"
#include "printing/preview_window.h"
#include "rules/document_requisites.h"
#include "widgets/date_edit.h"
#include "widgets/db_grid.h"
#include "widgets/settings_store.h"

namespace {

class CashOrderButtonTest : public AppFixture {
protected:
    struct Shown {
        LaidOutReport pages;
        QString document;
        QString number;
    };

    // Invoice 3 (number 12, of 05.03.2024, to "ЗАО Лютик") with one line of 2 × 500.75 at 20 %,
    // another invoice, the firm; the program started with the previews caught.
    void startWithAnInvoice(const std::string& price = "500.75") {
        Row header = invoice(3, 12);
        header.push_back({"ДАТА_РАЗ", "05.03.2024"});
        header.push_back({"КЛИЕНТ", "ЗАО Лютик"});
        put("sv_zakaz.DBF", {header, invoice(4, 13)});
        put("zakaz.DBF", {line(3, "2", price), line(4, "1", "1")});
        put("post_r.dbf", {{{"ПОСТАВЩИК", "ООО Ромашка"}, {"БУХГАЛТЕР", "Петрова"}, {"КАССИР", "Сидорова"}}});
        start();
        tab().previewDocument = [this](LaidOutReport pages, const QString& document, const QString& number) {
            shown.emplace_back(Shown{std::move(pages), document, number});
        };
    }
    static std::string textOf(const Shown& s, const char* item) {
        const PagePrimitive* p = s.pages.pages.at(0).find(item);
        return p ? p->text : "<none>";
    }

    std::vector<Shown> shown;
};

TEST_F(CashOrderButtonTest, TheButtonAndItsIconShowTheOrderOfTheCurrentInvoiceWithTheOrderDate) {
    startWithAnInvoice();
    EXPECT_TRUE(tab().Button5->isEnabled());
    EXPECT_TRUE(tab().SpeedButton6->isEnabled());
    tab().DateEdit1->setText(QStringLiteral("20.03.2024"));

    QTest::mouseClick(tab().Button5, Qt::LeftButton);
    QTest::mouseClick(tab().SpeedButton6, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
    ASSERT_EQ(shown.size(), 2u);
    for (const Shown& s : shown) {
        EXPECT_EQ(s.document, QStringLiteral("Кассовый ордер"));
        EXPECT_EQ(s.number, QStringLiteral("12"));
        ASSERT_EQ(s.pages.pages.size(), 1u);
        EXPECT_EQ(textOf(s, "QRLabel70"), "ООО Ромашка");
        EXPECT_EQ(textOf(s, "QRLabel46"), "20.03.2024");
        EXPECT_EQ(textOf(s, "QRLabel51"), "20.03.2024");
        EXPECT_EQ(textOf(s, "QRLabel47"), "1001.5");
        EXPECT_EQ(textOf(s, "QRLabel40"), "ЗАО Лютик");
        EXPECT_EQ(textOf(s, "QRLabel41"), "оплата счета № 12            от 05.03.2024");
        EXPECT_EQ(textOf(s, "QRLabel9"), " в т.ч. НДС 20 % 166.92 руб.");
        EXPECT_EQ(textOf(s, "QRDBText2"), "Сидорова");
        EXPECT_EQ(textOf(s, "QRLabel14"), InvoiceTab::kDefaultOkpo);
    }
    // "Сумма" ran first: the total is stored, the lines are shown again, on the same invoice.
    EXPECT_EQ(header("ЗАКАЗ"), "3");
    EXPECT_EQ(header("СУМ_С_НДС"), "1001.5");
    EXPECT_EQ(tab().DBGrid5->dataSource(), &dm().DataSource7);
    EXPECT_EQ(viewColumn(dm().Table7, "СУММА"), (std::vector<std::string>{"1001.5"}));
}

TEST_F(CashOrderButtonTest, TheOkpoCodeIsASettingOf8Or10DigitsAndAnyOtherValueIsToldAndNotPrinted) {
    // A store of this test's own: tests that run beside it print the default.
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(application + QStringLiteral("-okpo"));
    struct Case {
        std::string stored;
        std::string printed;
        std::string told;   // a part of the message, or "" for none
    };
    const std::string huge(10 * 1024 * 1024, '7');
    const Case cases[] = {
        {"87654321", "87654321", ""},
        {"0123456789", "0123456789", ""},
        {"", "", ""},
        {"1234567", "", "в значении «1234567» их 7"},
        {"123456789", "", "в значении «123456789» их 9"},
        {"12-345678", "", "значение «12-345678» содержит не только цифры"},
        {"ОКПО 1234567890ещё", "", "значение «ОКПО 1234567890…» содержит не только цифры"},
        {huge, "", "в значении «77777777777777777777…» их 10485760"},
    };
    startWithAnInvoice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.substr(0, 30));
        {
            SettingsStore store;
            store.writeString(QStringLiteral("documents"), QStringLiteral("okpo"), QString::fromStdString(c.stored));
        }
        shown.clear();
        messages.log.clear();
        tab().Button5->click();
        ASSERT_EQ(shown.size(), 1u) << "the order is shown";
        EXPECT_EQ(textOf(shown[0], "QRLabel14"), c.printed);
        if (c.told.empty()) {
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
            continue;
        }
        ASSERT_EQ(messages.errors().size(), 1u);
        const std::string told = messages.errors()[0];
        EXPECT_EQ(told.rfind("Настройка documents/okpo (файл ", 0), 0u) << told;
        EXPECT_NE(told.find("): код ОКПО должен состоять из 8 или 10 цифр, а " + c.told +
                            ". На кассовом ордере код не печатается."),
                  std::string::npos)
            << told;
        EXPECT_LT(told.size(), 400u);
    }
    {
        SettingsStore store;
        store.removeGroup(QStringLiteral("documents"));
    }
    QCoreApplication::setApplicationName(application);
}

TEST_F(CashOrderButtonTest, TheOrderOpensInThePreview) {
    startWithAnInvoice();
    tab().previewDocument = [this](LaidOutReport pages, const QString& document, const QString& number) {
        previewReport(std::move(pages), document, number, &form());
    };
    std::optional<QString> file;
    int pages = 0;
    ModalDriver driver([&](QWidget* w) {
        if (auto* preview = qobject_cast<ReportPreview*>(w)) {
            file = preview->proposedFileName();
            pages = preview->pageCount();
        }
        w->close();
    });
    tab().Button5->click();
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(file, QStringLiteral("Кассовый ордер 12.pdf"));
    EXPECT_EQ(pages, 1);
}

TEST_F(CashOrderButtonTest, ATotalBeyondTheWordsIsSaidAndNothingIsShown) {
    startWithAnInvoice("99999999");
    dm().Table7.first();
    dm().Table7.edit();
    dm().Table7.fieldByName("КОЛ_ВО").setAsString("22");
    dm().Table7.post();
    tab().Button5->click();
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_EQ(messages.errors()[0], "Сумма 2199999978.00 не может быть записана прописью: она больше 2147483647.99");
    // What "Сумма" did stays done.
    EXPECT_EQ(header("СУМ_С_НДС"), "2199999978");
}

TEST_F(CashOrderButtonTest, WithoutAnyInvoiceItStopsAtTheConversionOfTheKey) {
    start();
    tab().previewDocument = [this](LaidOutReport pages, const QString& document, const QString& number) {
        shown.emplace_back(Shown{std::move(pages), document, number});
    };
    tab().Button5->click();
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_EQ(messages.errors()[0], "'' is not a valid integer value");
}

}  // namespace

TEST_F(CashOrderButtonTest, TheFirmsOwnOkpoCodeComesBeforeTheSetting) {
    startWithAnInvoice();
    saveFirmData(dm(), {{"ОКПО", "11223344"}});
    tab().Button5->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(textOf(shown[0], "QRLabel14"), "11223344");
    EXPECT_TRUE(messages.empty());
}
