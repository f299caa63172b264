// The model of a DBGrid: the table's view as rows and the grid's columns, read without moving the table.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

class DBGrid;
class TTable;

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
