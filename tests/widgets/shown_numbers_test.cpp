// Numbers on screen: amounts with their kopecks, prices with a third decimal only where it is not zero, in texts, edits and grid cells, with a point and with a comma.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "data/text_format.h"
#include "widget_fixture.h"
#include "widgets/db_edit.h"
#include "widgets/db_grid.h"
#include "widgets/db_text.h"

namespace {

// Invoice lines: quantity (whole number), price with VAT (3 decimals), amount (2 decimals).
std::vector<Row> someLines() {
    return {
        {{"ЗАКАЗ", "1"}, {"КОЛ_ВО", "7"}, {"ЦЕНА_Р", "1.255"}, {"СУММА", "1482"}},
        {{"ЗАКАЗ", "1"}, {"КОЛ_ВО", "2"}, {"ЦЕНА_Р", "10"}, {"СУММА", "11440.5"}},
        {{"ЗАКАЗ", "1"}, {"ЦЕНА_Р", "2.8"}, {"СУММА", "2.8"}},
    };
}

class ShownNumbers : public ::testing::TestWithParam<char> {
protected:
    ShownNumbers() : saved_(decimalSeparator()) { setDecimalSeparator(GetParam()); }
    ~ShownNumbers() override { setDecimalSeparator(saved_); }
    // The text with the separator of the run in place of the point.
    static QString regional(QString text) { return text.replace('.', QChar::fromLatin1(GetParam())); }

    OpenTable lines{"zakaz.DBF", someLines()};

private:
    char saved_;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Separator, ShownNumbers, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

TEST_P(ShownNumbers, TextsEditsAndCellsShowAmountsWithKopecksAndPricesWithTheirThirdDecimal) {
    DBGrid grid;
    grid.addColumn("КОЛ_ВО");
    grid.addColumn("ЦЕНА_Р");
    grid.addColumn("СУММА");
    grid.setDataSource(&lines.source);
    const auto cell = [&](int row, int column) { return grid.model()->index(row, column).data().toString(); };
    const std::vector<std::vector<QString>> expected = {
        {"7", regional("1.255"), regional("1482.00")},
        {"2", regional("10.00"), regional("11440.50")},
        {"", regional("2.80"), regional("2.80")},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(cell(row, column), expected[row][column]) << row << ", " << column;

    DBText total;
    total.setDataSource(&lines.source);
    total.setDataField("СУММА");
    DBEdit price;
    price.setDataSource(&lines.source);
    price.setDataField("ЦЕНА_Р");
    for (int row = 0; row < 3; ++row) {
        lines.table.moveTo(row);
        EXPECT_EQ(total.text(), expected[row][2]);
        EXPECT_EQ(price.text(), expected[row][1]);
    }
    // The text form that copies between tables use stays as it was.
    EXPECT_EQ(lines.text("СУММА"), regional("2.8").toStdString());
}

TEST_P(ShownNumbers, AShownAmountReadsBackAsTheSameValue) {
    QWidget window;
    auto* amount = new DBEdit(&window);
    amount->setDataSource(&lines.source);
    amount->setDataField("СУММА");
    lines.table.moveTo(1);
    ASSERT_EQ(amount->text(), regional("11440.50"));
    // The shown text typed again, and an amount typed with the regional separator.
    for (const auto& [typed, value] : std::vector<std::pair<QString, double>>{
             {regional("11440.50"), 11440.5}, {regional("1482.00"), 1482}, {regional("0.1"), 0.1}}) {
        amount->selectAll();
        typeText(amount, typed);
        lines.table.post();
        EXPECT_EQ(lines.table.fieldByName("СУММА").asFloat(), value) << typed.toStdString();
    }
    EXPECT_EQ(amount->text(), regional("0.10"));

    // The cell editor opens with what the cell shows; left unchanged it writes nothing.
    DBGrid grid;
    grid.addColumn("ЦЕНА_Р");
    grid.setDataSource(&lines.source);
    grid.setCurrentIndex(grid.model()->index(1, 0));
    grid.edit(grid.currentIndex());
    QLineEdit* editor = grid.gridDelegate()->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), regional("10.00"));
    grid.setCurrentIndex(grid.model()->index(0, 0));
    EXPECT_EQ(lines.table.state(), TableState::Browse);
    EXPECT_EQ(lines.column("ЦЕНА_Р")[1], "10");
    grid.setCurrentIndex(grid.model()->index(1, 0));
    grid.edit(grid.currentIndex());
    editor = grid.gridDelegate()->editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(editor, regional("12.5"));
    lines.table.post();
    EXPECT_EQ(lines.table.fieldByName("ЦЕНА_Р").asFloat(), 12.5);
    EXPECT_EQ(grid.model()->index(1, 0).data().toString(), regional("12.50"));
}
