// ControlEvents: the events of a window or a control that have no signal of their own (activation, closing, focus, keys), as signals.
#pragma once

#include <QObject>
#include <QWidget>

class QKeyEvent;

// The events of a window or a control that have no signal of their own, as signals, so that
// their handlers are connected like those of clicks and text changes.
class ControlEvents : public QObject {
    Q_OBJECT
public:
    explicit ControlEvents(QWidget* watched) : QObject(watched) { watched->installEventFilter(this); }

signals:
    void activated();                    // the window became the active window
    void closed();                       // the window was closed (which only hides it)
    void entered();                      // the control became the focused control of its window
    void left();                         // the focus went from the control to another one of its window
    void keyPressed(QKeyEvent* event);   // a handler that uses the key accepts the event

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool focused_ = false;
};
