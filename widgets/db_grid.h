// DBGrid: a grid over a table through a data source: following the table, editing in place, its keys and options.
#pragma once

#include <QFlags>
#include <QTableView>
#include <memory>
#include <vector>

#include "data/data_source.h"
#include "widgets/db_grid_columns.h"
#include "widgets/db_grid_editor.h"
#include "widgets/db_grid_model.h"

class TTable;

class DBGrid : public QTableView {
    Q_OBJECT
public:
    enum Option {
        Editing = 0x001,             // cells are edited in place
        Indicator = 0x002,           // a narrow column marks the current row with the state
        RowSelect = 0x004,           // the whole current row is selected
        AlwaysShowSelection = 0x008, // the selection stays visible without the focus
        ColumnResize = 0x010,        // the user may resize columns
        Tabs = 0x020,                // Tab moves between cells
        ConfirmDelete = 0x040,       // Ctrl+Delete asks "Удалить запись?" first
        CancelOnExit = 0x080,        // leaving the grid drops a new record nothing was typed into
        Titles = 0x100,              // column titles are shown
    };
    Q_DECLARE_FLAGS(Options, Option)
    // What a grid has unless told otherwise.
    static constexpr int kDefaultOptions =
        Editing | Indicator | Titles | ColumnResize | Tabs | ConfirmDelete | CancelOnExit;

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    // Null detaches the grid (it shows nothing); setting a source attaches it again.
    void setDataSource(TDataSource* source);
    TDataSource* dataSource() const;
    TTable* table() const;   // the table behind the source, open or not; null without one

    void setOptions(Options options);
    Options options() const { return options_; }
    void setOption(Option option, bool on = true);
    bool hasOption(Option option) const { return options_.testFlag(option); }
    // A read-only grid edits, inserts and deletes nothing.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

    // Columns; without any the grid shows every field of the table under its name.
    GridColumn& addColumn(const QString& fieldName, const QString& title = {}, int width = 64);
    int columnCount() const { return static_cast<int>(columns_.size()); }
    GridColumn& column(int index) { return *columns_.at(static_cast<std::size_t>(index)); }
    const GridColumn& column(int index) const { return *columns_.at(static_cast<std::size_t>(index)); }
    void clearColumns();

    TableModel* tableModel() const { return model_; }
    GridDelegate* gridDelegate() const { return delegate_; }
    // The row of the table's current record (the insert row in the insert state); -1 none.
    int tableRow() const;
    // What the indicator shows on the current row: "▶" browse, "I" insert, "✎" edit.
    QString indicatorText() const;
    // Gives the grid the focus on the current record's row, in `column`: a new record ready
    // to be typed in.
    void focusCell(int column);

    using QTableView::edit;   // edit(index): opens the in-place editor on a cell

    // The grid's own commands, as the keys run them (each through the guard).
    void appendRecord();     // Insert key, Down past the last row
    void deleteRecord();     // Ctrl+Delete: asks first with ConfirmDelete

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Typing into a grid that does not edit moves nothing (no search by first letters).
    void keyboardSearch(const QString&) override {}

private:
    friend class GridColumn;
    friend class TableModel;
    friend class GridDelegate;
    class Link;

    bool canEdit() const;
    bool cellEditable(int column) const;
    void syncCurrent();              // the grid's current row follows the table
    // Rows, columns and their fields read afresh (another table, other columns), then the
    // table's current record shown.
    void reloadAll();
    void applyColumns();             // widths and header after a reset
    void applyOptions();
    void columnChanged();
    void tableEvent(bool whole);
    void closeOpenEditor();
    void focusMoved(QWidget* old, QWidget* now);

    std::unique_ptr<Link> link_;
    QMetaObject::Connection focusWatch_;
    TableModel* model_;
    GridDelegate* delegate_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    Options options_ = Options(QFlag(kDefaultOptions));
    bool readOnly_ = false;
    bool syncing_ = false;
    bool applying_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBGrid::Options)
