// Tests of the report font settings window "Настройка": its controls and place, the faces and size changes it gives the templates.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <map>
#include <utility>

#include "app_fixture.h"
#include "documents/cash_order_report.h"
#include "invoices/font_settings_window.h"
#include "documents/invoice_report.h"
#include "documents/waybill_report.h"
#include "invoices/menu_tab.h"
#include "report/report_fonts.h"
#include "widgets/font_list.h"
#include "widgets/spin_edit.h"

namespace {

class FontSettingsTest : public AppFixture {
protected:
    // Starts the program and opens the window from the menu tab.
    void open() {
        start();
        form().PageControl1->setCurrentWidget(form().menuTab());
        QTest::mouseClick(form().menuTab()->Button17, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }
    TForm3& window() const { return program->fontSettings(); }
    void setChange(SpinEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        pressKey(field, Qt::Key_Delete);
        typeText(field, text);
    }
    ReportTemplate& invoiceTemplate() const { return program->invoiceTemplate().QuickReport; }
    ReportTemplate& waybillTemplate() const { return program->waybillTemplate().QuickReport; }
    ReportTemplate& cashOrderTemplate() const { return program->cashOrderTemplate().QuickReport; }
    // Every text item's font, in the template's order.
    static std::vector<ReportFont> fontsOf(ReportTemplate& t) {
        std::vector<ReportFont> out;
        t.forEachTextItem([&](ReportItem& i) { out.push_back(i.font); });
        return out;
    }
};

TEST_F(FontSettingsTest, TheWindowHasItsControlsAtTheirPlacesWithTheirCaptionsAndInitialValues) {
    open();
    TForm3& w = window();
    EXPECT_EQ(Form3, &w);
    EXPECT_EQ(w.objectName(), QStringLiteral("Form3"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Настройка"));
    EXPECT_FALSE(w.isModal());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().size() == QSize(256, 280); }));
    EXPECT_EQ(w.frameGeometry().size(), QSize(256, 280));
    EXPECT_EQ(w.font(), form().font());

