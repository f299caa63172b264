// Tests of the as-you-type search over the goods table and of its mode menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>

#include "widget_fixture.h"
#include "widgets/as_you_type_search.h"
#include "widgets/db_grid.h"

namespace {

struct SearchTest : ::testing::Test {
    OpenTable goods{"TOVAR.DBF", someGoods()};
    QAction byNumber{"По номеру"};
    QAction byArticle{"По артикулу"};
    QAction byName{"По наименованию"};
    QLineEdit edit;
    DBGrid grid;
    AsYouTypeSearch search{goods.table,
                           {{&byNumber, "ТОВАР", 0}, {&byArticle, "АРТИКУЛ", 1}, {&byName, "ОПИСАНИЕ", 2}},
                           &edit,
                           &grid};

    SearchTest() {
        for (QAction* a : {&byNumber, &byArticle, &byName}) a->setCheckable(true);
        byNumber.setChecked(true);
        grid.addColumn("ТОВАР", "Код", 40);
        grid.addColumn("АРТИКУЛ", "Артикул", 90);
        grid.addColumn("ОПИСАНИЕ", "Наименование", 150);
        grid.addColumn("Ц_РЕАЛ", "Цена", 60);
        grid.setDataSource(&goods.source);
    }
    // Types the text as the search field's text and runs the search on it.
    void find(const QString& text) {
        edit.setText(text);
        search.search();
    }
    QColor colour() { return backgroundOf(&edit); }
};

TEST_F(SearchTest, NumberModeFindsTheNearestNumberAndMatchesItsTextExactly) {
    struct Case {
        const char* text;
        const char* current;
        bool lime;
    } cases[] = {
        {"12", "12", true},   {"012", "12", false}, {" 40 ", "40", true}, {"6", "12", false},
        {"1", "3", false},    {"", "3", false},     {"   ", "3", false},
    };
    for (const Case& c : cases) {
        find(QString::fromUtf8(c.text));
        EXPECT_EQ(goods.text("ТОВАР"), c.current) << "text '" << c.text << "'";
        EXPECT_EQ(colour(), c.lime ? kSearchMatch : kSearchGrey) << "text '" << c.text << "'";
    }
    EXPECT_EQ(goods.table.indexFieldNames(), "ТОВАР") << "the order stays after the search";
    EXPECT_EQ(goods.column("ТОВАР"), (std::vector<std::string>{"3", "5", "12", "40"}));
    EXPECT_TRUE(goods.messages.empty());
}

TEST_F(SearchTest, ATextThatIsNoNumberDoesNotMoveInTheNumberMode) {
    find("12");
    find("12x");
    EXPECT_EQ(goods.text("ТОВАР"), "12");
    EXPECT_EQ(colour(), kSearchGrey);
    EXPECT_TRUE(goods.messages.empty());
}

TEST_F(SearchTest, NameModeFindsThePrefixAndIsLimeOnlyOnTheWholeName) {
    search.chooseMode(&byName);
    find("Гвоз");
    EXPECT_EQ(goods.text("ОПИСАНИЕ"), "Гвозди");
    EXPECT_EQ(colour(), kSearchGrey);
    find("Гвоздод");
    EXPECT_EQ(goods.text("ОПИСАНИЕ"), "Гвоздодёр");
    find("Гвоздодёр");
    EXPECT_EQ(colour(), kSearchMatch);
    find("гвоздодёр");   // case counts in the comparison
    EXPECT_EQ(colour(), kSearchGrey);
    find("Молоток ");
    EXPECT_EQ(goods.text("ОПИСАНИЕ"), "Молоток");
    EXPECT_EQ(colour(), kSearchMatch);
    EXPECT_EQ(goods.table.indexFieldNames(), "ОПИСАНИЕ");
}

TEST_F(SearchTest, ChoosingAModeChecksItColoursItsColumnAndSearchesNothing) {
    find("40");
    ASSERT_EQ(colour(), kSearchMatch);
    search.chooseMode(&byArticle);
    EXPECT_FALSE(byNumber.isChecked());
    EXPECT_TRUE(byArticle.isChecked());
    EXPECT_FALSE(byName.isChecked());
    EXPECT_EQ(grid.column(0).fontColour(), QColor(Qt::black));
    EXPECT_EQ(grid.column(1).fontColour(), QColor(Qt::red));
    EXPECT_EQ(grid.column(2).fontColour(), QColor(Qt::black));
    EXPECT_FALSE(grid.column(3).fontColour().isValid()) << "the price column keeps its colour";
    EXPECT_EQ(goods.text("ТОВАР"), "40");
    EXPECT_EQ(goods.table.indexFieldNames(), "ТОВАР");
    EXPECT_EQ(colour(), kSearchMatch);
    find("B-1");
    EXPECT_EQ(goods.text("АРТИКУЛ"), "B-12");

    byName.setChecked(true);
    byArticle.setChecked(false);
    search.colourColumns();
    EXPECT_EQ(grid.column(1).fontColour(), QColor(Qt::black));
    EXPECT_EQ(grid.column(2).fontColour(), QColor(Qt::red));
}

}  // namespace
