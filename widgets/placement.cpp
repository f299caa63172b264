// Secondary windows against the main window: the top-right placement, their outer size as the window system frames them, and bringing one to the front.
#include "widgets/placement.h"

#include <QEvent>
#include <QWidget>

void placeTopRight(QWidget* window, QWidget* mainWindow) {
    if (!window || !mainWindow) return;
    const QRect main = mainWindow->frameGeometry();
    const QRect own = window->frameGeometry();
    // move() places a window's frame, so the outer sizes line up.
    window->move(main.left() + main.width() - own.width(), main.top() + 22);
}

void showInFront(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

SecondaryPlacement::SecondaryPlacement(QWidget* window, QWidget* mainWindow, QSize outerSize, OuterSize kind)
    : QObject(window), window_(window), mainWindow_(mainWindow), outer_(outerSize), kind_(kind) {
    if (kind_ == OuterSize::Fixed)
        window_->setFixedSize(outer_);
    else
        window_->resize(outer_);
    window_->installEventFilter(this);
}

void SecondaryPlacement::place() {
    if (kind_ == OuterSize::Fixed) fitOuterSize();
    placeTopRight(window_, mainWindow_);
}

void SecondaryPlacement::fitOuterSize() {
    const QSize client = outer_ - (window_->frameGeometry().size() - window_->geometry().size());
    if (kind_ == OuterSize::Opening) {
        window_->resize(client);
        return;
    }
    if (window_->minimumSize() != client || window_->maximumSize() != client || window_->size() != client)
        window_->setFixedSize(client);
}

bool SecondaryPlacement::eventFilter(QObject* watched, QEvent* event) {
    // The frame shows in the geometry after a move or a resize, or (a dialog) when the
    // window becomes active.
    const QEvent::Type type = event->type();
    if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
        window_->isVisible()) {
        const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
        if (frame != frame_) {
            frame_ = frame;
            if (kind_ == OuterSize::Fixed || !opened_) {
                fitOuterSize();
                opened_ = true;
            }
            placeTopRight(window_, mainWindow_);
        }
    }
    return QObject::eventFilter(watched, event);
}
