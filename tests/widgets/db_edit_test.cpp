// Tests of the data-aware line edit: editing rules, writing before a post, shown-text signals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "data/errors.h"
#include "widget_fixture.h"
#include "widgets/db_edit.h"

namespace {

struct DBEditTest : ::testing::Test {
    OpenTable goods{"TOVAR.DBF", someGoods()};
    QWidget window;
    DBEdit* edit = new DBEdit(&window);
    DBEdit* other = new DBEdit(&window);

    DBEditTest() {
        edit->setDataSource(&goods.source);
        edit->setDataField("ОПИСАНИЕ");
        other->setDataSource(&goods.source);
        other->setDataField("Ц_РЕАЛ");
        other->move(0, 40);
    }
};

TEST_F(DBEditTest, ShowsTheFieldOfTheCurrentRecordAndFollowsMoves) {
    EXPECT_EQ(edit->text(), "Молоток");
    EXPECT_EQ(other->text(), "10.50");
    goods.table.next();
    EXPECT_EQ(edit->text(), "Гвозди");
    goods.table.last();
    EXPECT_EQ(edit->text(), "Гвоздодёр");
    EXPECT_EQ(goods.table.state(), TableState::Browse);
}

TEST_F(DBEditTest, TypingStartsEditingAndTheTextReachesTheFieldBeforeAPost) {
    edit->selectAll();
    typeText(edit, "Топор");
    EXPECT_EQ(goods.table.state(), TableState::Edit);
    EXPECT_TRUE(edit->pending());
    EXPECT_EQ(goods.text("ОПИСАНИЕ"), "Молоток") << "the typed text waits until the table asks";
    goods.table.post();
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_FALSE(edit->pending());
    EXPECT_EQ(goods.column("ОПИСАНИЕ")[0], "Топор");
    EXPECT_EQ(edit->text(), "Топор");
}

TEST_F(DBEditTest, MovingToAnotherRecordPostsWhatWasTyped) {
    edit->end(false);
    typeText(edit, "!");
    goods.table.next();
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_EQ(goods.column("ОПИСАНИЕ")[0], "Молоток!");
    EXPECT_EQ(edit->text(), "Гвозди");
}

TEST_F(DBEditTest, LeavingTheControlWritesTheTextAndKeepsTheEditState) {
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    edit->end(false);
    typeText(edit, "ы");
    other->setFocus();
    EXPECT_FALSE(edit->pending());
    EXPECT_EQ(goods.table.state(), TableState::Edit);
    EXPECT_EQ(goods.text("ОПИСАНИЕ"), "Молотокы");
    goods.table.cancel();
    EXPECT_EQ(edit->text(), "Молоток") << "a cancel shows the stored value again";
}

TEST_F(DBEditTest, ATextTheFieldCannotTakeIsShownAsAnErrorAndStays) {
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    other->selectAll();
    typeText(other, "abc");
    edit->setFocus();
    ASSERT_EQ(goods.messages.errors().size(), 1u);
    EXPECT_NE(goods.messages.errors()[0].find("abc"), std::string::npos);
    EXPECT_EQ(other->text(), "abc");
    EXPECT_TRUE(other->pending());
    EXPECT_EQ(goods.text("Ц_РЕАЛ"), "10.5");

    // A post asks for the text again: it fails the same way and the record stays in editing.
    EXPECT_THROW(goods.table.post(), ConvertError);
    EXPECT_EQ(goods.table.state(), TableState::Edit);
    EXPECT_EQ(other->text(), "abc");
}

TEST_F(DBEditTest, ReadOnlyOrWithoutAnOpenTableTypingChangesNothing) {
    edit->setReadOnly(true);
    typeText(edit, "x");
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_EQ(edit->text(), "Молоток");

    edit->setReadOnly(false);
    goods.table.close();
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(edit->isReadOnly());
    typeText(edit, "x");
    EXPECT_EQ(edit->text(), "");
    goods.table.open();
    EXPECT_EQ(edit->text(), "Молоток");
    EXPECT_FALSE(edit->isReadOnly());
}

TEST_F(DBEditTest, FollowsTheDataSourceBeingClearedAndRebound) {
    OpenTable second{"TOVAR.DBF", {{{"ТОВАР", "1"}, {"ОПИСАНИЕ", "Клещи"}}}};
    goods.source.setDataSet(&second.table);
    EXPECT_EQ(edit->text(), "Клещи");
    goods.source.setDataSet(nullptr);
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(edit->isReadOnly());
    goods.source.setDataSet(&goods.table);
    EXPECT_EQ(edit->text(), "Молоток");
    edit->setDataSource(nullptr);
    EXPECT_EQ(edit->text(), "");
}

TEST_F(DBEditTest, EscapeDropsThePendingText) {
    typeText(edit, "zz");
    ASSERT_TRUE(edit->pending());
    pressKey(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->pending());
    EXPECT_EQ(edit->text(), "Молоток");
}

TEST_F(DBEditTest, TypingIsLimitedToTheWidthOfATextField) {
    edit->selectAll();
    typeText(edit, QString(70, QChar(u'ж')));
    EXPECT_EQ(edit->text().size(), 60);
    edit->setMaxLength(5);
    edit->selectAll();
    typeText(edit, "1234567");
    EXPECT_EQ(edit->text(), "12345");
}

// The invoice tab drives its invoice-change handler from the text of a hidden edit on the
// invoice key: the signal must come once per change of the shown key and never otherwise.
TEST_F(DBEditTest, TextChangedComesOncePerChangeOfTheShownValue) {
    DBEdit key(&window);
    key.setReadOnly(true);
    key.setDataSource(&goods.source);
    key.setDataField("ТОВАР");
    key.hide();
    QSignalSpy spy(&key, &QLineEdit::textChanged);

    goods.table.next();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "12");

    // Another field of the same record changes, is posted; the key is the same.
    goods.table.edit();
    goods.table.fieldByName("ОПИСАНИЕ").setAsString("Шурупы");
    goods.table.fieldByName("Ц_РЕАЛ").setAsString("3");
    goods.table.post();
    goods.table.refresh();
    EXPECT_EQ(spy.count(), 0);

    goods.table.close();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "");
    goods.table.open();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "5");

    goods.table.setIndexFieldNames("ТОВАР");   // the same record stays current
    EXPECT_EQ(spy.count(), 0);
    goods.table.first();                       // now record 3 comes first
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "3");

    goods.table.append();                      // a new record shows an empty key
    ASSERT_EQ(spy.count(), 1);
    goods.table.cancel();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), "3");
}

TEST(DBEditOnEmptyTable, TypingStartsANewRecordThatThePostSaves) {
    OpenTable goods{"TOVAR.DBF", {}};
    DBEdit edit;
    edit.setDataSource(&goods.source);
    edit.setDataField("ОПИСАНИЕ");
    EXPECT_EQ(edit.text(), "");
    EXPECT_FALSE(edit.isReadOnly());
    typeText(&edit, "Клещи");
    EXPECT_EQ(goods.table.state(), TableState::Insert);
    goods.table.post();
    EXPECT_EQ(goods.column("ОПИСАНИЕ"), std::vector<std::string>{"Клещи"});
}

}  // namespace
