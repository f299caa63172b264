// The cells of a DBGrid: the in-place editor on the current record's field, and the painting of a cell.
#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class DBGrid;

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
