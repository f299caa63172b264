// The one small interface through which the program asks questions and shows messages.
#pragma once

#include <string>

// Production code implements it with message boxes, tests with scripted answers and a record
// of what was shown. Routines of the table layer that must show a message take it, so they
// stay free of any window library.
class Messages {
public:
    virtual ~Messages() = default;
    // A question in a message box of the information kind with the buttons Yes and No;
    // true only for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // A plain message box with the button OK.
    virtual void showMessage(const std::string& text) = 0;
    // A message box of the error kind with the button OK.
    virtual void showError(const std::string& text) = 0;
};
