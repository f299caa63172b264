// The columns of a DBGrid: their settings, and adding, clearing and applying them on the grid.
#include "widgets/db_grid_columns.h"

#include "widgets/db_grid.h"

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

GridColumn& DBGrid::addColumn(const QString& fieldName, const QString& title, int width) {
    closeOpenEditor();
    columns_.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, fieldName, title, width)));
    reloadAll();
    return *columns_.back();
}

void DBGrid::clearColumns() {
    closeOpenEditor();
    columns_.clear();
    reloadAll();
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

GridColumn& GridColumn::setTextForms(std::function<QString(const QString&)> shown,
                                     std::function<QString(const QString&)> stored) {
    shown_ = std::move(shown);
    stored_ = std::move(stored);
    changed();
    return *this;
}
