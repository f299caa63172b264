// Tests of the data text and the date editors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include "data/errors.h"
#include "widget_fixture.h"
#include "widgets/colours.h"
#include "widgets/date_edit.h"
#include "widgets/db_text.h"

namespace {

TEST(DBText, ShowsTheValueAsTextAndAccessibleNameAndTheHintAsDescription) {
    OpenTable goods{"TOVAR.DBF", someGoods()};
    DBText text;
    text.setDataSource(&goods.source);
    text.setDataField("Ц_РЕАЛ");
    text.setHint("Сумма фактуры");
    text.setBackgroundColour(Qt::yellow);
    EXPECT_EQ(text.text(), "10.50");
    EXPECT_EQ(text.accessibleName(), "10.50");
    EXPECT_EQ(text.toolTip(), "Сумма фактуры");
    EXPECT_EQ(text.accessibleDescription(), "Сумма фактуры");
    EXPECT_EQ(text.backgroundColour(), QColor(Qt::yellow));
    EXPECT_TRUE(text.autoFillBackground());
    goods.table.last();
    EXPECT_EQ(text.text(), "15.25");
    EXPECT_EQ(text.accessibleName(), "15.25");
    goods.table.close();
    EXPECT_EQ(text.text(), "");
}

struct DateTable : ::testing::Test {
    OpenTable invoices{"sv_zakaz.DBF", {{{"ЗАКАЗ", "1"}, {"ДАТА_РАЗ", "05.03.2000"}}, {{"ЗАКАЗ", "2"}}}};
    QWidget window;
    DBDateEdit* date = new DBDateEdit(&window);
    QLineEdit* elsewhere = new QLineEdit(&window);
    DateTable() {
        date->setDataSource(&invoices.source);
        date->setDataField("ДАТА_РАЗ");
        elsewhere->move(0, 40);
    }
};

TEST_F(DateTable, ShowsFourDigitYearsAndEmptyDates) {
    EXPECT_EQ(date->text(), "05.03.2000");
    EXPECT_EQ(date->date(), (Date{2000, 3, 5}));
    invoices.table.next();
    EXPECT_EQ(date->text(), "");
    EXPECT_EQ(date->date(), std::nullopt);
}

TEST_F(DateTable, TypingEditsAndTheDateIsWrittenBeforeAPost) {
    date->lineEdit()->selectAll();
    typeText(date, "1.2.2001");
    EXPECT_EQ(invoices.table.state(), TableState::Edit);
    EXPECT_TRUE(date->pending());
    invoices.table.post();
    EXPECT_EQ(invoices.column("ДАТА_РАЗ")[0], "01.02.2001");
    EXPECT_EQ(date->text(), "01.02.2001");
}

TEST_F(DateTable, ABadDateIsShownAsAnErrorWhenTheEditorIsLeft) {
    window.show();
    QApplication::setActiveWindow(&window);
    date->setFocus();
    date->lineEdit()->selectAll();
    typeText(date->lineEdit(), "31.02.2001");
    elsewhere->setFocus();
    ASSERT_EQ(invoices.messages.errors().size(), 1u);
    EXPECT_EQ(date->text(), "31.02.2001");
    EXPECT_EQ(invoices.text("ДАТА_РАЗ"), "05.03.2000");
}

TEST_F(DateTable, ADayPickedInTheCalendarIsTheNewText) {
    window.show();
    date->calendarButton()->click();
    QCalendarWidget* calendar = date->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2000, 3, 5)) << "the calendar opens on the date shown";
    emit calendar->clicked(QDate(2000, 3, 17));
    QApplication::processEvents();
    EXPECT_EQ(date->text(), "17.03.2000");
    EXPECT_EQ(invoices.table.state(), TableState::Edit);
    invoices.table.post();
    EXPECT_EQ(invoices.column("ДАТА_РАЗ")[0], "17.03.2000");
}

TEST_F(DateTable, ReadOnlyTakesNoTypingAndNoCalendar) {
    date->setReadOnly(true);
    typeText(date->lineEdit(), "1");
    date->calendarButton()->click();
    EXPECT_EQ(date->calendar(), nullptr);
    EXPECT_EQ(invoices.table.state(), TableState::Browse);
    EXPECT_EQ(date->text(), "05.03.2000");
}

// Keys sent to the editor reach its line edit; the ones it does not take reach the window once.
TEST(DateEdit, KeysGoToTheLineEditAndTheRestOnToTheWindowOnce) {
    struct Window : QWidget {
        int returns = 0;
        void keyPressEvent(QKeyEvent* e) override {
            if (e->key() == Qt::Key_Return) ++returns;
        }
    } window;
    auto* edit = new DateEdit(&window);
    typeText(edit, "01.02.2003");
    EXPECT_EQ(edit->text(), "01.02.2003");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(edit, &enter);
    EXPECT_EQ(window.returns, 1);
}

TEST(DateEdit, UnboundEditorHoldsAnyDateTextAndNamesItsLineEdit) {
    DateEdit edit;
    QSignalSpy spy(&edit, &DateEdit::textChanged);
    edit.setText("24.01.2000");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(edit.date(), (Date{2000, 1, 24}));
    edit.setDate(Date{1999, 12, 31});
    EXPECT_EQ(edit.text(), "31.12.1999");
    edit.setText("");
    EXPECT_EQ(edit.date(), std::nullopt);
    edit.setText("32.01.2000");
    EXPECT_THROW(edit.date(), ConvertError);

    QLabel label("&Ордер:");
    setLabelFor(&label, &edit);
    EXPECT_EQ(label.buddy(), &edit);
    EXPECT_EQ(edit.accessibleName(), "Ордер");
    EXPECT_EQ(edit.lineEdit()->accessibleName(), "Ордер");
    setBackground(&edit, QColor(230, 230, 230));
    EXPECT_EQ(backgroundOf(edit.lineEdit()), QColor(230, 230, 230));
}

}  // namespace
