// Windows and their frames: the frame a window will get, learnt before it is shown; the secondary windows' top-right placement against the main window, their outer size as the window system frames them, and bringing one to the front.
#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QEvent;
class QWidget;

// The frame the window system will draw around the top-level `window`, learnt before the
// window is first shown, so that the window can open at its outer size from its first frame.
// Creates the native window. On X11 the window manager is asked for it
// (_NET_REQUEST_FRAME_EXTENTS) and waited for a moment. Empty where the window system draws no
// frame or does not tell it in advance: the frame is then known only once the window is up.
QMargins frameBeforeShow(QWidget* window);

// Puts `window`'s top edge 22 pixels below the main window's top edge and its right edge
// flush with the main window's right edge (outer sizes, frames included). With `keepClear`, a
// control of the main window that the window must leave uncovered (a strip of buttons that
// opens it), the window goes down as far as needed to clear it.
void placeTopRight(QWidget* window, QWidget* mainWindow, const QWidget* keepClear = nullptr);

// Shows a window that may be open already: it comes to the front and becomes active.
void showInFront(QWidget* window);

// How a secondary window keeps its outer size, frame included.
enum class OuterSize {
    Fixed,     // the user cannot resize it: its client area is always the outer size less the frame
    Opening,   // it opens at that size once the frame is known; then it keeps what the user gives it
};

// Keeps a secondary window at its outer size and at the top-right place against the main
// window. The window system frames a window some time after it is shown, and only then are its
// outer size and its place known: so both are set again whenever the frame around the window
// is seen to change while it is visible (after a move, a resize or its activation). Until then, and where the window system draws no frame, the
// client area takes the whole outer size. Made with the window as its parent.
class SecondaryPlacement : public QObject {
public:
    SecondaryPlacement(QWidget* window, QWidget* mainWindow, QSize outerSize, OuterSize kind);

    // What the window does each time it becomes active: a fixed size is fitted to the frame
    // again, then the window takes the top-right place.
    void place();
    // A control of the main window that the window leaves uncovered (see placeTopRight).
    void keepClearOf(const QWidget* control) { keepClear_ = control; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitOuterSize();

    QWidget* window_;
    QWidget* mainWindow_;
    const QWidget* keepClear_ = nullptr;
    QSize outer_;
    OuterSize kind_;
    QSize frame_{0, 0};      // the frame's share of the outer size, as last seen
    bool opened_ = false;    // an opening size was fitted to a known frame: the user's size stays
};
