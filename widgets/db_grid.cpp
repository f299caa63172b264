// DBGrid: a grid over a table through a data source, with its virtual model and its columns.
#include "widgets/db_grid.h"

#include <QTimer>
#include <QStyle>
#include <QPainter>

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "data/table.h"
#include "widgets/field_link.h"
#include "widgets/guard.h"
#include "widgets/message_box.h"

namespace {

const char* const kOriginal = "invoicesOriginal";
const char* const kLoaded = "invoicesLoaded";

bool numeric(char type) { return type == 'N' || type == 'F'; }

}  // namespace

// --- the grid's link to its data source

class DBGrid::Link : public DataLink {
public:
    explicit Link(DBGrid* grid) : grid_(grid) {}
    void activeChanged() override {
        grid_->closeOpenEditor();
        grid_->syncing_ = true;
        grid_->model_->reload();
        grid_->syncing_ = false;
        grid_->applyColumns();
        grid_->syncCurrent();
    }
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

// --- columns

void GridColumn::changed() {
    if (grid_) grid_->columnChanged();
}

GridColumn& GridColumn::setTitle(const QString& title) {
    title_ = title;
    changed();
    return *this;
}

GridColumn& GridColumn::setWidth(int width) {
    width_ = width;
    changed();
    return *this;
}

GridColumn& GridColumn::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    changed();
    return *this;
}

GridColumn& GridColumn::setBackground(const QColor& colour) {
    background_ = colour;
    changed();
    return *this;
}

GridColumn& GridColumn::setFontColour(const QColor& colour) {
    fontColour_ = colour;
    changed();
    return *this;
}

GridColumn& GridColumn::setBold(bool bold) {
    bold_ = bold;
    changed();
    return *this;
}

// --- the model

TableModel::TableModel(DBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

TTable* TableModel::table() const {
    TTable* t = grid_->table();
    return t && t->active() ? t : nullptr;
}

int TableModel::tableRows() const {
    TTable* t = table();
    if (!t) return 0;
    return t->recordCount() + (t->state() == TableState::Insert ? 1 : 0);
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fieldIndexes_.size());
}

int TableModel::fieldIndexOf(int column) const {
    if (column < 0 || column >= static_cast<int>(fieldIndexes_.size())) return -1;
    return fieldIndexes_[static_cast<std::size_t>(column)];
}

void TableModel::reload() {
    beginResetModel();
    fieldIndexes_.clear();
    autoTitles_.clear();
    TTable* t = table();
    if (grid_->columns_.empty()) {
        if (t)
            for (int i = 0; i < t->fieldCount(); ++i) {
                fieldIndexes_.push_back(i);
                autoTitles_.push_back(QString::fromStdString(t->field(i).fieldName()));
            }
    } else {
        for (const auto& c : grid_->columns_) {
            TField* f = t ? t->findField(c->fieldName().toStdString()) : nullptr;
            fieldIndexes_.push_back(f ? f->index() : -1);
        }
    }
    rows_ = tableRows();
    endResetModel();
}

void TableModel::follow() {
    const int now = tableRows();
    const int columns = columnCount();
    if (now == rows_ + 1) {
        beginInsertRows({}, rows_, rows_);
        rows_ = now;
        endInsertRows();
    } else if (now == rows_ - 1) {
        beginRemoveRows({}, now, now);
        rows_ = now;
        endRemoveRows();
    } else if (now != rows_) {
        reload();
        grid_->applyColumns();
        return;
    }
    if (rows_ > 0 && columns > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columns > 0 ? columns - 1 : 0);
}

