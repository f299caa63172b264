// Helpers of the widget and window tests: typing text, driving modal windows, routing messages.
#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>

#include "data/messages.h"

class QTimer;

// Sends one key press and release per character, with the character as its text (works for
// Cyrillic, which QTest::keyClicks does not). The keys go where the user's keys would go: to
// the widget's focus proxy (the line edit of a date editor), or to the child of the widget that
// has the focus (a grid's cell editor once the first key has opened it), else to the widget.
void typeText(QWidget* widget, const QString& text);
// The widget that typing into `widget` reaches, as typeText() picks it.
QWidget* keyTarget(QWidget* widget);
// Sends one key (press and release) to keyTarget(widget).
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Acts on the active modal widget from a timer: `action` runs once a modal widget is shown
// (QApplication::activeModalWidget()); when none comes within the timeout the driver gives up,
// so a test that expected one fails instead of hanging. Start it before the call that opens
// the modal window:
//   ModalDriver driver([](QWidget* w) { ...; w->close(); });
//   button->click();
//   EXPECT_TRUE(driver.acted());
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> action,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    bool acted() const { return acted_; }
    bool gaveUp() const { return gaveUp_; }
    // The class name and title of the modal widget acted on.
    const QString& modalClass() const { return modalClass_; }
    const QString& modalTitle() const { return modalTitle_; }

private:
    void poll();
    std::function<void(QWidget*)> action_;
    QTimer* timer_;
    std::chrono::steady_clock::time_point deadline_;
    bool acted_ = false;
    bool gaveUp_ = false;
    QString modalClass_;
    QString modalTitle_;
};

// Makes `messages` (a RecordingMessages of tests/support, say) the program's appMessages()
// while it lives, and puts back what was there before.
class MessagesScope {
public:
    explicit MessagesScope(Messages& messages);
    ~MessagesScope();
    MessagesScope(const MessagesScope&) = delete;
    MessagesScope& operator=(const MessagesScope&) = delete;

private:
    Messages* previous_;
};