    const QString sizeCaption = QStringLiteral("Увеличить р-р шрифта на") + QString(20, ' ') + QStringLiteral("пт");
    EXPECT_EQ(w.GroupBox1->title(), QStringLiteral(" Шрифты для отчетов "));
    EXPECT_EQ(w.GroupBox1->geometry(), QRect(8, 8, 233, 209));
    const QColor teal(0, 128, 128);
    EXPECT_EQ(w.GroupBox1->palette().color(QPalette::WindowText), teal);
    struct Placed {
        QWidget* widget;
        const char* name;
        QWidget* parent;
        QPoint at;
        int width;
    };
    const Placed placed[] = {
        {w.FontComboBox1, "FontComboBox1", w.GroupBox1, {16, 24}, 201}, {w.Label3, "Label3", w.GroupBox1, {16, 48}, 0},
        {w.RxSpinEdit1, "RxSpinEdit1", w.GroupBox1, {154, 48}, 41},     {w.Button1, "Button1", w.GroupBox1, {16, 74}, 201},
        {w.FontComboBox2, "FontComboBox2", w.GroupBox1, {16, 120}, 201}, {w.Label1, "Label1", w.GroupBox1, {16, 144}, 0},
        {w.RxSpinEdit2, "RxSpinEdit2", w.GroupBox1, {154, 144}, 41},    {w.Button2, "Button2", w.GroupBox1, {16, 170}, 203},
        {w.Button3, "Button3", &w, {120, 224}, 107},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.widget->objectName(), QString::fromLatin1(p.name));
        EXPECT_EQ(w.findChild<QWidget*>(QString::fromLatin1(p.name)), p.widget);
        EXPECT_EQ(p.widget->parentWidget(), p.parent);
        EXPECT_EQ(p.widget->pos(), p.at);
        if (p.width) {
            EXPECT_EQ(p.widget->width(), p.width);
        }
    }
    for (QLabel* label : {w.Label3, w.Label1}) {
        EXPECT_EQ(label->text(), sizeCaption);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), teal);
        // The size field sits over the blanks, before "пт".
        const QFontMetrics m(label->font());
        EXPECT_LE(label->x() + m.horizontalAdvance(QStringLiteral("Увеличить р-р шрифта на ")), 154);
        EXPECT_GE(label->x() + m.horizontalAdvance(sizeCaption.chopped(2)), 154 + 41);
    }
    EXPECT_EQ(w.Button1->text(), QStringLiteral("Установить для счет-фактуры"));
    EXPECT_EQ(w.Button2->text(), QStringLiteral("Установить для кассового ордера"));
    EXPECT_EQ(w.Button3->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(w.FontComboBox1->fontName(), QStringLiteral("Courier New Cyr"));
    EXPECT_EQ(w.FontComboBox2->fontName(), QStringLiteral("Arial Cyr"));
    for (SpinEdit* field : {w.RxSpinEdit1, w.RxSpinEdit2}) {
        EXPECT_EQ(field->value(), 0);
        EXPECT_EQ(field->minimum(), -25);
        EXPECT_EQ(field->maximum(), 25);
        EXPECT_EQ(field->singleStep(), 1);
    }
    EXPECT_EQ(w.FontComboBox1->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(FontSettingsTest, TheFontListsShowTheInstalledFontsByNameAndTheInitialFacesResolveToTheTemplatesFaces) {
    open();
    for (FontComboBox* list : {window().FontComboBox1, window().FontComboBox2}) {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
        for (const QString& family : QFontDatabase::families()) EXPECT_TRUE(shown.contains(family)) << family.toStdString();
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        EXPECT_EQ(shown, sorted);
    }
    // The Cyrillic editions are the templates' own faces.
    EXPECT_EQ(resolvedFace("Courier New Cyr"), resolvedFace("Courier New"));
    EXPECT_EQ(resolvedFace("Arial Cyr"), resolvedFace(program->cashOrderTemplate().QRLabel1.font.face));
}

TEST_F(FontSettingsTest, ThreePointsTwiceMakeNinePointsFifteenOnTheInvoiceAndTheWaybillAndLeaveTheCashOrder) {
    open();
    EXPECT_EQ(window().targets().invoice, &invoiceTemplate());
    EXPECT_EQ(window().targets().waybill, &waybillTemplate());
    EXPECT_EQ(window().targets().cashOrder, &cashOrderTemplate());
    const std::vector<ReportFont> invoiceBefore = fontsOf(invoiceTemplate());
    const std::vector<ReportFont> waybillBefore = fontsOf(waybillTemplate());
    const std::vector<ReportFont> cashOrder = fontsOf(cashOrderTemplate());
    setChange(window().RxSpinEdit1, QStringLiteral("3"));
    QTest::mouseClick(window().Button1, Qt::LeftButton);
    QTest::mouseClick(window().Button1, Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    // 8.25 pt is 8 whole points and becomes 14, 9 pt 15, 12 pt 18, 14.25 pt 20.
    const std::map<int, int> grown{{11, 19}, {12, 20}, {16, 24}, {19, 27}};
    for (auto [t, before] : {std::pair{&invoiceTemplate(), &invoiceBefore}, std::pair{&waybillTemplate(), &waybillBefore}}) {
        SCOPED_TRACE(t->name);
        const std::vector<ReportFont> after = fontsOf(*t);
        ASSERT_EQ(after.size(), before->size());
        int ninePoints = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            ASSERT_TRUE(grown.count((*before)[i].height)) << (*before)[i].height;
            EXPECT_EQ(after[i].height, grown.at((*before)[i].height));
            EXPECT_EQ(after[i].face, "Courier New Cyr");
            EXPECT_EQ(after[i].bold, (*before)[i].bold);
            EXPECT_EQ(after[i].underline, (*before)[i].underline);
            if ((*before)[i].height == 12) ++ninePoints;
        }
        EXPECT_GT(ninePoints, 0);
    }
    EXPECT_EQ(fontsOf(cashOrderTemplate()), cashOrder);
}

TEST_F(FontSettingsTest, TheCashOrderButtonChangesTheCashOrderAlone) {
    open();
    const std::vector<ReportFont> invoice = fontsOf(invoiceTemplate());
    const std::vector<ReportFont> waybill = fontsOf(waybillTemplate());
    window().FontComboBox1->setFontName(QStringLiteral("Liberation Serif"));
    window().FontComboBox2->setFontName(QStringLiteral("Liberation Mono"));
    setChange(window().RxSpinEdit2, QStringLiteral("-1"));
    QTest::mouseClick(window().Button2, Qt::LeftButton);
    TQRListForm& order = program->cashOrderTemplate();
    EXPECT_EQ(order.QRLabel32.font.face, "Liberation Mono");
    EXPECT_EQ(order.QRLabel32.font.points(), 7);
    EXPECT_EQ(order.QRLabel7.font.points(), 9);
    EXPECT_TRUE(order.QRLabel7.font.bold);
    EXPECT_EQ(order.QRDBText4.font.face, "Liberation Mono");
    EXPECT_EQ(fontsOf(invoiceTemplate()), invoice);
    EXPECT_EQ(fontsOf(waybillTemplate()), waybill);
}

TEST_F(FontSettingsTest, NoChangeGivesOnlyTheFace) {
    open();
    const std::vector<ReportFont> invoice = fontsOf(invoiceTemplate());
    const std::vector<ReportFont> waybill = fontsOf(waybillTemplate());
    window().FontComboBox1->setFontName(QStringLiteral("Liberation Sans"));
    QTest::mouseClick(window().Button1, Qt::LeftButton);
    for (auto [t, before] : {std::pair{&invoiceTemplate(), &invoice}, std::pair{&waybillTemplate(), &waybill}}) {
        std::vector<ReportFont> after = fontsOf(*t);
        ASSERT_EQ(after.size(), before->size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].face, "Liberation Sans");
            after[i].face = (*before)[i].face;
        }
        EXPECT_EQ(after, *before) << t->name;
    }
}

