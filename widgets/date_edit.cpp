// DateEdit: a date editor (line edit + calendar pop-up), and DBDateEdit bound to a date field.
#include "widgets/date_edit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/errors.h"
#include "data/table.h"
#include "widgets/guard.h"

namespace {

bool changesText(QKeyEvent* event) {
    if (event == QKeySequence::Paste || event == QKeySequence::Cut || event == QKeySequence::Undo ||
        event == QKeySequence::Redo || event == QKeySequence::DeleteEndOfWord ||
        event == QKeySequence::DeleteStartOfWord)
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QWidget(parent) {
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("dateText"));
    edit_->setMaxLength(10);
    edit_->installEventFilter(this);
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("calendarButton"));
    button_->setText(QStringLiteral("…"));
    button_->setToolTip(QStringLiteral("Выбрать дату"));
    button_->setAccessibleName(QStringLiteral("Выбрать дату"));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    connect(edit_, &QLineEdit::textChanged, this, &DateEdit::textChanged);
    connect(edit_, &QLineEdit::textEdited, this, &DateEdit::textEdited);
    connect(button_, &QToolButton::clicked, this, [this] { showCalendar(); });
}

QString DateEdit::text() const { return edit_->text(); }

void DateEdit::setText(const QString& text) {
    if (text != edit_->text()) edit_->setText(text);
}

void DateEdit::setTextSilently(const QString& text) { setText(text); }

std::optional<Date> DateEdit::date() const { return parseDate(edit_->text().toStdString()); }

void DateEdit::setDate(const std::optional<Date>& date) {
    setText(date ? QString::fromStdString(formatDate(*date)) : QString());
}

void DateEdit::setAccessibleName(const QString& name) {
    QWidget::setAccessibleName(name);
    edit_->setAccessibleName(name);
}

void DateEdit::setReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
    button_->setEnabled(!readOnly);
}

bool DateEdit::isReadOnly() const { return edit_->isReadOnly(); }

void DateEdit::showCalendar() {
    if (calendar_ || isReadOnly()) return;
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("calendarPopup"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    calendar_ = new QCalendarWidget(popup);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setGridVisible(true);
    layout->addWidget(calendar_);
    std::optional<Date> shown;
    try {
        shown = date();
    } catch (const ConvertError&) {
    }
    const Date d = shown.value_or(today());
    calendar_->setSelectedDate(QDate(d.year, d.month, d.day));
    connect(calendar_, &QCalendarWidget::activated, this, [this, popup](const QDate& day) {
        pick(day);
        popup->close();
    });
    connect(calendar_, &QCalendarWidget::clicked, this, [this, popup](const QDate& day) {
        pick(day);
        popup->close();
    });
    connect(popup, &QObject::destroyed, this, [this] { calendar_ = nullptr; });
    popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.x() + popup->width() > area.right()) at.setX(area.right() - popup->width());
        if (at.y() + popup->height() > area.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    }
    popup->move(at);
    popup->show();
    calendar_->setFocus();
}

void DateEdit::pick(const QDate& day) {
    if (!day.isValid() || !beforeUserEdit()) return;
    const QString text = QString::fromStdString(formatDate(Date{day.year(), day.month(), day.day()}));
    edit_->setText(text);
    emit textEdited(text);
}

void DateEdit::keyPressEvent(QKeyEvent* event) { forward(event); }
void DateEdit::keyReleaseEvent(QKeyEvent* event) { forward(event); }

void DateEdit::forward(QKeyEvent* event) {
    // A key the line edit does not take comes back here through the parent chain; it stops
    // here and goes on to the parents once, from this widget.
    if (forwarding_) {
        bounced_ = true;
        event->accept();
        return;
    }
    forwarding_ = true;
    bounced_ = false;
    QApplication::sendEvent(edit_, event);
    forwarding_ = false;
    if (bounced_) event->ignore();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down) {
            showCalendar();
            return true;
        }
        if (!edit_->isReadOnly() && changesText(key) && !beforeUserEdit()) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- DBDateEdit

DBDateEdit::DBDateEdit(QWidget* parent) : DateEdit(parent) {
    link_.onDataChange = [this] { showField(); };
    link_.onStateChange = [this] { applyReadOnly(); };
    link_.onUpdateData = [this] { writeField(); };
    connect(this, &DateEdit::textEdited, this, [this] {
        if (link_.editing()) pending_ = true;
    });
    applyReadOnly();
}

DBDateEdit::~DBDateEdit() {
    link_.onDataChange = nullptr;
    link_.onStateChange = nullptr;
    link_.onUpdateData = nullptr;
}

void DBDateEdit::setDataSource(TDataSource* source) { link_.setDataSource(source); }
void DBDateEdit::setDataField(const QString& fieldName) { link_.setFieldName(fieldName); }

void DBDateEdit::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    applyReadOnly();
}

void DBDateEdit::applyReadOnly() { DateEdit::setReadOnly(readOnly_ || !link_.field()); }

void DBDateEdit::showField() {
    if (link_.writing()) return;
    applyReadOnly();
    pending_ = false;
    setTextSilently(link_.fieldText());
}

void DBDateEdit::reset() { showField(); }

bool DBDateEdit::beforeUserEdit() { return link_.beginTyping(readOnly_); }

void DBDateEdit::writeField() {
    if (!pending_) return;
    link_.writeText(text().trimmed());
    pending_ = false;
}

bool DBDateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && pending_) {
                reset();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            auto* focus = static_cast<QFocusEvent*>(event);
            // Opening the calendar or the context menu is no leaving of the editor.
            if (focus->reason() != Qt::PopupFocusReason && pending_ && !calendar())
                guard([this] { writeField(); });
        }
    }
    return DateEdit::eventFilter(watched, event);
}
