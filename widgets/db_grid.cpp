// DBGrid: a grid over a table through a data source: following the table, editing in place, its keys and options.
#include "widgets/db_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "data/table.h"
#include "widgets/guard.h"
#include "widgets/message_box.h"

// --- the grid's link to its data source

class DBGrid::Link : public DataLink {
public:
    explicit Link(DBGrid* grid) : grid_(grid) {}
    void activeChanged() override { grid_->reloadAll(); }
    void dataSetChanged() override { grid_->tableEvent(true); }
    void dataSetScrolled() override { grid_->tableEvent(false); }
    void recordChanged(const TField*) override { grid_->model_->rowChanged(grid_->tableRow()); }
    void stateChanged() override {
        TTable* t = grid_->model_->table();
        if (!t || t->state() == TableState::Browse || t->state() == TableState::Inactive)
            grid_->closeOpenEditor();
        grid_->syncing_ = true;
        if (grid_->model_->tableRows() != grid_->model_->rows_) grid_->model_->follow();
        grid_->syncing_ = false;
        grid_->syncCurrent();
    }
    void updateData() override { grid_->delegate_->writePending(); }

private:
    DBGrid* grid_;
};

// --- the grid

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), link_(std::make_unique<Link>(this)) {
    model_ = new TableModel(this);
    delegate_ = new GridDelegate(this);
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 4);
    rows->setMinimumSectionSize(fontMetrics().height() + 2);
    rows->setFixedWidth(16);
    rows->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!applying_ && section >= 0 && section < columnCount())
            columns_[static_cast<std::size_t>(section)]->width_ = size;
    });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &DBGrid::focusMoved);
    applyOptions();
}

DBGrid::~DBGrid() {
    // ~QWidget takes the focus from a grid that has it and the application reports that
    // change; by then this is no grid any more, so it must not hear it.
    disconnect(focusWatch_);
}

TDataSource* DBGrid::dataSource() const { return link_->dataSource(); }
TTable* DBGrid::table() const { return link_->dataSet(); }

void DBGrid::setDataSource(TDataSource* source) {
    if (source == dataSource()) return;
    closeOpenEditor();
    link_->setDataSource(source);
}

void DBGrid::setOptions(Options options) {
    options_ = options;
    applyOptions();
}

void DBGrid::setOption(Option option, bool on) {
    options_.setFlag(option, on);
    applyOptions();
}

void DBGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    applyOptions();
}

