// Top-right placement of secondary windows against the main window.
#include "widgets/placement.h"

#include <QWidget>

void placeTopRight(QWidget* window, QWidget* mainWindow) {
    if (!window || !mainWindow) return;
    const QRect main = mainWindow->frameGeometry();
    const QRect own = window->frameGeometry();
    // move() places a window's frame, so the outer sizes line up.
    window->move(main.left() + main.width() - own.width(), main.top() + 22);
}
