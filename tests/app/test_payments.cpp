// Payments: "Оплачено все" and the window "Проплата".
#include <gtest/gtest.h>

#include <ostream>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/errors.h"
#include "data/table.h"
#include "data/text_format.h"
#include "rules/payments.h"
#include "payment_fixture.h"
#include "widgets/colours.h"
#include "widgets/date_edit.h"

namespace {

Row header(const std::string& key, const std::string& number, const std::string& total, const std::string& paid,
           const std::string& paidOn = "") {
    return {{"ЗАКАЗ", key}, {"НОМЕР_Ф", number}, {"СУМ_С_НДС", total}, {"ОПЛАТА_С", paid}, {"ОПЛАТА_Д", paidOn}};
}

Row line(const std::string& key, const std::string& good) { return {{"ЗАКАЗ", key}, {"ТОВАР", good}}; }

// Types into an edit what a user would: the old text removed, then the new one key by key.
void retype(QLineEdit* edit, const QString& text) {
    edit->clear();
    typeText(edit, text);
}

// Records the open and close of a table as its data source reports them from now on.
class OpenCloseLog : public DataLink {
public:
    OpenCloseLog(TDataSource& source, std::vector<std::string>& log) : log_(log) {
        setDataSource(&source);
        listening_ = true;
    }
    void activeChanged() override {
        if (!listening_) return;
        TTable* t = dataSet();
        log_.push_back(t->name() + (t->active() ? " opened" : " closed"));
    }

private:
    std::vector<std::string>& log_;
    bool listening_ = false;
};

}  // namespace

// --- "Оплачено все"

struct PayInFullCase {
    std::string total;
    std::string paidBefore;
    std::string paidAfter;
};

void PrintTo(const PayInFullCase& c, std::ostream* os) { *os << "total '" << c.total << "', paid '" << c.paidBefore << "'"; }

class PayInFull : public PaymentFixture, public ::testing::WithParamInterface<PayInFullCase> {};

TEST_P(PayInFull, OnYesThePaidSumBecomesTheTotalAndTheDateToday) {
    const PayInFullCase& c = GetParam();
    open({header("1", "1", c.total, c.paidBefore, "01.02.2020")});
    messages.answerNext(true);

    payInFull(*dm, messages);

    EXPECT_EQ(messages.questions(), std::vector<std::string>{"Установить отметку о оплате фактуры ?"});
    EXPECT_EQ(dm->Table6.state(), TableState::Browse);
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), c.paidAfter);
    EXPECT_EQ(stored(1, "ОПЛАТА_Д"), formatDate(today()));
    EXPECT_EQ(stored(1, "СУМ_С_НДС"), c.total);
}

INSTANTIATE_TEST_SUITE_P(Totals, PayInFull,
                         ::testing::Values(PayInFullCase{"1200", "", "1200"},
                                           PayInFullCase{"1200", "300", "1200"},
                                           // An empty total empties the paid sum; the date is set all the same.
                                           PayInFullCase{"", "300", ""}));

TEST_F(PaymentFixture, PayInFullAnsweredNoChangesNothing) {
    open({header("1", "1", "1200", "300", "01.02.2020")});
    messages.answerNext(false);

    payInFull(*dm, messages);

    EXPECT_EQ(messages.questions().size(), 1u);
    EXPECT_EQ(dm->Table6.state(), TableState::Browse);
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), "300");
    EXPECT_EQ(stored(1, "ОПЛАТА_Д"), "01.02.2020");
}

// --- the window