void TableModel::rowChanged(int row) {
    if (row < 0 || row >= rows_ || columnCount() == 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_) return {};
    const int fi = fieldIndexOf(index.column());
    const GridColumn* column =
        index.column() < grid_->columnCount() ? &grid_->column(index.column()) : nullptr;
    TTable* t = table();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole: {
        if (!t || fi < 0) return QString();
        // A row past the table's view (the model not yet told of a change) shows nothing.
        if (index.row() >= tableRows()) return QString();
        try {
            return shownText(t->field(fi), t->displayText(index.row(), fi));
        } catch (const std::exception&) {
            return QString();
        }
    }
    case Qt::TextAlignmentRole:
        if (t && fi >= 0 && numeric(t->field(fi).dataType()))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        if (column && column->background().isValid()) return QBrush(column->background());
        return {};
    case Qt::ForegroundRole:
        if (column && column->fontColour().isValid()) return QBrush(column->fontColour());
        return {};
    case Qt::FontRole:
        if (column && column->bold()) {
            QFont font = grid_->font();
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
        if (section < 0 || section >= columnCount()) return {};
        if (!grid_->columns_.empty())
            return section < grid_->columnCount() ? grid_->column(section).title() : QString();
        return section < static_cast<int>(autoTitles_.size()) ? autoTitles_[static_cast<std::size_t>(section)]
                                                             : QString();
    }
    if (role == Qt::DisplayRole) return section == grid_->tableRow() ? grid_->indicatorText() : QString();
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (grid_->cellEditable(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int fi = fieldIndexOf(index.column());
    TTable* t = table();
    if (!t || fi < 0 || !grid_->cellEditable(index.column())) return false;
    return guard([&] {
        if (index.row() != grid_->tableRow()) t->moveTo(index.row());
        if (t->state() != TableState::Edit && t->state() != TableState::Insert) t->edit();
        t->field(fi).setAsString(value.toString().toStdString());
    });
}

// --- the in-place editor

GridDelegate::GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setObjectName(QStringLiteral("gridEditor"));
    TTable* t = grid_->model_->table();
    const int fi = grid_->model_->fieldIndexOf(index.column());
    if (t && fi >= 0) {
        TField& f = t->field(fi);
        if (f.dataType() == 'C') edit->setMaxLength(f.size());
        if (numeric(f.dataType())) edit->setAlignment(Qt::AlignRight);
    }
    // The first change the user makes puts the table into the edit state, as typing into a
    // data-aware edit does.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
        TTable* table = grid_->model_->table();
        if (table && table->state() == TableState::Browse) guard([table] { table->edit(); });
    });
    editor_ = edit;
    editorIndex_ = index;
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    // Loaded once: the view asks again whenever the table reports a change, and the text
    // the user is typing must not be replaced by the stored value.
    if (edit->property(kLoaded).toBool()) return;
    TTable* t = grid_->model_->table();
    const int fi = grid_->model_->fieldIndexOf(index.column());
    QString value;
    if (t && fi >= 0 && index.row() == grid_->tableRow() && !(t->state() == TableState::Browse && t->isEmpty()))
        value = shownText(t->field(fi), t->field(fi).asString());
    else
        value = index.data(Qt::EditRole).toString();
    edit->setText(value);
    edit->setProperty(kOriginal, value);
    edit->setProperty(kLoaded, true);
    if (retryIndex_.isValid() && retryIndex_ == index) edit->setText(retryText_);
    retryIndex_ = QPersistentModelIndex();
    retryText_.clear();
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    const QString text = edit->text();
    if (text == edit->property(kOriginal).toString()) return;
    if (model->setData(index, text, Qt::EditRole)) {
        edit->setProperty(kOriginal, text);
        return;
    }
    // The field refused the text and the error was shown: the cell opens again with what was
    // typed, so that the user mends it instead of typing it anew.
    if (!grid_->cellEditable(index.column())) return;
    retryText_ = text;
    retryIndex_ = index;
    QTimer::singleShot(0, grid_, [grid = grid_, retry = QPersistentModelIndex(index)] {
        if (!retry.isValid() || retry.row() != grid->tableRow() || grid->gridDelegate()->editor()) return;
        grid->setCurrentIndex(retry);
        grid->edit(retry);
    });
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (text.isEmpty()) return;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active)  ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    if (opt.state & QStyle::State_Selected)
        painter->setPen(opt.palette.color(group, QPalette::HighlightedText));
    else
        painter->setPen(opt.palette.color(group, QPalette::Text));
    const QFontMetrics metrics(opt.font);
    const QString shown = metrics.horizontalAdvance(text) <= area.width()
                              ? text
                              : metrics.elidedText(text, Qt::ElideRight, area.width());
    painter->drawText(area, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine, shown);
    painter->restore();
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == editor_) {
        editor_ = nullptr;
        editorIndex_ = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::writePending() {
    if (!editor_ || !editorIndex_.isValid()) return;
    const QString text = editor_->text();
    if (text == editor_->property(kOriginal).toString()) return;
    TTable* t = grid_->model_->table();
    const int fi = grid_->model_->fieldIndexOf(editorIndex_.column());
    if (!t || fi < 0) return;
    if (t->state() != TableState::Edit && t->state() != TableState::Insert) return;
    t->field(fi).setAsString(text.toStdString());
    editor_->setProperty(kOriginal, text);
}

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

GridColumn& DBGrid::addColumn(const QString& fieldName, const QString& title, int width) {
    closeOpenEditor();
    columns_.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, fieldName, title, width)));
    syncing_ = true;
    model_->reload();
    syncing_ = false;
    applyColumns();
    syncCurrent();
    return *columns_.back();
}

void DBGrid::clearColumns() {
    closeOpenEditor();
    columns_.clear();
    syncing_ = true;
    model_->reload();
    syncing_ = false;
    applyColumns();
    syncCurrent();
}

void DBGrid::columnChanged() {
    applyColumns();
    if (model_->columnCount() > 0)
        emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
    viewport()->update();
}

void DBGrid::applyColumns() {
    applying_ = true;
    for (int i = 0; i < columnCount() && i < model_->columnCount(); ++i) setColumnWidth(i, column(i).width());
    applying_ = false;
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
