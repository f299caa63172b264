// Tests of the document buttons of the invoice tab: the invoice and the waybill in the print preview, PDF files from it, and what stops them (no client, a total beyond words, a print table held by another program).
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app_fixture.h"
#include "data/record_store.h"
#include "data/text_format.h"
#include "documents/invoice_report.h"
#include "printing/preview_window.h"
#include "support/other_program.h"
#include "widgets/db_grid.h"

namespace {

using Texts = std::vector<std::string>;

class DocumentsTest : public AppFixture {
protected:
    DocumentsTest() {
        put("post_r.dbf", {{{"ПОСТАВЩИК", "ООО «Ромашка»"}, {"РУКОВОДИТ", "Иванов И. И."}}});
        put("client.DBF", {{{"КОД_КЛ", "3"}, {"КЛИЕНТ", "ЗАО «Василек»"}, {"ГОРОД", "Тверь"}}});
    }
    // An invoice with the client 3 (or none), and its lines.
    void putInvoice(int key, int number, bool client, const std::vector<Row>& lines) {
        Row header = invoice(key, number);
        header.push_back({"ДАТА_РАЗ", "05.03.2024"});
        if (client) header.push_back({"КОД_КЛ", "3"});
        put("sv_zakaz.DBF", {header});
        put("zakaz.DBF", lines);
    }

    // What a press of `button` showed in the preview: its title and pages, as seen from inside.
    struct Shown {
        bool previewed = false;
        QString title;
        std::vector<ReportPage> pages;
        QString proposedFile;
    };
    Shown press(QAbstractButton* button, const std::function<void(ReportPreview&)>& inside = {}) {
        Shown shown;
        ModalDriver driver([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            if (preview) {
                shown.previewed = true;
                shown.title = preview->windowTitle();
                shown.pages = preview->report().pages;
                shown.proposedFile = preview->proposedFileName();
                if (inside) inside(*preview);
            }
            w->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return shown;
    }
};

TEST_F(DocumentsTest, TheInvoiceButtonAndItsIconShowTheInvoiceInThePreview) {
    putInvoice(5, 12, true, {line(5, "7", "10.00"), line(5, "2", "11", "10")});
    start();
    EXPECT_TRUE(tab().Button7->isEnabled());
    EXPECT_TRUE(tab().SpeedButton10->isEnabled());

    const Shown shown = press(tab().Button7);
    ASSERT_TRUE(shown.previewed);
    EXPECT_EQ(shown.title, QStringLiteral("Предварительный просмотр: Счет-фактура 12"));
    EXPECT_EQ(shown.proposedFile, QStringLiteral("Счет-фактура 12.pdf"));
    ASSERT_EQ(shown.pages.size(), 1u);
    const ReportPage& page = shown.pages[0];
    EXPECT_EQ(page.find("QRLabel51")->text, "12");
    EXPECT_EQ(page.find("QRLabel44")->text, "девяносто два рубля  ");
    EXPECT_EQ(page.find("BuyerField")->text, "ЗАО «Василек»");
    EXPECT_EQ(page.find("SupplierField")->text, "ООО «Ромашка»");
    EXPECT_EQ(page.findAll("LineGross").size(), 2u);
    EXPECT_TRUE(messages.empty());
    // The recomputation came first and is stored.
    EXPECT_EQ(column("sv_zakaz.DBF", "СУМ_С_НДС"), Texts{"92"});
    EXPECT_EQ(tab().DBGrid5->dataSource(), &dm().DataSource7);
    EXPECT_EQ(find<DBGrid>("DBGrid4")->dataSource(), &dm().DataSource5);

    EXPECT_TRUE(press(tab().SpeedButton10).previewed);
}

TEST_F(DocumentsTest, FromThePreviewAPdfIsSavedAndWithoutAPrinterPrintingSaysWhy) {
    putInvoice(5, 12, true, {line(5, "7", "10.00")});
    start();
    const std::string pdf = dir.file("Счет-фактура 12.pdf");
    const Shown shown = press(tab().Button7, [&](ReportPreview& preview) {
        preview.printerInstalled = [] { return false; };
        preview.findChild<QAction*>("printAction")->trigger();
        preview.choosePdfPath = [&](const QString&) { return QString::fromStdString(dir.file("нет такой папки/x.pdf")); };
        preview.findChild<QAction*>("pdfAction")->trigger();
        preview.choosePdfPath = [&](const QString&) { return QString::fromStdString(pdf); };
        preview.findChild<QAction*>("pdfAction")->trigger();
    });
    ASSERT_TRUE(shown.previewed);
    const Texts errors = messages.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Принтер не установлен"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Не удалось сохранить"), std::string::npos) << errors[1];
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
}

TEST_F(DocumentsTest, AnInvoiceWithoutAClientGivesTheMessageAndNoPreview) {
    putInvoice(5, 12, false, {line(5, "7", "10.00")});
    start();
    EXPECT_FALSE(press(tab().Button7).previewed);
    EXPECT_EQ(messages.messages(), Texts{" Не внесен код клиента! "});
    EXPECT_EQ(column("sv_zakaz.DBF", "СУМ_С_НДС"), Texts{"70"});
}

TEST_F(DocumentsTest, TheWaybillButtonAndItsIconPrepareTheCurrentInvoiceWithoutAMessage) {
    putInvoice(5, 12, true, {line(5, "7", "10.00")});
    putInvoice(6, 13, false, {line(6, "4", "3", "0")});
    start();
    EXPECT_TRUE(tab().Button6->isEnabled());
    EXPECT_TRUE(tab().SpeedButton9->isEnabled());
    ASSERT_TRUE(press(tab().Button7).previewed);

    goToInvoice(6);
    const Shown shown = press(tab().Button6);
    ASSERT_TRUE(shown.previewed);
    EXPECT_EQ(shown.title, QStringLiteral("Предварительный просмотр: Накладная 13"));
    EXPECT_EQ(shown.proposedFile, QStringLiteral("Накладная 13.pdf"));
    const ReportPage& page = shown.pages.at(0);
    EXPECT_EQ(page.find("QRLabel51")->text, "13");
    EXPECT_EQ(page.find("ReportTitle")->text, "Накладная №");
    EXPECT_EQ(page.findAll("LineGross").size(), 1u);
    EXPECT_EQ(page.find("LineGross")->text, "12");
    EXPECT_EQ(page.find("BuyerField")->text, "");
    EXPECT_TRUE(messages.empty());

    EXPECT_EQ(press(tab().SpeedButton9).title, QStringLiteral("Предварительный просмотр: Накладная 13"));
}

TEST_F(DocumentsTest, ATotalBeyondTheWordsIsAClearErrorWithoutAPreview) {
    putInvoice(5, 12, true, {line(5, "30", "99999999")});
    start();
    EXPECT_FALSE(press(tab().Button7).previewed);
    const Texts errors = messages.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("2999999970"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("прописью"), std::string::npos) << errors[0];
}

TEST_F(DocumentsTest, APrintTableHeldByAnotherProgramStopsTheButtonAndKeepsWhatWasTyped) {
    putInvoice(5, 12, true, {line(5, "", "10.00")});
    start();
    DBGrid* grid = tab().DBGrid5;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 5));
    typeText(grid, QStringLiteral("7"));
    {
        OtherProgram other(dir.file("FACTURA.DBF"), OpenMode::Exclusive);
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(press(tab().Button7).previewed);
        ASSERT_EQ(messages.errors().size(), 1u);
        EXPECT_EQ(messages.errors()[0], "Таблица FACTURA.DBF открыта другой программой монопольно");
    }
    EXPECT_EQ(column("zakaz.DBF", "КОЛ_ВО"), Texts{"7"});
    EXPECT_EQ(column("sv_zakaz.DBF", "СУМ_С_НДС"), Texts{"70"});
    messages.clear();
    EXPECT_TRUE(press(tab().Button7).previewed);
    EXPECT_TRUE(messages.empty());
}

}  // namespace

