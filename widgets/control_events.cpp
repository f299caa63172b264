// ControlEvents: the events of a window or a control that have no signal of their own (activation, closing, focus, keys), as signals.
#include "widgets/control_events.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

bool ControlEvents::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        emit activated();
        break;
    case QEvent::Close:
        emit closed();
        break;
    case QEvent::FocusIn:
        // Coming back into an active window (or out of a menu) re-enters nothing: the
        // control never stopped being its window's focused control.
        if (!focused_) {
            focused_ = true;
            emit entered();
        }
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        focused_ = false;
        emit left();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool wasAccepted = key->isAccepted();
        key->setAccepted(false);
        emit keyPressed(key);
        if (key->isAccepted()) return true;
        key->setAccepted(wasAccepted);
        break;
    }
    default:
        break;
    }
    return false;
}
