// Scripted questions and a record of the messages shown, for tests of code that talks to the user.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "data/messages.h"

// Answers askYesNo from a queue of scripted answers (then `defaultAnswer`), and records every
// question, message and error in the order shown.
class RecordingMessages : public Messages {
public:
    enum class Kind { Question, Message, Error };
    struct Entry {
        Kind kind;
        std::string text;
    };

    std::vector<Entry> log;
    std::deque<bool> answers;
    bool defaultAnswer = false;

    void answerNext(bool yes) { answers.push_back(yes); }

    bool askYesNo(const std::string& text) override {
        log.push_back({Kind::Question, text});
        if (answers.empty()) return defaultAnswer;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void showMessage(const std::string& text) override { log.push_back({Kind::Message, text}); }
    void showError(const std::string& text) override { log.push_back({Kind::Error, text}); }

    std::vector<std::string> questions() const { return texts(Kind::Question); }
    std::vector<std::string> messages() const { return texts(Kind::Message); }
    std::vector<std::string> errors() const { return texts(Kind::Error); }
    bool empty() const { return log.empty(); }
    void clear() {
        log.clear();
        answers.clear();
    }

private:
    std::vector<std::string> texts(Kind kind) const {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.kind == kind) out.push_back(e.text);
        return out;
    }
};