void DBGrid::applyOptions() {
    const bool editing = hasOption(Editing) && !readOnly_;
    setEditTriggers(editing ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed)
                            : QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(hasOption(RowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    verticalHeader()->setVisible(hasOption(Indicator));
    horizontalHeader()->setVisible(hasOption(Titles));
    horizontalHeader()->setSectionResizeMode(hasOption(ColumnResize) ? QHeaderView::Interactive
                                                                     : QHeaderView::Fixed);
    setTabKeyNavigation(hasOption(Tabs));
    QPalette p = palette();
    if (hasOption(AlwaysShowSelection)) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
    }
    setPalette(p);
    viewport()->update();
}

bool DBGrid::canEdit() const { return hasOption(Editing) && !readOnly_ && model_->table() != nullptr; }

bool DBGrid::cellEditable(int col) const {
    if (!canEdit() || model_->fieldIndexOf(col) < 0) return false;
    return col >= columnCount() || !column(col).readOnly();
}

int DBGrid::tableRow() const {
    TTable* t = model_->table();
    if (!t) return -1;
    if (t->state() == TableState::Insert) return t->recordCount();
    return t->recNo();
}

QString DBGrid::indicatorText() const {
    TTable* t = model_->table();
    if (!t) return {};
    switch (t->state()) {
    case TableState::Insert: return QStringLiteral("I");
    case TableState::Edit: return QStringLiteral("✎");
    default: return QStringLiteral("▶");
    }
}

void DBGrid::focusCell(int column) {
    setFocus(Qt::OtherFocusReason);
    const int row = tableRow();
    if (row >= 0 && column >= 0 && column < model_->columnCount()) setCurrentIndex(model_->index(row, column));
}

void DBGrid::reloadAll() {
    closeOpenEditor();
    syncing_ = true;
    model_->reload();
    syncing_ = false;
    applyColumns();
    syncCurrent();
}

void DBGrid::closeOpenEditor() {
    if (QLineEdit* editor = delegate_->editor()) closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::tableEvent(bool whole) {
    const int row = tableRow();
    if (delegate_->editor() && delegate_->editorIndex().row() != row) closeOpenEditor();
    syncing_ = true;
    if (whole || model_->tableRows() != model_->rows_) model_->follow();
    syncing_ = false;
    syncCurrent();
}

void DBGrid::syncCurrent() {
    const int row = tableRow();
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        if (currentIndex().isValid()) selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        int col = currentIndex().isValid() ? currentIndex().column() : 0;
        if (col >= model_->columnCount()) col = 0;
        const QModelIndex target = model_->index(row, col);
        if (target.isValid()) {
            if (target != currentIndex() || !selectionModel()->isSelected(target))
                selectionModel()->setCurrentIndex(
                    target, QItemSelectionModel::ClearAndSelect |
                                (hasOption(RowSelect) ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
            scrollTo(target);
        }
    }
    syncing_ = false;
    verticalHeader()->viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The view first writes an open editor into the field of the record it was on.
    QTableView::currentChanged(current, previous);
    verticalHeader()->viewport()->update();
    if (syncing_ || !current.isValid()) return;
    TTable* t = model_->table();
    if (!t || current.row() == tableRow()) return;
    const int row = current.row();
    guard([&] {
        if (t->state() == TableState::Insert && row == t->recordCount()) return;
        t->moveTo(row);
    });
    // The table may have refused to move (a record it cannot post): the grid shows where
    // the table really is.
    if (tableRow() != current.row()) {
        syncing_ = true;
        model_->follow();
        syncing_ = false;
        syncCurrent();
    }
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && (trigger & editTriggers())) {
        if (!cellEditable(index.column()) || index.row() != tableRow()) return false;
    }
    return QTableView::edit(index, trigger, event);
}

void DBGrid::appendRecord() {
    if (!canEdit()) return;
    TTable* t = model_->table();
    guard([t] {
        if (t->state() == TableState::Insert && !t->modified()) return;
        if (t->state() == TableState::Edit || t->state() == TableState::Insert) t->post();
        t->append();
    });
}

void DBGrid::deleteRecord() {
    TTable* t = model_->table();
    if (readOnly_ || !t) return;
    if (t->state() != TableState::Insert && t->isEmpty()) return;
    guard([&] {
        if (hasOption(ConfirmDelete) && !appMessages().askYesNo("Удалить запись?")) return;
        if (t->state() == TableState::Insert)
            t->cancel();
        else
            t->deleteRecord();
    });
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    TTable* t = model_->table();
    const bool editorOpen = state() == QAbstractItemView::EditingState;
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        deleteRecord();
        event->accept();
        return;
    }
    if (!editorOpen && t) {
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            appendRecord();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && canEdit() &&
            tableRow() >= 0 && tableRow() == model_->rowCount() - 1) {
            appendRecord();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape &&
            (t->state() == TableState::Edit || t->state() == TableState::Insert)) {
            guard([t] { t->cancel(); });
            event->accept();
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid() &&
            cellEditable(currentIndex().column())) {
            edit(currentIndex(), QAbstractItemView::EditKeyPressed, event);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::focusMoved(QWidget* old, QWidget* now) {
    // Leaving the grid (its cell editor included) for another control of the same window.
    if (!hasOption(CancelOnExit) || !old || !now) return;
    const auto inside = [this](QWidget* w) { return w == this || isAncestorOf(w); };
    if (!inside(old) || inside(now) || now->window() != window()) return;
    TTable* t = model_->table();
    if (t && t->state() == TableState::Insert && !t->modified()) guard([t] { t->cancel(); });
}
