// DBEdit: a line edit bound to a field of a table through a data source.
#include "widgets/db_edit.h"

#include <QKeyEvent>
#include <QValidator>

#include "data/table.h"
#include "widgets/guard.h"

namespace {

// Keys that change the text of a line edit (the others move, select or copy).
bool changesText(QKeyEvent* event) {
    if (event == QKeySequence::Paste || event == QKeySequence::Cut || event == QKeySequence::Undo ||
        event == QKeySequence::Redo || event == QKeySequence::DeleteEndOfWord ||
        event == QKeySequence::DeleteStartOfWord || event == QKeySequence::DeleteEndOfLine)
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

// Refuses a change by the user that makes the text longer than the limit and longer than it
// was; what the program shows (setText) is never checked.
class DBEdit::TypingLimit : public QValidator {
public:
    explicit TypingLimit(DBEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int&) const override {
        const auto length = input.size();
        return length <= edit_->limit_ || length <= edit_->before_.size() ? Acceptable : Invalid;
    }

private:
    DBEdit* edit_;
};

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    link_.onDataChange = [this] { showField(); };
    link_.onStateChange = [this] { applyLimits(); };
    link_.onUpdateData = [this] { writeField(); };
    connect(this, &QLineEdit::textEdited, this, [this] { onTextEdited(); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
    setValidator(new TypingLimit(this));
    applyLimits();
}

DBEdit::~DBEdit() {
    link_.onDataChange = nullptr;
    link_.onStateChange = nullptr;
    link_.onUpdateData = nullptr;
}

void DBEdit::setDataSource(TDataSource* source) { link_.setDataSource(source); }
void DBEdit::setDataField(const QString& fieldName) { link_.setFieldName(fieldName); }

void DBEdit::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    applyLimits();
}

void DBEdit::setMaxLength(int length) {
    maxLength_ = length;
    applyLimits();
}

void DBEdit::applyLimits() {
    TField* f = link_.field();
    QLineEdit::setReadOnly(readOnly_ || !f);
    limit_ = maxLength_;
    if (limit_ <= 0) limit_ = (f && f->kind() == FieldKind::Text) ? f->size() : 32767;
}

void DBEdit::showField() {
    if (link_.writing()) return;
    applyLimits();
    pending_ = false;
    const QString value = link_.fieldText();
    if (value == text()) return;   // textChanged only for a change of what is shown
    showing_ = true;
    setText(value);
    // A value shown from the table reads from its start, as a long name or address should.
    if (!hasFocus()) setCursorPosition(0);
    showing_ = false;
}

void DBEdit::reset() { showField(); }

bool DBEdit::beginEdit() { return link_.beginTyping(readOnly_); }

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && pending_) {
        reset();
        event->accept();
        return;
    }
    if (changesText(event) && !beginEdit()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !beginEdit()) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void DBEdit::onTextEdited() {
    if (showing_) return;
    // A change that came past the key handler (the context menu's paste, a drop): start
    // editing now, keeping the text the user made.
    if (!link_.editing()) {
        const QString typed = text();
        if (!beginEdit()) {
            showField();
            return;
        }
        if (text() != typed) {
            showing_ = true;
            setText(typed);
            showing_ = false;
        }
    }
    pending_ = true;
}

void DBEdit::writeField() {
    if (!pending_) return;
    if (entryCheck_) entryCheck_(text());
    const bool written = link_.writeText(text());
    pending_ = false;
    if (!written) return;
    // The field may hold the value in another form than typed ("5.50" as "5.5").
    showField();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    // The context menu takes the focus for a moment; the text is written when the control is
    // really left.
    if (event->reason() != Qt::PopupFocusReason && pending_) guard([this] { writeField(); });
    QLineEdit::focusOutEvent(event);
}