TEST_F(PaymentFixture, WindowHasItsControlsWhereTheyBelong) {
    open({header("1", "1", "1200", "")});
    struct Place {
        const char* name;
        int left, top, width;
    };
    const Place places[] = {
        {"Label1", 8, 16, -1},       {"DBDateEdit1", 112, 8, 97}, {"Bevel1", 8, 40, 201},
        {"Label6", 8, 48, -1},       {"DBEdit1", 112, 48, 97},    {"Label2", 8, 76, -1},
        {"DBEdit2", 112, 72, 97},    {"Label7", 8, 102, -1},      {"Edit1", 112, 96, 97},
        {"Label9", 8, 128, -1},      {"Edit3", 112, 120, 97},     {"Bevel2", 8, 152, 201},
        {"Button1", 56, 162, 75},    {"Button2", 136, 162, 75},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->pos(), QPoint(p.left, p.top));
        if (p.width > 0) {
            EXPECT_EQ(w->width(), p.width);
        }
    }
    EXPECT_EQ(form->Button1->size(), QSize(75, 25));
    EXPECT_EQ(form->Button2->size(), QSize(75, 25));
    EXPECT_EQ(form->Button1->text(), "Установить");
    EXPECT_EQ(form->Button2->text(), "Отменить");
    EXPECT_EQ(form->windowTitle(), "Проплата");
    EXPECT_FALSE(form->isVisible());

    const std::pair<QLabel*, QString> labels[] = {
        {form->Label1, "Дата оплаты "}, {form->Label6, "Сумма фактуры"}, {form->Label2, "Оплаченная сумма"},
        {form->Label7, "Вносимая сумма"}, {form->Label9, "Итого"}};
    for (const auto& [label, text] : labels) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(textColourOf(label), QColor(0, 128, 128));
        ASSERT_NE(label->buddy(), nullptr);
        EXPECT_EQ(label->buddy()->accessibleName(), text.trimmed());
    }
    for (QWidget* display : {static_cast<QWidget*>(form->DBEdit1), static_cast<QWidget*>(form->DBEdit2),
                             static_cast<QWidget*>(form->Edit3)}) {
        SCOPED_TRACE(display->objectName().toStdString());
        EXPECT_EQ(backgroundOf(display), QColor(192, 192, 192));
        EXPECT_TRUE(qobject_cast<QLineEdit*>(display)->isReadOnly());
    }
    EXPECT_EQ(textColourOf(form->Edit1), QColor(255, 0, 0));
    EXPECT_FALSE(form->Edit1->isReadOnly());
    EXPECT_FALSE(form->DBDateEdit1->isReadOnly());
}

TEST_F(PaymentFixture, WindowTakesTheTopRightPlaceEachTimeItOpens) {
    open({header("1", "1", "1200", "")});
    // Outer edges of both windows, frames included.
    QRect first, firstMain, second, secondMain;
    ASSERT_TRUE(runWindow([&](TForm4& w) {
        first = w.frameGeometry();
        firstMain = mainWindow->frameGeometry();
    }));
    mainWindow->setGeometry(30, 40, 600, 500);
    ASSERT_TRUE(runWindow([&](TForm4& w) {
        second = w.frameGeometry();
        secondMain = mainWindow->frameGeometry();
    }));

    EXPECT_EQ(first, QRect(firstMain.left() + firstMain.width() - 223, firstMain.top() + 22, 223, 219));
    EXPECT_EQ(second, QRect(secondMain.left() + secondMain.width() - 223, secondMain.top() + 22, 223, 219));
    EXPECT_NE(first.topLeft(), second.topLeft());
}

TEST_F(PaymentFixture, NeverPaidInvoiceShowsZeroWithoutWritingIt) {
    open({header("1", "1", "", "")});
    QString total, paid, typed, after;
    ASSERT_TRUE(runWindow([&](TForm4& w) {
        total = w.DBEdit1->text();
        paid = w.DBEdit2->text();
        typed = w.Edit1->text();
        after = w.Edit3->text();
        w.Button2->click();
    }));
    EXPECT_EQ(total, "0");
    EXPECT_EQ(paid, "0");
    EXPECT_EQ(typed, "0");
    EXPECT_EQ(after, "0");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dm->Table6.state(), TableState::Browse);
    EXPECT_TRUE(dm->Table6.fieldByName("ОПЛАТА_С").isNull());
    EXPECT_TRUE(dm->Table6.fieldByName("СУМ_С_НДС").isNull());
}

struct PartPaymentCase {
    char separator;
    std::string paidBefore;   // as the file is written (with a point)
    QString typed;
    QString after;            // "Итого" after typing
    std::string stored;       // the paid sum in the file afterwards, in the separator's text form
};

void PrintTo(const PartPaymentCase& c, std::ostream* os) {
    *os << "separator '" << c.separator << "', paid '" << c.paidBefore << "', typed '" << c.typed.toStdString() << "'";
}

class PartPayment : public PaymentFixture, public ::testing::WithParamInterface<PartPaymentCase> {};

