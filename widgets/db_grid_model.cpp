// The model of a DBGrid: the table's view as rows and the grid's columns, read without moving the table.
#include "widgets/db_grid_model.h"

#include <QBrush>
#include <QFont>

#include "data/table.h"
#include "data/value_codec.h"
#include "widgets/db_grid.h"
#include "widgets/field_link.h"
#include "widgets/guard.h"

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
            const QString text = shownText(t->field(fi), t->displayText(index.row(), fi));
            return column ? column->shownForm(text) : text;
        } catch (const std::exception&) {
            return QString();
        }
    }
    case Qt::TextAlignmentRole:
        if (t && fi >= 0 && isNumberKind(t->field(fi).kind()))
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
        const QString typed = value.toString();
        const QString stored =
            index.column() < grid_->columnCount() ? grid_->column(index.column()).storedForm(typed) : typed;
        t->field(fi).setAsString(stored.toStdString());
    });
}
