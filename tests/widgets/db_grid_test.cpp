// Tests of the data grid: its virtual model, following the table both ways, editing in place, insert and delete.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>

#include "data/errors.h"
#include "widget_fixture.h"
#include "widgets/db_grid.h"

namespace {

struct DBGridTest : ::testing::Test {
    OpenTable goods{"TOVAR.DBF", someGoods()};
    DBGrid grid;

    DBGridTest() {
        grid.addColumn("ТОВАР", "Код", 40);
        grid.addColumn("ОПИСАНИЕ", "Наименование", 150);
        grid.addColumn("Ц_РЕАЛ", "", 60);
        grid.resize(400, 300);
        grid.setDataSource(&goods.source);
    }
    QString cell(int row, int column) { return grid.model()->index(row, column).data().toString(); }
    int currentRow() { return grid.currentIndex().row(); }
    // Opens the in-place editor on the current cell, as a double click or F2 does.
    QLineEdit* openEditor() {
        grid.edit(grid.currentIndex());
        return grid.gridDelegate()->editor();
    }
};

TEST_F(DBGridTest, ShowsTheViewWithoutMovingTheTable) {
    EXPECT_EQ(grid.options(), DBGrid::Options(QFlag(DBGrid::kDefaultOptions)));
    ASSERT_EQ(grid.model()->rowCount(), 4);
    ASSERT_EQ(grid.model()->columnCount(), 3);
    EXPECT_EQ(cell(0, 0), "5");
    EXPECT_EQ(cell(3, 1), "Гвоздодёр");
    EXPECT_EQ(cell(3, 2), "15.25");
    EXPECT_EQ(goods.table.recNo(), 0);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Наименование");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "Ц_РЕАЛ") << "no title: the field name";
    EXPECT_EQ(grid.columnWidth(0), 40);
    EXPECT_EQ(grid.columnWidth(1), 150);
    EXPECT_EQ(currentRow(), 0);
}

TEST_F(DBGridTest, WithoutColumnsShowsEveryField) {
    DBGrid all;
    all.setDataSource(&goods.source);
    EXPECT_EQ(all.model()->columnCount(), goods.table.fieldCount());
    EXPECT_EQ(all.model()->headerData(2, Qt::Horizontal).toString(), "АРТИКУЛ");
}

TEST_F(DBGridTest, ColumnSettingsReachTheCells) {
    grid.column(1).setBackground(Qt::yellow).setFontColour(Qt::blue).setBold(true);
    const QModelIndex i = grid.model()->index(2, 1);
    EXPECT_EQ(i.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(i.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_TRUE(i.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(grid.model()->index(2, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(grid.model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
}

TEST_F(DBGridTest, TheGridFollowsTheTableAndTheTableTheGrid) {
    goods.table.moveTo(2);
    EXPECT_EQ(currentRow(), 2);
    goods.table.last();
    EXPECT_EQ(currentRow(), 3);
    goods.table.setIndexFieldNames("ТОВАР");   // 3, 5, 12, 40: the same record stays current
    EXPECT_EQ(cell(0, 0), "3");
    EXPECT_EQ(currentRow(), 3);

    grid.setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_EQ(goods.table.recNo(), 1);
    EXPECT_EQ(goods.text("ТОВАР"), "5");
    grid.setFocus();
    pressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(goods.text("ТОВАР"), "12");
    pressKey(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(goods.text("ТОВАР"), "3");
}

TEST_F(DBGridTest, DetachedShowsNothingAndAttachedAgainFollows) {
    grid.setDataSource(nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    goods.table.moveTo(3);   // moves while detached are not seen
    grid.setDataSource(&goods.source);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(currentRow(), 3);
    EXPECT_EQ(grid.columnWidth(1), 150) << "widths survive the model being reset";
    goods.table.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    goods.table.open();
    EXPECT_EQ(grid.model()->rowCount(), 4);
}

TEST_F(DBGridTest, EditingInPlaceWritesTheCurrentRecord) {
    grid.setOptions(DBGrid::Editing | DBGrid::Indicator | DBGrid::Titles);
    grid.setCurrentIndex(grid.model()->index(1, 1));
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Гвозди");
    editor->selectAll();
    typeText(editor, "Шурупы");
    EXPECT_EQ(goods.table.state(), TableState::Edit) << "the first keystroke starts editing";
    EXPECT_EQ(grid.indicatorText(), "✎");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Vertical).toString(), "✎");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toString(), "");

    // Moving to another row writes the cell and posts the record.
    grid.setCurrentIndex(grid.model()->index(2, 1));
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_EQ(goods.table.recNo(), 2);
    EXPECT_EQ(goods.column("ОПИСАНИЕ")[1], "Шурупы");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Vertical).toString(), "▶");
}

TEST_F(DBGridTest, APendingCellIsWrittenBeforeAPost) {
    grid.setOption(DBGrid::Editing);
    goods.table.moveTo(3);
    grid.setCurrentIndex(grid.model()->index(3, 2));
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(editor, "99.5");
    goods.table.post();   // as the navigator's post does, with the editor still open
    EXPECT_EQ(goods.column("Ц_РЕАЛ")[3], "99.5");
    EXPECT_EQ(grid.gridDelegate()->editor(), nullptr) << "the editor closes with the post";
}

TEST_F(DBGridTest, ABadCellTextIsShownAsAnErrorAndOpensAgainWithWhatWasTyped) {
    grid.setOption(DBGrid::Editing);
    grid.setCurrentIndex(grid.model()->index(0, 2));
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    typeText(editor, "дорого");
    grid.setCurrentIndex(grid.model()->index(0, 1));   // leaves the cell: the text is committed
    ASSERT_EQ(goods.messages.errors().size(), 1u);
    EXPECT_EQ(goods.text("Ц_РЕАЛ"), "10.5");

    // The cell opens again with what was typed, ready to be mended.
    QApplication::processEvents();
    QLineEdit* again = grid.gridDelegate()->editor();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(grid.currentIndex().column(), 2);
    EXPECT_EQ(again->text(), "дорого");
    again->selectAll();
    typeText(again, "11");
    grid.setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_EQ(goods.column("Ц_РЕАЛ")[0], "11");
}

TEST_F(DBGridTest, ReadOnlyColumnsAndGridsAreNotEdited) {
    grid.setOption(DBGrid::Editing);
    grid.column(0).setReadOnly(true);
    grid.setCurrentIndex(grid.model()->index(0, 0));
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    grid.setReadOnly(true);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(openEditor(), nullptr);
    pressKey(&grid, Qt::Key_Insert);
    pressKey(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_EQ(goods.table.recordCount(), 4);
    EXPECT_TRUE(goods.messages.questions().empty());
}

TEST_F(DBGridTest, InsertKeyAndDownPastTheLastRowAppend) {
    grid.setOptions(DBGrid::Editing | DBGrid::Indicator | DBGrid::Titles);
    pressKey(&grid, Qt::Key_Insert);
    ASSERT_EQ(goods.table.state(), TableState::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 5) << "the record being inserted has a row of its own";
    EXPECT_EQ(currentRow(), 4);
    EXPECT_EQ(grid.model()->headerData(4, Qt::Vertical).toString(), "I");
    EXPECT_EQ(cell(4, 1), "");

    // Down on an untouched new row does nothing; after typing it saves and starts another.
    pressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(goods.table.recordCount(), 4);
    grid.setCurrentIndex(grid.model()->index(4, 1));
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    typeText(editor, "Клещи");
    pressKey(editor, Qt::Key_Return);
    QApplication::processEvents();   // the editor commits and closes from the event loop
    ASSERT_EQ(grid.gridDelegate()->editor(), nullptr);
    pressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(goods.table.state(), TableState::Insert);
    ASSERT_EQ(goods.table.recordCount(), 5);
    EXPECT_EQ(goods.column("ОПИСАНИЕ")[4], "Клещи");
    EXPECT_EQ(grid.model()->rowCount(), 6);

    // Moving up drops the new row nothing was typed into.
    pressKey(&grid, Qt::Key_Up);
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(goods.table.recNo(), currentRow());
}

TEST_F(DBGridTest, WithoutTheEditingOptionNoRowIsStarted) {
    grid.setOption(DBGrid::Editing, false);
    goods.table.last();
    typeText(&grid, "Г");   // no editor, and no search by first letters either
    EXPECT_EQ(goods.table.recNo(), 3);
    pressKey(&grid, Qt::Key_Insert);
    pressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 4);
}

TEST_F(DBGridTest, CtrlDeleteDeletesAfterTheQuestion) {
    goods.table.moveTo(1);
    goods.messages.answerNext(false);
    pressKey(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(goods.table.recordCount(), 4);
    goods.messages.answerNext(true);
    pressKey(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(goods.messages.questions(), (std::vector<std::string>{"Удалить запись?", "Удалить запись?"}));
    EXPECT_EQ(goods.column("ТОВАР"), (std::vector<std::string>{"5", "3", "40"}));
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(cell(1, 0), "3");
    EXPECT_EQ(currentRow(), 1);

    // Without the option it deletes at once; a failure of the table is shown.
    grid.setOption(DBGrid::ConfirmDelete, false);
    goods.table.beforeDelete = [](TTable&) { throw DatabaseError("Нельзя удалить"); };
    pressKey(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(goods.messages.questions().size(), 2u);
    EXPECT_EQ(goods.messages.errors(), std::vector<std::string>{"Нельзя удалить"});
    EXPECT_EQ(goods.table.recordCount(), 3);
}

TEST_F(DBGridTest, LeavingTheGridDropsAnUntouchedNewRow) {
    QWidget window;
    grid.setParent(&window);
    QLineEdit elsewhere(&window);
    elsewhere.move(0, 320);
    grid.setOptions(DBGrid::Editing | DBGrid::CancelOnExit);
    window.show();
    QApplication::setActiveWindow(&window);
    grid.setFocus();
    pressKey(&grid, Qt::Key_Insert);
    ASSERT_EQ(goods.table.state(), TableState::Insert);
    elsewhere.setFocus();
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 4);

    // Also from the cell editor; a row something was typed into stays.
    grid.setFocus();
    pressKey(&grid, Qt::Key_Insert);
    grid.setCurrentIndex(grid.model()->index(4, 1));
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    elsewhere.setFocus();
    EXPECT_EQ(goods.table.state(), TableState::Browse);
    grid.setFocus();
    pressKey(&grid, Qt::Key_Insert);
    grid.setCurrentIndex(grid.model()->index(4, 1));
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    typeText(editor, "Клещи");
    elsewhere.setFocus();
    EXPECT_EQ(goods.table.state(), TableState::Insert);
    EXPECT_EQ(goods.text("ОПИСАНИЕ"), "Клещи");
    grid.setParent(nullptr);
}

// The focus leaves a grid that has it while ~QWidget runs, when the grid is no grid any
// more: it must not hear that change (the sanitizer pass reports the call, and a Debug build
// stops on Qt's check of the receiver's type).
TEST_F(DBGridTest, AGridDestroyedWhileItHasTheFocusIsNotCalledAfterwards) {
    QWidget window;
    QLineEdit elsewhere(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    const std::size_t links = goods.source.links().size();
    for (const bool inCellEditor : {false, true}) {
        auto* focused = new DBGrid(&window);
        focused->setDataSource(&goods.source);
        focused->setOptions(DBGrid::Editing | DBGrid::CancelOnExit);
        focused->show();
        focused->setFocus();
        if (inCellEditor) {
            focused->edit(focused->currentIndex());
            ASSERT_NE(focused->gridDelegate()->editor(), nullptr);
            focused->gridDelegate()->editor()->setFocus();
        }
        ASSERT_TRUE(focused->hasFocus() || focused->isAncestorOf(QApplication::focusWidget()));
        delete focused;
        EXPECT_EQ(goods.source.links().size(), links) << "the grid's link left with it";
        elsewhere.setFocus();
        EXPECT_EQ(QApplication::focusWidget(), &elsewhere);
    }
}

TEST_F(DBGridTest, TheModelPassesTheItemModelTester) {
    std::vector<QString> failures;
    static std::vector<QString>* sink = nullptr;
    sink = &failures;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type != QtDebugMsg && type != QtInfoMsg && m.contains("FAIL")) sink->push_back(m);
    });
    {
        QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        grid.setOption(DBGrid::Editing);
        goods.table.append();
        goods.table.fieldByName("ОПИСАНИЕ").setAsString("Новый");
        goods.table.post();
        goods.table.moveTo(1);
        goods.table.deleteRecord();
        goods.table.setIndexFieldNames("ОПИСАНИЕ");
        goods.table.setFilter("[ТОВАР]=3");
        goods.table.setFiltered(true);
        goods.table.setFiltered(false);
        goods.table.append();
        goods.table.cancel();
        grid.setDataSource(nullptr);
        grid.setDataSource(&goods.source);
        goods.table.close();
        goods.table.open();
    }
    qInstallMessageHandler(previous);
    sink = nullptr;   // no pointer to this test's list outlives it
    EXPECT_TRUE(failures.empty()) << failures.front().toStdString();
}

}  // namespace