TEST_P(PartPayment, TypedAmountIsAddedToThePaidSum) {
    const PartPaymentCase& c = GetParam();
    open({header("1", "1", "1200", c.paidBefore)});
    setDecimalSeparator(c.separator);

    QString afterTyping;
    bool openAfterClick = true;
    ASSERT_TRUE(runWindow([&](TForm4& w) {
        retype(w.Edit1, c.typed);
        afterTyping = w.Edit3->text();
        w.Button1->click();
        openAfterClick = w.isVisible();
    }));

    EXPECT_EQ(afterTyping, c.after);
    EXPECT_FALSE(openAfterClick);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), c.stored);
    EXPECT_EQ(current("ОПЛАТА_С"), c.stored);
    EXPECT_EQ(dm->Table6.state(), TableState::Browse);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, PartPayment,
    ::testing::Values(PartPaymentCase{'.', "", "100", "100.00", "100"},
                      PartPaymentCase{'.', "250.5", "100", "350.50", "350.5"},
                      // Both sides are rounded to 2 places before they are added.
                      PartPaymentCase{'.', "250.5", "0.004", "250.50", "250.5"},
                      PartPaymentCase{'.', "250.5", "0.005", "250.51", "250.51"},
                      PartPaymentCase{'.', "250.5", "-50", "200.50", "200.5"},
                      // Nothing limits the amount: the paid sum may pass the total.
                      PartPaymentCase{'.', "1000", "1234.5", "2234.50", "2234.5"},
                      PartPaymentCase{',', "", "100", "100,00", "100"},
                      PartPaymentCase{',', "250.5", "100,25", "350,75", "350,75"}));

TEST_F(PaymentFixture, AmountThatIsNoNumberStoresNothingAndKeepsTheWindowOpen) {
    open({header("1", "1", "1200", "250.5")});
    QString afterTyping;
    bool openAfterClick = false;
    std::vector<std::string> errors;
    TableState stateAfterClick = TableState::Inactive;
    ASSERT_TRUE(runWindow([&](TForm4& w) {
        retype(w.Edit1, "abc");
        afterTyping = w.Edit3->text();
        w.Button1->click();
        openAfterClick = w.isVisible();
        errors = messages.errors();
        stateAfterClick = dm->Table6.state();
        w.Button2->click();
    }));
    EXPECT_EQ(afterTyping, "0");
    EXPECT_TRUE(openAfterClick);
    EXPECT_EQ(errors, std::vector<std::string>{"'abc' is not a valid floating point value"});
    EXPECT_EQ(stateAfterClick, TableState::Browse);
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), "250.5");

    // Opening again starts over from "0", whatever was typed last time.
    QString typed, after, paid;
    ASSERT_TRUE(runWindow([&](TForm4& w) {
        typed = w.Edit1->text();
        after = w.Edit3->text();
        paid = w.DBEdit2->text();
    }));
    EXPECT_EQ(typed, "0");
    EXPECT_EQ(after, "0");
    EXPECT_EQ(paid, "250.50");
}

// Typing a payment date puts the header into editing, and the displays show the fields again:
// an invoice never paid (or never totalled) shows empty ones, which count as 0.
class FirstPaymentWithDate : public PaymentFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(FirstPaymentWithDate, IsStoredInOneGo) {
    open({header("1", "1", GetParam(), "")});
    QString paidShown, afterTyping;
    bool openAfterClick = true;
    ASSERT_TRUE(runWindow([&](TForm4& w) {
        typeText(w.DBDateEdit1->lineEdit(), "05.03.2024");
        paidShown = w.DBEdit2->text();
        retype(w.Edit1, "100");
        afterTyping = w.Edit3->text();
        w.Button1->click();
        openAfterClick = w.isVisible();
    }));
    EXPECT_EQ(paidShown.trimmed(), "") << "the display follows the field being edited";
    EXPECT_EQ(afterTyping, "100.00");
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.log[0].text);
    EXPECT_FALSE(openAfterClick);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), "100");
    EXPECT_EQ(stored(1, "ОПЛАТА_Д"), "05.03.2024");
    EXPECT_EQ(stored(1, "СУМ_С_НДС"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Totals, FirstPaymentWithDate, ::testing::Values("1200", ""));

// The four texts are checked in a fixed order; the first that is no number is the one reported.
struct BadTextCase {
    PaymentTexts texts;
    std::string error;
};

void PrintTo(const BadTextCase& c, std::ostream* os) {
    *os << "'" << c.texts.total << "' '" << c.texts.paid << "' '" << c.texts.typed << "' '" << c.texts.after << "'";
}

class StorePaymentBadText : public PaymentFixture, public ::testing::WithParamInterface<BadTextCase> {};

TEST_P(StorePaymentBadText, StopsAtTheFirstTextThatIsNoNumber) {
    open({header("1", "1", "1200", "250.5")});
    try {
        storePayment(*dm, GetParam().texts, "1", messages);
        ADD_FAILURE() << "no conversion error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
    EXPECT_EQ(dm->Table6.state(), TableState::Browse);
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), "250.5");
}

