// DBGrid: a grid over a table through a data source, with its virtual model and its columns.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFlags>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>
#include <vector>

#include "data/data_source.h"

class DBGrid;
class TTable;

// One column of a grid: the field it shows and how.
class GridColumn {
public:
    const QString& fieldName() const { return fieldName_; }
    // The title; the field name when none was given.
    QString title() const { return title_.isEmpty() ? fieldName_ : title_; }
    int width() const { return width_; }
    bool readOnly() const { return readOnly_; }
    QColor background() const { return background_; }   // invalid: the grid's own
    QColor fontColour() const { return fontColour_; }   // invalid: the grid's own
    bool bold() const { return bold_; }

    GridColumn& setTitle(const QString& title);
    GridColumn& setWidth(int width);
    GridColumn& setReadOnly(bool readOnly);
    GridColumn& setBackground(const QColor& colour);
    GridColumn& setFontColour(const QColor& colour);
    GridColumn& setBold(bool bold);

private:
    friend class DBGrid;
    GridColumn(DBGrid* grid, QString fieldName, QString title, int width)
        : grid_(grid), fieldName_(std::move(fieldName)), title_(std::move(title)), width_(width) {}
    void changed();

    DBGrid* grid_;
    QString fieldName_;
    QString title_;
    int width_;
    bool readOnly_ = false;
    QColor background_;
    QColor fontColour_;
    bool bold_ = false;
};

// The grid's model: reads the table's view without moving the table. One row per record of
// the view, and one more at the end for the record being inserted. Nothing is done per row
// when the model is reset, so a table of a million records shows at once.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(DBGrid* grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    TTable* table() const;            // the open table shown, or null
    int fieldIndexOf(int column) const;

private:
    friend class DBGrid;
    int tableRows() const;            // rows as the table has them now
    void reload();                    // reset: rows, columns and their fields
    void follow();                    // rows changed or not: keep the model in step cheaply
    void rowChanged(int row);

    DBGrid* grid_;
    int rows_ = 0;
    std::vector<int> fieldIndexes_;   // per column: the table's field index, -1 when missing
    std::vector<QString> autoTitles_; // without columns of its own: all fields
};

// The in-place editor: a line edit on the field of the current record.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DBGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    // A cell is one line of text: the style draws its background, selection and focus, and
    // the text is drawn as a single elided line, which is far cheaper than the style's
    // general text layout (a keystroke of a search repaints every visible cell).
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QLineEdit* editor() const { return editor_; }
    QModelIndex editorIndex() const { return editorIndex_; }
    // Writes the editor's text into the field when the user changed it; throws what the field
    // throws (the editor keeps the text).
    void writePending();

private:
    DBGrid* grid_;
    mutable QPointer<QLineEdit> editor_;
    mutable QPersistentModelIndex editorIndex_;
    // A text the field refused: the cell opens again with it.
    mutable QString retryText_;
    mutable QPersistentModelIndex retryIndex_;
};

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