TEST_F(DocumentsTest, TodaysFormsAreOneClickAwayInTheMenuBesideTheDocumentButtons) {
    putInvoice(5, 12, false, {line(5, "7", "10.00", "22"), line(5, "2", "11", "10")});
    start();
    auto* button = find<QToolButton>("ButtonForms");
    ASSERT_NE(button, nullptr);
    const QList<QAction*> actions = button->menu()->actions();
    ASSERT_EQ(actions.size(), 4);
    const char* const titles[] = {"Счет-фактура 12", "УПД 12", "ТОРГ-12 12", "Счет на оплату 12"};
    for (int i = 0; i < 4; ++i) {
        Shown shown;
        ModalDriver driver([&](QWidget* w) {
            if (auto* preview = qobject_cast<ReportPreview*>(w)) {
                shown.previewed = true;
                shown.title = preview->windowTitle();
                shown.pages = preview->report().pages;
            }
            w->close();
        });
        actions[i]->trigger();
        ASSERT_TRUE(shown.previewed) << i;
        EXPECT_EQ(shown.title, QStringLiteral("Предварительный просмотр: ") + QString::fromUtf8(titles[i]));
        // Without a client the buyer is empty, and the lines are the invoice's.
        if (i < 2) {
            EXPECT_EQ(shown.pages[0].find("Buyer")->text, "");
            EXPECT_EQ(shown.pages[0].findAll("CellGross").size(), 2u);
            EXPECT_EQ(shown.pages[0].findAll("CellGross")[0]->text, "70.00");
        }
    }
    // The line table shows the invoice's lines again afterwards; the lines typed without a
    // country were told before each form.
    EXPECT_EQ(tab().DBGrid5->dataSource(), &dm().DataSource7);
    ASSERT_EQ(messages.log.size(), 4u);
    EXPECT_EQ(messages.log[0].text,
              "Не указана страна происхождения в строках 1, 2: в ее графах будет прочерк, как у российского товара.");
}
