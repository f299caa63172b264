// Helpers of the widget and window tests: typing text, driving modal windows, recording messages.
#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "data/messages.h"

class QTimer;

// Sends one key press and release per character, with the character as its text (works for
// Cyrillic, which QTest::keyClicks does not).
void typeText(QWidget* widget, const QString& text);
// Sends one key (press and release) to the widget.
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

// A Messages implementation for tests: scripted answers to the questions (by default Yes)
// and a record of everything asked and shown. Installs itself as appMessages() while it
// lives.
class RecordedMessages : public Messages {
public:
    struct Entry {
        enum Kind { Question, Message, Error } kind;
        std::string text;
    };
    RecordedMessages();
    ~RecordedMessages() override;

    bool askYesNo(const std::string& text) override;
    void showMessage(const std::string& text) override;
    void showError(const std::string& text) override;

    // Answers given to the next questions in turn; when they are used up, `defaultAnswer`.
    std::vector<bool> answers;
    bool defaultAnswer = true;
    std::vector<Entry> entries;

    std::vector<std::string> questions() const { return texts(Entry::Question); }
    std::vector<std::string> messages() const { return texts(Entry::Message); }
    std::vector<std::string> errors() const { return texts(Entry::Error); }
    void clear() { entries.clear(); }

private:
    std::vector<std::string> texts(Entry::Kind kind) const;
    Messages* previous_;
};
