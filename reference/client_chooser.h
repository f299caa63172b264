// The client chooser "Выбор клиента": finds a client by name and writes it into the current invoice header.
#pragma once

#include <QWidget>

class DBGrid;
class InvoiceRules;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class SecondaryPlacement;
class TDM;

// A sizeable top-level window staying on top, shown without blocking the main window. It
// works on two current records: the client of the client table (Table5) and the invoice
// header of the header table (Table6). Its grid shows the client table only while it is in
// use: bound on every activation, unbound by "OK" and "Отмена".
class TForm11 : public QWidget {
    Q_OBJECT
public:
    // `rules` copies the client into the header; `mainWindow` is the window it is placed
    // against and returns to; it is not the owner.
    TForm11(TDM& dm, InvoiceRules& rules, QWidget* mainWindow);
    ~TForm11() override;

    // The outer size the window opens with, frame included; the user may resize it.
    static constexpr int kOuterWidth = 297;
    static constexpr int kOuterHeight = 400;

    // --- handlers
    void FormActivate();
    void Edit1KeyPress(QKeyEvent* event);
    void Button1Click();
    void Button2Click();

    // --- components
    QLineEdit* Edit1;
    DBGrid* DBGrid1;
    QPushButton* Button1;   // "OK"
    QPushButton* Button2;   // "Отмена"

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Unbinds the grid, hides the chooser and brings the main window to the front.
    void leave();

    TDM& dm_;
    InvoiceRules& rules_;
    QWidget* mainWindow_;
    SecondaryPlacement* placement_;   // owned by the window
};

// The one client chooser of the program; set by the program start.
extern TForm11* Form11;
