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

    // The title of every box: the application title or, without one, the application's name.
    static QString title();
};

// The application title ("Caption" for the program): the title of every message box. It is
// kept here and not as Qt's application display name, which Qt adds to the caption of every
// window on Linux ("Проплата — Caption").
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The Messages every handler and control uses. By default a BoxMessages; tests put in
// their own recorder and restore the default with setAppMessages(nullptr).
Messages& appMessages();
void setAppMessages(Messages* messages);
