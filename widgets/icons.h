// The small pictures of the icon buttons, drawn by the program, and the icon buttons that show them.
#pragma once

#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

// The small pictures of the icon buttons on the main window's tabs, drawn by the program.
enum class Picture {
    WasteBin,    // delete, clear a table
    NewPage,     // a page with a red plus: new invoice, new record
    Invoice,     // the invoice document
    Waybill,     // the waybill document
    CashOrder,   // the cash receipt order
    Sum,         // recompute the total
    NewGood,     // a box with a red plus: a new line with a good
    Fonts,       // report fonts
    Page,        // a page: a card, a file
    Magnifier,   // sales analysis
    Calculator,  // recompute prices
    ArrowLeft,
    ArrowRight,
    Diskette,    // save
};
QIcon pictureIcon(Picture picture);

// A flat square icon button named `objectName`, `side` pixels wide, showing `picture`, with
// `name` for assistive technology and `hint` (when not empty) as its tool tip. It takes no
// focus: it presses the captioned button beside it.
QToolButton* makeIconButton(QWidget* parent, const char* objectName, Picture picture, const QString& name,
                            const QString& hint = QString(), int side = 23);
