// Message boxes of the program: the Messages interface on QMessageBox, and the program-wide instance.
#pragma once

#include <QString>

#include "data/messages.h"

class QWidget;

// Questions and messages as modal message boxes titled with the application's name.
class BoxMessages : public Messages {
public:
    // An information box with the buttons Yes and No; true only for Yes.
    bool askYesNo(const std::string& text) override;
    // A plain box with the button OK.
    void showMessage(const std::string& text) override;
    // An error box (critical icon) with the button OK.
    void showError(const std::string& text) override;

    // The title of every box: the application's display name or, without one, its name.
    static QString title();
};

// The Messages every handler and control uses. By default a BoxMessages; tests put in
// their own recorder and restore the default with setAppMessages(nullptr).
Messages& appMessages();
void setAppMessages(Messages* messages);
