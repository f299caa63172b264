// The cells of a DBGrid: the in-place editor on the current record's field, and the painting of a cell.
#include "widgets/db_grid_editor.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTimer>

#include "data/table.h"
#include "data/value_codec.h"
#include "widgets/db_grid.h"
#include "widgets/field_link.h"
#include "widgets/guard.h"

namespace {

// Properties of an open editor: the text it opened with, and whether it was filled yet.
const char* const kOriginal = "invoicesOriginal";
const char* const kLoaded = "invoicesLoaded";

}  // namespace

GridDelegate::GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setObjectName(QStringLiteral("gridEditor"));
    TTable* t = grid_->model_->table();
    const int fi = grid_->model_->fieldIndexOf(index.column());
    if (t && fi >= 0) {
        TField& f = t->field(fi);
        if (f.kind() == FieldKind::Text) edit->setMaxLength(f.size());
        if (isNumberKind(f.kind())) edit->setAlignment(Qt::AlignRight);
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
    if (t && fi >= 0 && index.row() == grid_->tableRow() && !(t->state() == TableState::Browse && t->isEmpty())) {
        value = shownText(t->field(fi), t->field(fi).asString());
        if (index.column() < grid_->columnCount()) value = grid_->column(index.column()).shownForm(value);
    } else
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
    const int column = editorIndex_.column();
    const QString stored = column < grid_->columnCount() ? grid_->column(column).storedForm(text) : text;
    t->field(fi).setAsString(stored.toStdString());
    editor_->setProperty(kOriginal, text);
}