TEST_F(FontSettingsTest, TheSizeFieldsBringANumberBeyondTheirRangeBackToTheNearestBound) {
    open();
    SpinEdit* field = window().RxSpinEdit2;
    const struct {
        const char* typed;
        int value;
    } cases[] = {{"30", 25}, {"-40", -25}, {"7", 7}, {"", 0}};
    for (const auto& c : cases) {
        setChange(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->valueNow(), c.value) << c.typed;
        EXPECT_EQ(field->text(), QString::number(c.value)) << c.typed;
    }
    // Leaving the field takes the text as well.
    setChange(field, QStringLiteral("99"));
    window().Button3->setFocus();
    EXPECT_EQ(field->value(), 25);
    // Pressed with a number beyond the range, the button applies the bound: 25 points more,
    // from 8 pt.
    setChange(field, QStringLiteral("26"));
    QTest::mouseClick(window().Button2, Qt::LeftButton);
    EXPECT_EQ(program->cashOrderTemplate().QRLabel32.font.points(), 33);
}

TEST_F(FontSettingsTest, TheWindowTakesItsPlaceEachTimeItBecomesActiveAndKeepsItsValues) {
    open();
    TForm3& w = window();
    const QRect main = form().frameGeometry();
    EXPECT_EQ(w.frameGeometry().top(), main.top() + 22);
    EXPECT_EQ(w.frameGeometry().right(), main.right());
    w.move(0, 300);
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.frameGeometry().top(), main.top() + 22);
    EXPECT_EQ(w.frameGeometry().right(), main.right());

    // "Закрыть" hides it; the icon button opens it again as it was left.
    setChange(w.RxSpinEdit1, QStringLiteral("4"));
    w.FontComboBox2->setFontName(QStringLiteral("Liberation Serif"));
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    QTest::mouseClick(form().menuTab()->SpeedButton20, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.RxSpinEdit1->valueNow(), 4);
    EXPECT_EQ(w.FontComboBox2->fontName(), QStringLiteral("Liberation Serif"));
}

TEST_F(FontSettingsTest, TheCashOrderShowsTheFontsTheWindowGaveIt) {
    put("sv_zakaz.DBF", {invoice(1, 5)});
    put("zakaz.DBF", {line(1, "1", "120")});
    open();
    std::vector<LaidOutReport> shown;
    tab().previewDocument = [&](LaidOutReport pages, const QString&, const QString&) { shown.push_back(std::move(pages)); };
    window().FontComboBox2->setFontName(QStringLiteral("Liberation Serif"));
    setChange(window().RxSpinEdit2, QStringLiteral("2"));
    QTest::mouseClick(window().Button2, Qt::LeftButton);
    tab().Button5->click();
    ASSERT_EQ(shown.size(), 1u);
    const PagePrimitive* amount = shown[0].pages.at(0).find("QRLabel47");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text, "120");
    EXPECT_EQ(amount->font.face, "Liberation Serif");
    EXPECT_EQ(amount->font.height, 13);   // 10 pt
}

}  // namespace
