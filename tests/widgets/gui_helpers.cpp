// Helpers of the widget and window tests: typing text, driving modal windows, routing messages.
#include "gui_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "widgets/message_box.h"

QWidget* keyTarget(QWidget* widget) {
    QWidget* target = widget;
    while (target->focusProxy()) target = target->focusProxy();
    QWidget* child = target->focusWidget();
    if (child && child != target && target->isAncestorOf(child) && child->isEnabled() && !child->isHidden())
        target = child;
    return target;
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QWidget* target = keyTarget(widget);
        const QString s(c);
        int key = 0;
        if (c.unicode() < 0x80) {
            const QChar upper = c.toUpper();
            if (upper.isLetterOrNumber() || upper == QLatin1Char(' ') || upper.isPunct() || upper.isSymbol())
                key = upper.unicode();
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, s);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, s);
        QApplication::sendEvent(target, &release);
    }
}

void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    QString text;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) text = QStringLiteral("\r");
    else if (key == Qt::Key_Tab) text = QStringLiteral("\t");
    else if (key == Qt::Key_Backspace) text = QStringLiteral("\b");
    else if (key == Qt::Key_Escape) text = QStringLiteral("\x1b");
    if (modifiers & Qt::ControlModifier) text.clear();
    QWidget* target = keyTarget(widget);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

ModalDriver::ModalDriver(std::function<void(QWidget*)> action, std::chrono::milliseconds timeout)
    : action_(std::move(action)), timer_(new QTimer), deadline_(std::chrono::steady_clock::now() + timeout) {
    timer_->setInterval(20);
    QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
    timer_->start();
}

ModalDriver::~ModalDriver() {
    timer_->stop();
    delete timer_;
}

void ModalDriver::poll() {
    if (acted_ || gaveUp_) {
        timer_->stop();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        acted_ = true;
        timer_->stop();
        modalClass_ = QString::fromLatin1(modal->metaObject()->className());
        modalTitle_ = modal->windowTitle();
        action_(modal);
        return;
    }
    if (std::chrono::steady_clock::now() >= deadline_) {
        gaveUp_ = true;
        timer_->stop();
    }
}

MessagesScope::MessagesScope(Messages& messages) : previous_(&appMessages()) { setAppMessages(&messages); }

MessagesScope::~MessagesScope() { setAppMessages(previous_); }
