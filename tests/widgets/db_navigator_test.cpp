// Tests of the navigator: which buttons are enabled where, what they do, the question before a delete.
#include <gtest/gtest.h>

#include <QToolButton>

#include "data/errors.h"
#include "widget_fixture.h"
#include "widgets/db_navigator.h"

namespace {

using B = DBNavigator::Button;
constexpr B kAll[] = {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh};

struct DBNavigatorTest : ::testing::Test {
    OpenTable goods{"TOVAR.DBF", someGoods()};
    DBNavigator navigator;
    DBNavigatorTest() { navigator.setDataSource(&goods.source); }

    // The enabled buttons as a string of letters in button order, '-' for a disabled one.
    std::string enabled() {
        std::string s;
        const char* letters = "FPNLIDEOCR";
        for (int i = 0; i < 10; ++i) s += navigator.button(kAll[i])->isEnabled() ? letters[i] : '-';
        return s;
    }
};

TEST_F(DBNavigatorTest, ButtonsFollowPositionAndState) {
    EXPECT_EQ(enabled(), "--NLIDE--R") << "first record";
    goods.table.next();
    EXPECT_EQ(enabled(), "FPNLIDE--R");
    goods.table.last();
    EXPECT_EQ(enabled(), "FP--IDE--R");
    goods.table.edit();
    EXPECT_EQ(enabled(), "FP--ID-OCR");
    goods.table.cancel();
    goods.table.append();
    EXPECT_EQ(enabled(), "FP--ID-OCR") << "the new record stands after the last";
    goods.table.cancel();
    goods.table.close();
    EXPECT_EQ(enabled(), "----------");
    goods.table.open();
    EXPECT_EQ(enabled(), "--NLIDE--R");
    navigator.setDataSource(nullptr);
    EXPECT_EQ(enabled(), "----------");
}

TEST_F(DBNavigatorTest, AnEmptyTableOffersOnlyInsertAndRefresh) {
    OpenTable empty{"TOVAR.DBF", {}};
    navigator.setDataSource(&empty.source);
    EXPECT_EQ(enabled(), "----I----R");
}

TEST_F(DBNavigatorTest, ButtonsMoveEditAndSave) {
    navigator.button(B::Last)->click();
    EXPECT_EQ(goods.table.recNo(), 3);
    navigator.button(B::Prior)->click();
    EXPECT_EQ(goods.table.recNo(), 2);
    navigator.button(B::First)->click();
    navigator.button(B::Next)->click();
    EXPECT_EQ(goods.table.recNo(), 1);
    navigator.button(B::Edit)->click();
    ASSERT_EQ(goods.table.state(), TableState::Edit);
    goods.table.fieldByName("ОПИСАНИЕ").setAsString("Шурупы");
    navigator.button(B::Post)->click();
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_EQ(goods.column("ОПИСАНИЕ")[1], "Шурупы");
    navigator.button(B::Insert)->click();
    EXPECT_EQ(goods.table.state(), TableState::Insert);
    navigator.button(B::Cancel)->click();
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_EQ(goods.table.recordCount(), 4);
}

TEST_F(DBNavigatorTest, DeleteAsksFirstAndFailuresAreShown) {
    goods.table.moveTo(2);
    goods.messages.answerNext(false);
    navigator.button(B::Delete)->click();
    EXPECT_EQ(goods.table.recordCount(), 4);
    goods.messages.answerNext(true);
    navigator.button(B::Delete)->click();
    EXPECT_EQ(goods.column("ТОВАР"), (std::vector<std::string>{"5", "12", "40"}));
    EXPECT_EQ(goods.messages.questions(), (std::vector<std::string>{"Удалить запись?", "Удалить запись?"}));

    goods.table.beforeDelete = [](TTable&) { throw DatabaseError("Запись занята"); };
    goods.messages.answerNext(true);
    navigator.button(B::Delete)->click();
    EXPECT_EQ(goods.messages.errors(), std::vector<std::string>{"Запись занята"});
    EXPECT_EQ(goods.table.recordCount(), 3);
}

TEST_F(DBNavigatorTest, OnlyTheChosenButtonsShowAndEachCarriesItsHint) {
    navigator.setVisibleButtons(DBNavigator::First | DBNavigator::Prior | DBNavigator::Next | DBNavigator::Last |
                                DBNavigator::Post);
    std::vector<std::string> shown;
    for (B b : kAll)
        if (!navigator.button(b)->isHidden()) shown.push_back(navigator.button(b)->toolTip().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"Первая запись", "Предыдущая запись", "Следующая запись",
                                               "Последняя запись", "Сохранить изменения"}));
    for (B b : kAll) {
        EXPECT_EQ(navigator.button(b)->accessibleName(), navigator.button(b)->toolTip());
        EXPECT_EQ(navigator.button(b)->focusPolicy(), Qt::NoFocus);
    }
}

}  // namespace