INSTANTIATE_TEST_SUITE_P(
    Order, StorePaymentBadText,
    ::testing::Values(BadTextCase{{"t", "p", "x", "a"}, "'t' is not a valid floating point value"},
                      BadTextCase{{"1", "p", "x", "a"}, "'p' is not a valid floating point value"},
                      BadTextCase{{"1", "2", "x", "a"}, "'x' is not a valid floating point value"},
                      BadTextCase{{"1", "2", "3", "a"}, "'a' is not a valid floating point value"},
                      // Only the displays count as 0 when empty; the typed amount must be a number.
                      BadTextCase{{"", " ", "", "0"}, "'' is not a valid floating point value"}));

TEST_F(PaymentFixture, EmptyDisplaysCountAsZero) {
    open({header("1", "1", "", "")});
    EXPECT_EQ(paymentTotalText("", "100"), "100.00");
    EXPECT_EQ(paymentTotalText("  ", "0.5"), "0.50");
    storePayment(*dm, {"", "  ", "100", "100.00"}, "1", messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), "100");
    EXPECT_EQ(stored(1, "СУМ_С_НДС"), "");
}

TEST_F(PaymentFixture, StoringRereadsBothTablesAndFindsTheInvoiceAgainByKey) {
    open({header("1", "30", "100", ""), header("2", "20", "200", "50"), header("3", "10", "300", "")},
         {line("1", "11"), line("2", "21"), line("2", "22"), line("3", "31")});
    dm->Table6.setIndexFieldNames("НОМЕР_Ф");
    goToInvoice(2);
    dm->Table7.setFilter("[ЗАКАЗ]=2");
    dm->Table7.setFiltered(true);

    std::vector<std::string> log;
    OpenCloseLog headerLog(dm->DataSource6, log);
    OpenCloseLog lineLog(dm->DataSource7, log);
    ASSERT_TRUE(runWindow([&](TForm4& w) {
        // The payment date typed here is saved by the same post as the amount.
        typeText(w.DBDateEdit1->lineEdit(), "05.03.2024");
        retype(w.Edit1, "25");
        w.Button1->click();
    }));

    EXPECT_EQ(log, (std::vector<std::string>{"Table6 closed", "Table6 opened", "Table7 closed", "Table7 opened"}));
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(stored(2, "ОПЛАТА_С"), "75");
    EXPECT_EQ(stored(2, "ОПЛАТА_Д"), "05.03.2024");
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), "");
    EXPECT_EQ(stored(3, "ОПЛАТА_С"), "");

    EXPECT_EQ(dm->Table6.indexFieldNames(), "ЗАКАЗ");
    EXPECT_EQ(current("ЗАКАЗ"), "2");
    EXPECT_EQ(keyEdit->text(), "2");
    dm->Table6.next();
    EXPECT_EQ(current("ЗАКАЗ"), "3");   // walking on goes by key, not by number

    EXPECT_EQ(dm->Table7.indexName(), "ЗАКАЗ");
    EXPECT_EQ(dm->Table7.filter(), "[ЗАКАЗ]=2");
    EXPECT_TRUE(dm->Table7.filtered());
    EXPECT_EQ(viewColumn(dm->Table7, "ТОВАР"), (std::vector<std::string>{"21", "22"}));
}

TEST_F(PaymentFixture, InvoiceNotFoundAgainIsReportedAndThePaymentStands) {
    open({header("1", "1", "100", ""), header("2", "2", "200", "")});
    goToInvoice(2);
    keyEdit->setDataSource(nullptr);
    keyEdit->setText("99");

    ASSERT_TRUE(runWindow([&](TForm4& w) {
        retype(w.Edit1, "40");
        w.Button1->click();
    }));

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(messages.messages(), std::vector<std::string>{"Goto_Key_I: Ошибка при поиске, sv_zakaz.DBF, 99"});
    EXPECT_EQ(stored(2, "ОПЛАТА_С"), "40");
    EXPECT_EQ(current("ЗАКАЗ"), "1");   // the first invoice in key order
}

TEST_F(PaymentFixture, CancelLeavesAChangedDateForTheNextPost) {
    open({header("1", "1", "1200", "100")});
    ASSERT_TRUE(runWindow([&](TForm4& w) {
        typeText(w.DBDateEdit1->lineEdit(), "05.03.2024");
        retype(w.Edit1, "500");
        w.Button2->click();
    }));

    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dm->Table6.state(), TableState::Edit);
    EXPECT_EQ(stored(1, "ОПЛАТА_Д"), "");
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), "100");

    dm->Table6.post();
    EXPECT_EQ(stored(1, "ОПЛАТА_Д"), "05.03.2024");
    EXPECT_EQ(stored(1, "ОПЛАТА_С"), "100");
}
